/*
 * Runs the setup help as a loop of its own over the setup screen. ShowSetupHelp resets the page
 * state and draws the current field's help, then handles keys until F8 redraws the setup screen
 * and returns. The paging helpers change only the state and report whether it moved;
 * DrawCurrentPage then turns that state into a screen.
 */
#include "setup/setup_help.h"

#include <array>

#include "console/console_state.h"
#include "console/key_footer.h"
#include "console/pc.h"
#include "console/print.h"
#include "console/program_records.h"
#include "setup/setup_fields.h"
#include "setup/setup_screen.h"

namespace fdu {

namespace {

// Pages count from 0, so there are three general pages.
constexpr uint8_t kLastGeneralPage = 2;

bool IsHardDiskField(uint8_t field) { return field == kFieldHardDiskC || field == kFieldHardDiskD; }

// The captions every page shares: F3 to F6 unused, F8 back to the setup screen.
void DrawCommonCaptions() {
  for (uint8_t column : std::to_array<uint8_t>({22, 32, 42, 53})) {
    DrawKeyCaption(column, kEmptyCaption, kEmptyCaption);
  }
  DrawKeyCaption(73, " Setup  ", " Screen ");
}

// Field page 0 is the field's own text; higher numbers are type list pages.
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

// Page 0 is refused before the decrement, as an unsigned page would wrap to 255.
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
  // Only the hard disk fields have further pages. LastTypeListPage is just read here; while it is
  // 0, F2 is refused for them too.
  if (!IsHardDiskField(CurrentField()) || help.FieldPage >= help.LastTypeListPage) return false;
  ++help.FieldPage;
  return true;
}

}  // namespace

HelpState& SetupHelp() { return CurrentRecords().Record<HelpState>(); }

void DrawFieldHelpCaptions() {
  DrawCommonCaptions();
  DrawKeyCaption(63, "General ", "  Help  ");
}

void DrawFieldHelpPage(uint8_t field) {
  DrawFrame(kKeyFooterFrameHeight);
  Console().PaletteIndex = kPalBody;
  PrintPlacedTexts(FieldHelpText(field));
  DrawKeyLabels();
  DrawKeyCaption(2, kEmptyCaption, kEmptyCaption);
  // Only a hard disk field can page on from here, so the others get a blank F2 caption.
  if (IsHardDiskField(field)) {
    DrawKeyCaption(12, "  Next  ", "  Page  ");
  } else {
    DrawKeyCaption(12, kEmptyCaption, kEmptyCaption);
  }
  DrawFieldHelpCaptions();
  HideCursor();
}

void DrawGeneralHelpPage(uint8_t page) {
  DrawFrame(kKeyFooterFrameHeight);
  Console().PaletteIndex = kPalBody;
  PrintPlacedTexts(GeneralHelpText(page));
  // The page's own texts carry the names of F1 and F2.
  DrawKeyLabelsFrom(2);
  DrawCommonCaptions();
  DrawKeyCaption(63, "Specific", "  Help  ");
  HideCursor();
}

void ShowSetupHelp() {
  HelpState& help = SetupHelp();
  // Each visit starts at the field's own text, whatever page was left open last time.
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
        // Help has drawn over the setup screen, so it must be restored before the caller's key
        // loop resumes.
        DrawSetupScreen();
        return;
      default:
        break;
    }
    if (redraw) {
      DrawCurrentPage();
    } else {
      // Unknown keys and paging past either end both come here; the page stays on screen under the
      // message.
      ShowMessage(kInvalidEntry);
    }
  }
}

}  // namespace fdu
