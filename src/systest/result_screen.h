// A component test's result screen in single test mode: the frame with the
// footer, the PASSED or ERROR lines, and the wait for Enter or Esc.
#pragma once

#include <cstdint>
#include <string_view>

namespace fdu {

// Starts a test's result screen: the frame, the Enter line (not in
// continuous mode) and the Esc line. The test prints its title and lines.
void ShowTestFooter();
// At (`row`, 5) in the emphasis colour: "PASSED - " and `test`, or, when it
// failed, "ERROR - Failed " and `test`.
void ShowResultLine(uint8_t row, bool passed, std::string_view test);
// The wait of a result screen: Enter goes on, Esc sets AbortRequested; every
// other key is dropped. Gives whether it was Esc.
bool WaitForEnterOrEscape();

}  // namespace fdu
