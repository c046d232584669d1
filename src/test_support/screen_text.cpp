/*
 * Leaves characters to the frontend's code page 437 conversion and spells attributes itself.
 */
#include "test_support/screen_text.h"

#include "frontend/common/cp437.h"

namespace fdu::test_support {

std::string ShownAs(uint8_t character) { return std::string(frontend::Cp437ToUtf8(character)); }

std::string ShownAs(std::string_view cp437) { return frontend::Cp437StringToUtf8(cp437); }

std::string AttributeHex(uint8_t attribute) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // High four bits first: 0x4E gives "4E".
  return {kDigits[attribute >> 4], kDigits[attribute & 0x0F]};
}

}  // namespace fdu::test_support
