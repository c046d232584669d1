// The machine a benchmark runs the utility's code on: built from a profile,
// powered on, headless in virtual time with no limit a benchmark would reach,
// and the program's records current while it lives, as the utility's code
// expects when it runs.
#pragma once

#include <sstream>

#include "console/program_records.h"
#include "frontend/headless/headless_host.h"
#include "machine/system/machine.h"
#include "machine/profile/profile.h"

class BenchMachine {
 public:
  explicit BenchMachine(const machine::Profile& profile)
      : host_({}, snapshots_, false),
        machine_(profile, Options(), &host_),
        records_(PoweredOn().platform()),
        scope_(records_) {}

  machine::Machine& machine() { return machine_; }

 private:
  static machine::MachineOptions Options() {
    machine::MachineOptions options;
    options.pacing = machine::Pacing::kVirtual;
    options.max_virtual = machine::kNever / 2;
    return options;
  }
  machine::Machine& PoweredOn() {
    machine_.PowerOn();
    return machine_;
  }

  std::ostringstream snapshots_;
  frontend::HeadlessHost host_;
  machine::Machine machine_;
  fdu::ProgramRecords records_;
  fdu::RecordsScope scope_;
};
