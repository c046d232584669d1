// A line that several outputs drive together, as open-collector outputs on
// one IRQ line of the AT bus: it is high while any of them drives it high.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "machine/core/irq.h"

namespace machine {

class WiredOrLine {
 public:
  explicit WiredOrLine(IrqLine out) : out_(std::move(out)) {}
  WiredOrLine(const WiredOrLine&) = delete;
  WiredOrLine& operator=(const WiredOrLine&) = delete;

  // One more output on the line, low until it drives it.
  IrqLine Input() {
    const size_t n = levels_.size();
    levels_.push_back(false);
    return IrqLine([this, n](bool level) { Drive(n, level); });
  }
  bool high() const {
    for (bool level : levels_) {
      if (level) return true;
    }
    return false;
  }

 private:
  void Drive(size_t input, bool level) {
    levels_[input] = level;
    out_.Set(high());
  }

  IrqLine out_;
  std::vector<bool> levels_;
};

}  // namespace machine
