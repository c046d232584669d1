// The recovery time the program leaves between two accesses to the same
// chip (CMOS index and data, interrupt controller masks, front panel ports).
#pragma once

namespace fdu {

// 10 passes of a counting loop.
void ShortDelay();

}  // namespace fdu
