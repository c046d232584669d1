// The lines of a script, as the key scripts and the monitor's scripts are
// read alike: a byte-order mark at the start is passed over, lines end at
// \n, and a CR before it is space like blanks and tabs.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "frontend/common/byte_order_mark.h"

namespace frontend {

// What is wrong with a line, thrown while it is read and said with the
// script's name and the line's number.
class ScriptLineError {
 public:
  explicit ScriptLineError(std::string what) : message(std::move(what)) {}
  std::string message;
};

inline bool IsScriptSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

class ScriptLines {
 public:
  explicit ScriptLines(std::string_view text) : text_(WithoutByteOrderMark(text)) {}

  // The next line, without its \n; false past the last.
  bool Next(std::string_view& line) {
    if (start_ >= text_.size()) return false;
    size_t end = text_.find('\n', start_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(start_, end - start_);
    ++number_;
    start_ = end + 1;
    return true;
  }
  // The last line's number, from 1.
  int number() const { return number_; }
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
  size_t start_ = 0;
  int number_ = 0;
};

}  // namespace frontend
