// The processor clock of a machine with two speeds: a standard and a high
// speed oscillator and the select line between them, which the BIOS and the
// speed switch drive.
#pragma once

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

  ClockSelect(double standard_hz, double high_hz, Faults faults = {})
      : standard_hz_(standard_hz), high_hz_(high_hz), faults_(faults) {}

  // The clock that reaches the processor with the high speed selected or not.
  double Hz(bool high_selected) const {
    return high_selected && !faults_.stuck_standard ? high_hz_ : standard_hz_;
  }

 private:
  double standard_hz_;
  double high_hz_;
  Faults faults_;
};

}  // namespace machine
