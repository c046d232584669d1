// The interleave factor: where each sector of a track goes, and the typed
// answer of the SET INTERLEAVE FACTOR screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace fdu::hdprep {

inline constexpr uint8_t kDefaultInterleave = 3;
inline constexpr uint8_t kLargestInterleave = 16;

// The sector number of each slot of a track of `sectors` sectors: sector 1
// in slot 0, each next one `interleave` slots on, around the end of the
// track, on the next free slot where that one is taken.
std::vector<uint8_t> InterleavePlacement(uint8_t sectors, uint8_t interleave);

enum class InterleaveAnswer : uint8_t {
  kAccepted,
  kInvalid,      // a character other than a digit or a space
  kOutOfRange,   // 0 (an empty answer too) or above 16
};
struct InterleaveReading {
  InterleaveAnswer answer = InterleaveAnswer::kAccepted;
  uint8_t factor = 0;
};
// Spaces are skipped wherever they stand; the digits make one number.
InterleaveReading ReadInterleaveAnswer(std::string_view typed);

}  // namespace fdu::hdprep
