// The setup clock's source other than the RTC: the DOS clock.
#pragma once

#include <cstdint>

#include "console/clock_bcd.h"

namespace fdu {

// Date and time from DOS into the setup record; sets ClockRedraw and
// ClockChanged (a clock from DOS is not what the RTC holds, so it counts as
// unsaved). LastSecondSeen is left alone.
void LoadSetupClockFromDos();


}  // namespace fdu
