/*
 * Fills lines greedily: words are taken one by one, runs of blanks between them shrink to one, and
 * a line is closed when the next word would not fit.
 */
#include "frontend/common/word_wrap.h"

#include <algorithm>

namespace frontend {

std::vector<std::wstring> WrapWords(std::wstring_view text, int width) {
  std::vector<std::wstring> lines;
  const size_t room = static_cast<size_t>(std::max(width, 1));
  std::wstring line;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == L' ') ++i;
    size_t end = text.find(L' ', i);
    if (end == std::wstring_view::npos) end = text.size();
    std::wstring_view word = text.substr(i, end - i);
    i = end;
    if (word.empty()) break;
    if (!line.empty() && line.size() + 1 + word.size() > room) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += L' ';
    // Only a word longer than a whole line gets in here, and then the line is empty; as room is at
    // least 1, each turn takes something and the loop ends.
    while (word.size() > room - line.size()) {
      size_t take = room - line.size();
      line.append(word.substr(0, take));
      word.remove_prefix(take);
      lines.push_back(std::move(line));
      line.clear();
    }
    line.append(word);
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace frontend
