/*
 * Draws a component test's result page and waits for its answer: ShowTestFooter comes first, since
 * it draws the frame, then the result lines, then WaitForEnterOrEscape.
 */
#include "systest/result_screen.h"

#include <string>

#include "console/console_state.h"
#include "console/keys.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/text.h"
#include "systest/test_contract.h"

namespace fdu {

void ShowTestFooter() {
  static const std::string kEnterLine = At(20, 5) + "Press " + Pal(kPalEmphasis) + "Enter" +
                                        Pal(kPalBody) + " to go on to the next test.";
  static const std::string kEscLine = At(22, 5) + "Press " + Pal(kPalEmphasis) + "Esc" +
                                      Pal(kPalBody) + " to return to the system test menu.";
  DrawFrame(kTestFrameHeight);
  Console().PaletteIndex = kPalBody;
  if (TestMode() != kContinuousTest) PrintText(kEnterLine);
  PrintText(kEscLine);
}

void ShowResultLine(uint8_t row, bool passed, std::string_view test) {
  // The joined text is a temporary that lasts until PrintPlaced has returned.
  PrintPlaced({row, 5, kPalEmphasis,
               (passed ? "PASSED - " : "ERROR - Failed ") + std::string(test)});
}

bool WaitForEnterOrEscape() {
  for (;;) {
    const uint8_t key = WaitKey();
    if (key == kEnter) return false;
    if (key == kEscape) {
      // Recorded as well as returned, so the wish to stop outlasts this call; Enter leaves the
      // request as it was.
      AbortRequested() = kAbort;
      return true;
    }
  }
}

}  // namespace fdu
