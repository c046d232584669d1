// Packed BCD, as the BIOS clock services give and take the time.
#pragma once

#include <cstdint>

namespace fdu {

// 10 × high nibble + low nibble; the digits are not checked.
constexpr uint8_t FromBcd(uint8_t bcd) {
  return static_cast<uint8_t>((bcd >> 4) * 10 + (bcd & 0x0F));
}

// Four decimal digits packed as nibbles, lowest digit lowest (87 -> 0087h).
constexpr uint16_t ToBcd(uint16_t value) {
  uint16_t packed = 0;
  for (int digit = 0; digit < 4; ++digit) {
    packed = static_cast<uint16_t>(packed | ((value % 10) << (4 * digit)));
    value = static_cast<uint16_t>(value / 10);
  }
  return packed;
}

// The low byte of ToBcd: the two low digits.
constexpr uint8_t ToBcdByte(uint16_t value) { return static_cast<uint8_t>(ToBcd(value) & 0xFF); }

}  // namespace fdu
