// Runs of the program with the system test on a machine built from an
// inline profile, for the system test's and the component tests' unit tests.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/startup.h"
#include "program/program.h"
#include "test_support/machine_fixture.h"

namespace fdu::test_support {

// The program as the application composes it.
inline void SystemTestProgram() {
  ComposeProgram();
  Startup();
}

// One run of `program` with `script` on the default machine with `toml`
// over it, in a state of its own.
inline RunResult RunOnProfile(std::string_view toml, std::string_view script,
                              const std::function<void()>& program = SystemTestProgram,
                              bool attributes = false,
                              const std::function<void(platform::Platform&)>& after = {}) {
  MachineFixture fixture(toml);
  fixture.set_attributes(attributes);
  return fixture.Run(script, program, after);
}

// Seconds of virtual time in a snapshot header ("t=12.345s").
inline double SnapSeconds(const Snapshot& snap) { return std::stod(snap.Field("t")); }

}  // namespace fdu::test_support
