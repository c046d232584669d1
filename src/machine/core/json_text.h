// Text as a JSON string, for the records the host writes for tools (a
// hunt's record, the service report): quotes and backslashes escaped,
// control characters as \u00XX, everything else (UTF-8 included) as it is.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace machine {

inline std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", u);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace machine
