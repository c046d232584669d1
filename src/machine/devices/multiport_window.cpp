/*
 * Serves host reads and writes from one array, where the identification is ordinary RAM that a
 * write can replace.
 */
#include "machine/devices/multiport_window.h"

#include <string_view>

namespace machine {

namespace {
constexpr std::string_view kIdentification = "VM-417";
}  // namespace

MultiportWindow::MultiportWindow() {
  for (size_t i = 0; i < kIdentification.size(); ++i) {
    ram_[kIdentificationOffset + i] = static_cast<uint8_t>(kIdentification[i]);
  }
}

// Offset 14000h wraps to 4000h, so no offset can index past the array.
uint8_t MultiportWindow::ReadMem(uint32_t offset) { return ram_[offset % kSize]; }

void MultiportWindow::WriteMem(uint32_t offset, uint8_t value) { ram_[offset % kSize] = value; }

}  // namespace machine
