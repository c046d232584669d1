/*
 * Paints the whole setup screen in one pass, from the frame and key bar to the fixed headings and
 * the field values. The clock is loaded first so that the fields show the current date and time,
 * and the cursor is hidden last.
 */
#include "setup/setup_screen.h"

#include <array>
#include <span>
#include <string_view>

#include "console/console_state.h"
#include "console/key_footer.h"
#include "console/print.h"
#include "setup/setup_config.h"
#include "setup/setup_field_draw.h"
#include "setup/setup_texts.h"

namespace fdu {

namespace {

struct Caption {
  uint8_t column;
  std::string_view top;
  std::string_view bottom;
};

constexpr std::array<Caption, 8> kCaptions = {{
    {2, "  Prev  ", " Choice "},
    {12, "  Next  ", " Choice "},
    {22, "Default ", "Settings"},
    {32, "Restore ", "Settings"},
    {43, "  Save  ", "Settings"},
    {53, kEmptyCaption, kEmptyCaption},
    {63, "  Help  ", kEmptyCaption},
    {73, "  Main  ", "  Menu  "},
}};

// The title must stay first: DrawSetupScreen prints entry 0 by itself and the rest after the key
// captions.
constexpr std::array<PlacedText, 7> kStaticTexts = {{
    {1, 27, kPalFrame, " Setup System Configuration "},
    {3, 3, kPalBody, "Memory:"},
    {4, 6, kPalBody, setup_texts::kStandardMemory},
    {4, 29, kPalBody, setup_texts::kKbytes},
    {6, 3, kPalBody, "Mass Storage:"},
    {12, 3, kPalBody, "Video Display:"},
    {15, 3, kPalBody, "General System Options:"},
}};

}  // namespace

void DrawSetupScreen() {
  LoadSetupClock();
  DrawFrame(kKeyFooterFrameHeight);
  DrawKeyLabels();
  // The title lies on row 1, the frame's top edge, so it has to follow DrawFrame.
  PrintPlaced(kStaticTexts[0]);
  for (const Caption& caption : kCaptions)
    DrawKeyCaption(caption.column, caption.top, caption.bottom);
  PrintPlacedTexts(std::span(kStaticTexts).subspan(1));
  DrawFields();
  HideCursor();
}

}  // namespace fdu
