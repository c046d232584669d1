// A host message made to fit a row of so many characters: what went wrong
// with a file names the file's path and then the reason ("cannot write
// /home/.../cmos.bin.tmp: No space left on device"). Where the row is too
// short, the path gives way, never the reason: its middle directories are
// left out for "...", keeping the first and those nearest the file.
#pragma once

#include <string>
#include <string_view>

namespace frontend {

// `text` unchanged when it fits in `width` characters; otherwise with its
// longest paths (words with a "/") shortened as far as needed, down to
// ".../FILE". Only what still does not fit is cut at the end.
std::wstring FitMessage(std::wstring_view text, size_t width);

}  // namespace frontend
