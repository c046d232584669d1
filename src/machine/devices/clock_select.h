// The processor clock of a machine with two speeds: a standard and a high
// speed oscillator and the select latch between them, which the BIOS sets
// and the speed switch toggles. Its output is the clock that reaches the
// processor.
#pragma once

#include <functional>
#include <utility>

namespace machine {

// Physical defects of the clock selection for the diagnostics to find.
struct ClockSelectFaults {
  // The select line is open: the standard oscillator clocks the processor
  // whatever is selected, while the BIOS goes on reporting what it selected.
  bool stuck_standard = false;
  friend bool operator==(const ClockSelectFaults&, const ClockSelectFaults&) = default;
};

class ClockSelect {
 public:
  using Faults = ClockSelectFaults;
  // The clock line to the processor, in Hz.
  using ClockOutput = std::function<void(double hz)>;

  // `switch_wired`: the speed switch reaches the latch (a machine whose
  // speed cannot be chosen, or whose switch is disabled, has it open).
  ClockSelect(double standard_hz, double high_hz, bool switch_wired, ClockOutput clock,
              Faults faults = {})
      : standard_hz_(standard_hz),
        high_hz_(high_hz),
        switch_wired_(switch_wired),
        clock_(std::move(clock)),
        faults_(faults) {}

  // The latch as the BIOS sets it.
  void Select(bool high) {
    high_ = high;
    if (clock_) clock_(Hz());
  }
  // What is selected, which the BIOS reports; what reaches the processor is
  // Hz(), which may differ on a defective part.
  bool high_selected() const { return high_; }
  double Hz() const { return high_ && !faults_.stuck_standard ? high_hz_ : standard_hz_; }
  // The user pressed the speed switch: the latch toggles where it is wired.
  void PressSwitch() {
    if (switch_wired_) Select(!high_);
  }

 private:
  double standard_hz_;
  double high_hz_;
  bool switch_wired_;
  ClockOutput clock_;
  Faults faults_;
  bool high_ = false;
};

}  // namespace machine
