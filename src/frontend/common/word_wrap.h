// Host texts broken into lines at spaces: the terminal's notices and host
// menu, and the dialogues both frontends draw.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace frontend {

// `text` broken into lines of at most `width` characters at spaces; a word
// longer than a line is cut.
std::vector<std::wstring> WrapWords(std::wstring_view text, int width);

}  // namespace frontend
