// Small device routines the tests share: I/O recovery delay and the
// keyboard controller's output port.
#pragma once

#include <cstdint>

namespace fdu {

// The recovery time between two port accesses: 10 passes of a counting loop.
void ShortDelay();
// Writes the 8042 output port (command D1h). Leaves interrupts disabled.
// 0 when every wait for the input buffer succeeded, nonzero on a time-out.
uint8_t KbcWriteOutputPort(uint8_t value);
// Polls until the 8042 input buffer is empty, in three passes of at most
// 65,536 reads. The last value of the input-buffer-full bit (0 = ready).
uint8_t KbcWaitInputEmpty();

}  // namespace fdu
