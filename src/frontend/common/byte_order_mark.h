// Scripts as editors save them: some (Notepad, for one) put a UTF-8 byte
// order mark before the first line. It is no part of that line.
#pragma once

#include <string_view>

namespace frontend {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

constexpr std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  return text;
}

}  // namespace frontend
