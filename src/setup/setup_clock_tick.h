// The setup screen's running clock: it moves on by one second for each
// change of the DOS clock's seconds it sees, and is shown in the date and
// time fields.
#pragma once

#include <string>

namespace fdu {

// One idle pass of the setup key loop: advance and redraw when the DOS
// seconds changed, or redraw when the clock was reloaded.
void ClockTick();
// Redraws the date and time fields, except the one being typed into; the
// cursor is left where it was.
void DrawClock();
// The setup clock plus exactly one second, rolling over into the next day,
// month and year (99 rolls over to 0).
void AdvanceSetupClock();

// The fields' texts: " 9:05:07" and " 1/05/88".
std::string SetupTimeText();
std::string SetupDateText();

}  // namespace fdu
