#include "setup/setup_screen.h"

#include <array>

#include "console/console_state.h"
#include "console/print.h"
#include "setup/setup_config.h"
#include "setup/setup_field_draw.h"

namespace fdu {

namespace {

constexpr uint8_t kSetupFrameHeight = 18;  // rows 1..20
constexpr uint8_t kKeyNameRow = 21;
constexpr uint8_t kCaptionTopRow = 22;
constexpr uint8_t kCaptionBottomRow = 23;

// PrintText shows each "Fn" as its letter on a terminal.
constexpr std::array<PlacedText, 8> kKeyNames = {{
    {kKeyNameRow, 2, kPalKeyLabel, "F1"},
    {kKeyNameRow, 12, kPalKeyLabel, "F2"},
    {kKeyNameRow, 22, kPalKeyLabel, "F3"},
    {kKeyNameRow, 32, kPalKeyLabel, "F4"},
    {kKeyNameRow, 43, kPalKeyLabel, "F5"},
    {kKeyNameRow, 53, kPalKeyLabel, "F6"},
    {kKeyNameRow, 63, kPalKeyLabel, "F7"},
    {kKeyNameRow, 73, kPalKeyLabel, "F8"},
}};

struct Caption {
  uint8_t column;
  std::string_view top;
  std::string_view bottom;
};

constexpr std::string_view kBlankCaption = "        ";

constexpr std::array<Caption, 8> kCaptions = {{
    {2, "  Prev  ", " Choice "},
    {12, "  Next  ", " Choice "},
    {22, "Default ", "Settings"},
    {32, "Restore ", "Settings"},
    {43, "  Save  ", "Settings"},
    {53, kBlankCaption, kBlankCaption},
    {63, "  Help  ", kBlankCaption},
    {73, "  Main  ", "  Menu  "},
}};

constexpr std::array<PlacedText, 7> kStaticTexts = {{
    {1, 27, kPalFrame, " Setup System Configuration "},
    {3, 3, kPalBody, "Memory:"},
    {4, 6, kPalBody, "Standard memory:"},
    {4, 29, kPalBody, "Kbytes"},
    {6, 3, kPalBody, "Mass Storage:"},
    {12, 3, kPalBody, "Video Display:"},
    {15, 3, kPalBody, "General System Options:"},
}};

}  // namespace

void DrawKeyNames() { PrintPlacedTexts(kKeyNames); }

void DrawCaption(uint8_t column, std::string_view top, std::string_view bottom) {
  PrintPlaced({kCaptionTopRow, column, kPalKeyCaption, top});
  PrintPlaced({kCaptionBottomRow, column, kPalKeyCaption, bottom});
}

void DrawSetupScreen() {
  LoadSetupClock();
  DrawFrame(kSetupFrameHeight);
  DrawKeyNames();
  PrintPlaced(kStaticTexts[0]);
  for (const Caption& caption : kCaptions) DrawCaption(caption.column, caption.top, caption.bottom);
  PrintPlacedTexts(std::span(kStaticTexts).subspan(1));
  DrawFields();
  HideCursor();
}

}  // namespace fdu
