// Packed BCD, as the real time clock and its BIOS keep the time.
#pragma once

#include <cstdint>
#include <optional>

namespace machine {

// 10 × high nibble + low nibble, the digits not checked (as the chip counts).
constexpr uint8_t FromBcd(uint8_t v) { return static_cast<uint8_t>((v >> 4) * 10 + (v & 0x0F)); }

// The two low decimal digits of `v` (0..99 expected).
constexpr uint8_t ToBcd(int v) { return static_cast<uint8_t>(((v / 10 % 10) << 4) | (v % 10)); }

// A BCD byte as a number; nothing when a digit is above 9.
constexpr std::optional<int> CheckedFromBcd(uint8_t v) {
  if ((v & 0x0F) > 9 || (v >> 4) > 9) return std::nullopt;
  return (v >> 4) * 10 + (v & 0x0F);
}

}  // namespace machine
