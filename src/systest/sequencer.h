// A test run: every selected test in the fixed order, once or over and
// over, with Esc polled between tests, and the result dialog at the end.
#pragma once

namespace fdu {

// The Begin Testing key. Gives false when nothing is selected (the menu shows
// its message and stays as it is), true when the menu must be drawn again.
bool RunSelectedTests();

}  // namespace fdu
