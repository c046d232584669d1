#include "setup/setup_help.h"

#include "console/console_state.h"
#include "console/pc.h"
#include "setup/setup_fields.h"
#include "setup/setup_screen.h"

namespace fdu {

namespace {

constexpr uint8_t kHelpFrameHeight = 18;  // rows 1..20
constexpr uint8_t kLastGeneralPage = 2;
constexpr std::string_view kInvalidEntry = "Invalid entry.";
constexpr std::string_view kBlank = "        ";

constexpr PlacedText KeyName(uint8_t column, std::string_view name) {
  return {21, column, kPalKeyLabel, name};
}
// Names of the keys a general page does not draw itself.
constexpr std::array<PlacedText, 6> kGeneralKeyNames = {{
    KeyName(22, "F3"),
    KeyName(32, "F4"),
    KeyName(43, "F5"),
    KeyName(53, "F6"),
    KeyName(63, "F7"),
    KeyName(73, "F8"),
}};

bool IsHardDiskField(uint8_t field) { return field == kFieldHardDiskC || field == kFieldHardDiskD; }

// The captions every page shares: F3 to F6 unused, F8 back to the setup screen.
void DrawCommonCaptions() {
  for (uint8_t column : {22, 32, 42, 53}) DrawCaption(column, kBlank, kBlank);
  DrawCaption(73, " Setup  ", " Screen ");
}

void DrawCurrentPage() {
  const HelpState& help = SetupHelp();
  if (help.HelpGeneral) {
    DrawGeneralHelpPage(help.GeneralPage);
  } else if (help.FieldPage == 0) {
    DrawFieldHelpPage(CurrentField());
  } else {
    DrawTypeListPage(help.FieldPage);
  }
}

bool PreviousPage() {
  HelpState& help = SetupHelp();
  uint8_t& page = help.HelpGeneral ? help.GeneralPage : help.FieldPage;
  if (page == 0) return false;
  --page;
  return true;
}

bool NextPage() {
  HelpState& help = SetupHelp();
  if (help.HelpGeneral) {
    if (help.GeneralPage >= kLastGeneralPage) return false;
    ++help.GeneralPage;
    return true;
  }
  if (!IsHardDiskField(CurrentField()) || help.FieldPage >= help.LastTypeListPage) return false;
  ++help.FieldPage;
  return true;
}

}  // namespace

HelpState& SetupHelp() {
  static HelpState state;
  return state;
}

void DrawFieldHelpPage(uint8_t field) {
  DrawFrame(kHelpFrameHeight);
  Console().PaletteIndex = kPalBody;
  PrintPlacedTexts(FieldHelpText(field));
  DrawKeyNames();
  DrawCaption(2, kBlank, kBlank);
  if (IsHardDiskField(field)) {
    DrawCaption(12, "  Next  ", "  Page  ");
  } else {
    DrawCaption(12, kBlank, kBlank);
  }
  DrawCommonCaptions();
  DrawCaption(63, "General ", "  Help  ");
  HideCursor();
}

void DrawGeneralHelpPage(uint8_t page) {
  DrawFrame(kHelpFrameHeight);
  Console().PaletteIndex = kPalBody;
  PrintPlacedTexts(GeneralHelpText(page));
  PrintPlacedTexts(kGeneralKeyNames);
  DrawCommonCaptions();
  DrawCaption(63, "Specific", "  Help  ");
  HideCursor();
}

void ShowSetupHelp() {
  HelpState& help = SetupHelp();
  help.HelpGeneral = false;
  help.FieldPage = 0;
  help.GeneralPage = 0;
  DrawCurrentPage();
  for (;;) {
    HideCursor();
    const uint8_t key = LookupNavigationKey(Pc().keyboard().ReadKey().scan);
    bool redraw = false;
    switch (key) {
      case kNavF1:
        redraw = PreviousPage();
        break;
      case kNavF2:
        redraw = NextPage();
        break;
      case kNavF7:
        // Each kind keeps its page, so switching back returns to it.
        help.HelpGeneral = !help.HelpGeneral;
        redraw = true;
        break;
      case kNavF8:
        DrawSetupScreen();
        return;
      default:
        break;
    }
    if (redraw) {
      DrawCurrentPage();
    } else {
      ShowMessage(kInvalidEntry);
    }
  }
}

}  // namespace fdu
