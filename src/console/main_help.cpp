/*
 * Shows two pages of fixed text and turns between them by menu key. MainHelp keeps the current
 * page number, draws through DrawMainHelpPage and reads keys with ReadMenuKey, so the same indices
 * serve function keys and terminal letters. Leaving draws nothing; the caller has to put its own
 * screen back.
 */
#include "console/main_help.h"

#include <array>
#include <span>

#include "console/console_state.h"
#include "console/key_footer.h"
#include "console/keys.h"
#include "console/print.h"

namespace fdu {

namespace {

// Each page's title, text and the captions of its keys.
constexpr std::array<PlacedText, 18> kPage1 = {{
    {1, 28, kPalFrame, " Main Menu Help - Page 1 "},
    {3, 5, kPalBody, "To select a menu option, press the key shown next to the name."},
    {5, 5, kPalBody, "The \"System Setup\" option is required when you first install your system"},
    {6, 5, kPalBody, "and whenever you modify the hardware.  (You'll need to complete this"},
    {7, 5, kPalBody, "procedure before you can properly complete the other setup and test"},
    {8, 5, kPalBody, "options on the menu.)  The \"Prepare Hard Disk\" and \"Test Hard Disk"},
    {9, 5, kPalBody, "Drives\" options are required when your system includes a hard disk."},
    {11, 5, kPalBody, "o    \"System Setup\" asks you to identify the system components and"},
    {12, 10, kPalBody, "user-definable features the computer needs to recognize every time"},
    {13, 10, kPalBody, "you turn on the system."},
    {15, 5, kPalBody, "o    \"Prepare Hard Disk\" initializes the disk so that it can store"},
    {16, 10, kPalBody, "information and lets you record the weak areas (bad tracks)"},
    {17, 10, kPalBody, "identified by the manufacturer."},
    {19, 40, kPalBody, "(Press F2 to see the next help page.)"},
    {22, 14, kPalKeyCaption, "Next"},
    {23, 14, kPalKeyCaption, "Page"},
    {22, 75, kPalKeyCaption, "Main"},
    {23, 75, kPalKeyCaption, "Menu"},
}};

// Captions are placed inside key boxes eight columns wide: "Previous" fills its box from column 2,
// while "Page" starts at 4 to stand in the middle.
constexpr std::array<PlacedText, 16> kPage2 = {{
    {1, 28, kPalFrame, " Main Menu Help - Page 2 "},
    {3, 5, kPalBody, "o    \"Test Hard Disk Drives\" runs a test to detect any more"},
    {4, 10, kPalBody, "potentially bad areas on the hard disk."},
    {6, 5, kPalBody, "Three more menu options let you verify the functioning of different"},
    {7, 5, kPalBody, "parts of the system.  You won't need to run these tests unless you"},
    {8, 5, kPalBody, "want to identify a problem you're having:"},
    {10, 5, kPalBody, "o    \"Test System\" tests various system components, such as the"},
    {11, 10, kPalBody, "keyboard and the real time clock."},
    {13, 5, kPalBody, "o    \"Test Diskette\" tests the diskette drive(s)."},
    {15, 5, kPalBody, "o    \"Display errors\" lists the errors found during the tests."},
    {17, 5, kPalBody, "The \"Exit\" option terminates the System Setup and Test Utility Program."},
    {19, 38, kPalBody, "(Press F8 to return to the main menu.)"},
    {22, 2, kPalKeyCaption, "Previous"},
    {23, 4, kPalKeyCaption, "Page"},
    {22, 75, kPalKeyCaption, "Main"},
    {23, 75, kPalKeyCaption, "Menu"},
}};

// Menu indices of the help keys.
constexpr uint8_t kPreviousPageKey = 0;  // F1 / A
// Indices count from zero, so the second key is 1.
constexpr uint8_t kNextPageKey = 1;      // F2 / B
constexpr uint8_t kMainMenuKey = 7;      // F8 / H

}  // namespace

// The frame goes first because the captions are written over its key boxes. It also clears the
// other page's captions and a message left on row 25. Any number but 1 draws page 2.
void DrawMainHelpPage(int page) {
  DrawKeyFooterFrame();
  // The two tables differ in length and so in type; as spans they share one type, which the
  // conditional needs.
  PrintPlacedTexts(page == 1 ? std::span<const PlacedText>(kPage1)
                             : std::span<const PlacedText>(kPage2));
}

void MainHelp() {
  int page = 1;
  DrawMainHelpPage(page);
  for (;;) {
    const uint8_t key = ReadMenuKey();
    if (key == kMainMenuKey) return;
    // A turning key counts only on the page it leads away from. F2 on page 1 goes to page 2, but
    // F2 again is refused there.
    if (page == 1 && key == kNextPageKey) {
      page = 2;
      DrawMainHelpPage(page);
    } else if (page == 2 && key == kPreviousPageKey) {
      page = 1;
      DrawMainHelpPage(page);
    } else {
      // The page is not redrawn, so the message stays in view until a page is drawn again.
      ShowMessage(kInvalidEntry);
    }
  }
}

}  // namespace fdu
