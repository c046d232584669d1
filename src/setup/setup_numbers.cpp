/*
 * Turns a number into table text; five characters always suffice because uint16_t ends at 65535.
 */
#include "setup/setup_numbers.h"

#include <array>

#include "console/format.h"

namespace fdu {

std::string DecimalField(uint16_t value) {
  std::array<uint8_t, 5> digits{};
  FormatDecimalField(value, digits, digits.size() - 1);
  return std::string(digits.begin(), digits.end());
}

}  // namespace fdu
