#include "frontend/headless/run_headless.h"

#include <iostream>

#include "frontend/headless/headless_host.h"

namespace frontend {

int RunHeadless(const machine::Profile& profile, machine::MachineOptions options,
                std::vector<Directive> script, const machine::Program& program, std::ostream& out,
                bool attributes, const std::function<void(machine::Machine&)>& after,
                std::ostream& messages, const RunHooks& hooks) {
  // A script must give the same snapshots on every run: no wall clock.
  options.pacing = machine::Pacing::kVirtual;
  const machine::Nanos limit = options.max_virtual;
  HeadlessHost host(std::move(script), out, attributes);
  host.StopOnSignal(hooks.signals);
  host.set_answer_taker(hooks.answer);
  host.set_snapshot_taker(hooks.snapshot);
  machine::Machine machine(profile, std::move(options), &host);
  // What went wrong with the kept state goes to the user, not the snapshots.
  auto report = [&machine, &messages] {
    for (const std::string& message : machine.TakeMessages()) messages << "fdu: " << message << '\n';
  };
  report();
  int code = 0;
  try {
    code = machine::RunPowerOnLoop(machine, program);
  } catch (const machine::HostError& e) {
    // Switched off where it stands, as a power-off would: the CMOS and the
    // images keep what the machine had, and a write that failed on the way
    // is said before the reason the run stopped.
    machine.PowerDown();
    report();
    if (machine.Now() > limit) throw VirtualTimeLimit(e.what(), limit);
    throw;
  }
  report();
  host.Finish(machine.Screen(), machine.Now());
  // Stopped by a signal, the run says no more (nor a hunt's verdict, none
  // having been given).
  if (hooks.end_line && !host.stopped_by_signal()) out << hooks.end_line();
  if (after) after(machine);
  return code;
}

}  // namespace frontend
