// The 8042 keyboard controller's output port (command D1h), through which
// the expansion memory test switches address line 20.
#pragma once

#include <cstdint>

namespace fdu {

// Writes the 8042 output port. Leaves interrupts disabled.
// 0 when every wait for the input buffer succeeded, nonzero on a time-out.
uint8_t KbcWriteOutputPort(uint8_t value);
// Polls until the 8042 input buffer is empty, in three passes of at most
// 65,536 reads. The last value of the input-buffer-full bit (0 = ready).
uint8_t KbcWaitInputEmpty();

}  // namespace fdu
