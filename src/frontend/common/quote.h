// Outside input quoted back in a message: short enough to read, and with
// nothing in it that could garble the terminal it is shown on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace frontend {

// At most this many bytes of the input are shown.
constexpr size_t kMaxQuotedBytes = 80;

// `text` with control bytes and bytes above 7Eh written as \xNN and a
// backslash as \\; cut after kMaxQuotedBytes input bytes with "...".
std::string EscapeInput(std::string_view text);

// EscapeInput in double quotes.
std::string QuoteInput(std::string_view text);

// ASCII lower case, for the words of a script that take any case.
std::string Lower(std::string_view text);

// The same word in any ASCII case ("Out", "OUT" and "out"), without a
// lowered copy of either.
constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace frontend
