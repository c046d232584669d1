// Numbers as the setup screens show them.
#pragma once

#include <cstdint>
#include <string>

namespace fdu {

// `value` right-aligned in five columns, blanks in front.
std::string DecimalField(uint16_t value);

}  // namespace fdu
