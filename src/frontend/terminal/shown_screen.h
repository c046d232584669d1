// What the terminal last showed of the machine's screen, so the host can
// tell cheaply whether the machine has drawn anything since: the answer to
// a key goes out as soon as the program begins to draw it, not at the next
// drawing interval.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/host/host.h"

namespace frontend {

class ShownScreen {
 public:
  void Remember(const machine::ScreenView& screen);
  // Anything the terminal shows of `screen` is not as remembered: a cell,
  // the mode, the cursor, the border or the status row's facts (and all of
  // it before the first Remember).
  bool Differs(const machine::ScreenView& screen) const;

 private:
  std::vector<uint8_t> cells_;
  bool has_cells_ = false;
  machine::ScreenView facts_;  // all but the cells, which are kept above
  bool remembered_ = false;
};

}  // namespace frontend
