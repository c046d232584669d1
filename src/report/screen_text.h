// A screen as the report keeps it: the cells copied when the run log spoke,
// and the lines of text a reader takes from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/host/host.h"

namespace report {

class ScreenCopy {
 public:
  explicit ScreenCopy(const machine::ScreenView& screen);
  // The view over this copy's own cells.
  machine::ScreenView View() const;

 private:
  machine::ScreenView view_;
  std::vector<uint8_t> cells_;
};

// The screen's text, a line a row that holds any, in UTF-8: the frame's
// lines taken out (a title in the top border stays), blanks trimmed at both
// ends, and the rows that tell which key to press left out ("Press Enter
// to go on to the next test."): what the screen says it found.
std::vector<std::string> ScreenLines(const machine::ScreenView& screen);

}  // namespace report
