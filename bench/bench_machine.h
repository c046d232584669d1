// The machine a benchmark runs the utility's code on: built from a profile,
// powered on, headless in virtual time with no limit a benchmark would reach,
// and a run of the program current while it lives, as the utility's code
// expects when it runs.
#pragma once

#include <sstream>

#include "console/program_run.h"
#include "frontend/headless/headless_host.h"
#include "machine/machine.h"
#include "machine/profile/profile.h"

class BenchMachine {
 public:
  explicit BenchMachine(const machine::Profile& profile)
      : host_({}, snapshots_, false),
        machine_(profile, Options(), &host_),
        run_(PoweredOn().platform()),
        scope_(run_) {}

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
  fdu::ProgramRun run_;
  fdu::RunScope scope_;
};
