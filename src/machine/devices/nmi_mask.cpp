/*
 * Passes bit 7 of each written byte straight to the callback and stores no mask state.
 */
#include "machine/devices/nmi_mask.h"

#include <utility>

namespace machine {

NmiMaskLatch::NmiMaskLatch(std::function<void(bool masked)> set_mask)
    : set_mask_(std::move(set_mask)) {}

uint8_t NmiMaskLatch::Read(uint16_t) { return 0xFF; }

// 8Fh passes true, 0Fh false; an empty callback would throw std::bad_function_call.
void NmiMaskLatch::Write(uint16_t, uint8_t value) { set_mask_((value & kMaskNmi) != 0); }

}  // namespace machine
