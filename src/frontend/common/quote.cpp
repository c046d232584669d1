/*
 * Prepares typed text for messages: escapes it, cuts it and puts it in quotes, and lowers ASCII
 * letters for comparisons.
 */
#include "frontend/common/quote.h"

namespace frontend {

std::string EscapeInput(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  const std::string_view shown = text.substr(0, kMaxQuotedBytes);
  for (char c : shown) {
    // Without the cast a byte above 7Fh could be negative and index kHex wrongly.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0x0F];
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out += c;
    }
  }
  // The limit counts input bytes, so escapes can make the output up to four times longer.
  if (text.size() > shown.size()) out += "...";
  return out;
}

std::string QuoteInput(std::string_view text) { return "\"" + EscapeInput(text) + "\""; }

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace frontend
