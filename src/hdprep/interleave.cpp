#include "hdprep/interleave.h"

namespace fdu::hdprep {

std::vector<uint8_t> InterleavePlacement(uint8_t sectors, uint8_t interleave) {
  std::vector<uint8_t> slots(sectors, 0);
  size_t slot = 0;
  for (unsigned number = 1; number <= sectors; ++number) {
    while (slots[slot] != 0) slot = (slot + 1) % sectors;
    slots[slot] = static_cast<uint8_t>(number);
    // Around the end of the track as often as it takes: with fewer sectors
    // than the factor one subtraction would leave the slot past the end.
    slot = (slot + interleave) % sectors;
  }
  return slots;
}

InterleaveReading ReadInterleaveAnswer(std::string_view typed) {
  // Held well above 16 but never wrapping, so a long answer cannot come
  // round to a factor that looks right.
  constexpr uint32_t kCeiling = 1000;
  uint32_t value = 0;
  for (char c : typed) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') return {InterleaveAnswer::kInvalid, 0};
    value = value * 10 + static_cast<uint32_t>(c - '0');
    if (value > kCeiling) value = kCeiling;
  }
  if (value == 0 || value > kLargestInterleave) return {InterleaveAnswer::kOutOfRange, 0};
  return {InterleaveAnswer::kAccepted, static_cast<uint8_t>(value)};
}

}  // namespace fdu::hdprep
