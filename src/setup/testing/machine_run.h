// Runs a piece of setup code on a real simulated machine: the machine is
// powered on with a profile, the code runs as the program with the setup
// record fresh, and the machine is switched off again when it returns.
#pragma once

#include <functional>
#include <sstream>
#include <string_view>

#include "console/pc.h"
#include "frontend/headless/run_headless.h"
#include "frontend/headless/test_fixture.h"
#include "machine/profile.h"
#include "setup/setup_config.h"

namespace fdu::testing {

// `body` is called once per start of the program (a save restarts it) with
// the number of the start, 0 first.
inline void RunOnMachine(frontend::ScriptFixture& fixture,
                         const std::function<void(int start)>& body) {
  int start = 0;
  fixture.Run("", [&](platform::Platform& pc) {
    BindPc(pc);
    ResetSetupRecord();
    body(start++);
  });
}

// The same on a machine built from a profile given as a value, for what the
// profile text cannot say yet.
inline void RunOnMachine(const machine::Profile& profile, const std::function<void()>& body) {
  machine::MachineOptions options;
  options.pacing = machine::Pacing::kVirtual;
  std::ostringstream out;
  frontend::RunHeadless(
      profile, options, {},
      [&](platform::Platform& pc) {
        BindPc(pc);
        ResetSetupRecord();
        body();
      },
      out, false);
}

}  // namespace fdu::testing
