// Physical defects of the colour display adapter's output stage, as a
// profile puts them into the machine ([faults.display]). Apart from the
// adapter's model so that the profile can hold them without it.
#pragma once

#include <cstdint>

namespace machine {

// The colour card drives four TTL lines to the monitor: red, green, blue and
// intensity. A dead driver leaves its line low whatever the attribute says:
// video memory and every register read back as written, only the picture
// lacks that colour (or brightness). No program can see it through a port.
struct TextVideoFaults {
  static constexpr uint8_t kBlue = 0x01;  // the colour bits of an attribute nibble
  static constexpr uint8_t kGreen = 0x02;
  static constexpr uint8_t kRed = 0x04;
  static constexpr uint8_t kIntensity = 0x08;
  uint8_t dead_lines = 0;  // the lines of the above that never go high
  friend bool operator==(const TextVideoFaults&, const TextVideoFaults&) = default;
};

}  // namespace machine
