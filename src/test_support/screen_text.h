// Code page 437 bytes as a snapshot shows them, so a test can compare a
// screen it built cell by cell with what the program put on the machine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fdu::test_support {

// One character as a snapshot row holds it (UTF-8).
std::string ShownAs(uint8_t character);
// A row of characters.
std::string ShownAs(std::string_view cp437);
// An attribute byte as a snapshot's attribute row holds it: two hex digits.
std::string AttributeHex(uint8_t attribute);

}  // namespace fdu::test_support
