// Runs the program with the system test linked in on a machine built from an
// inline profile, for the system test's unit tests.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

#include "console/startup.h"
#include "frontend/headless/run_headless.h"
#include "frontend/headless/script.h"
#include "frontend/headless/temp_directory.h"
#include "frontend/headless/test_fixture.h"
#include "machine/profile.h"
#include "platform/platform.h"
#include "program/program.h"
#include "systest/register_system_test.h"
#include "systest/test_contract.h"

namespace fdu::testing {

// The program as the application starts it, with only the component tests
// that are built in the table (a test before may have placed fakes there).
inline void SystemTestProgram(platform::Platform& pc) {
  ComponentTests() = {};
  RegisterSystemTest();
  RegisterComponentTests();
  Startup(pc);
}

// The default machine with `toml` over it.
inline machine::Profile ProfileFrom(std::string_view toml) {
  return machine::ParseProfile(toml, "test profile");
}

// As frontend::ScriptFixture::Run, for a profile the test may have changed
// after reading it.
inline frontend::RunResult RunOnProfile(const machine::Profile& profile, std::string_view script,
                                        const machine::Program& program = SystemTestProgram,
                                        bool attributes = false,
                                        const std::function<void(machine::Machine&)>& after = {}) {
  frontend::TempDirectory state("fdu-systest-");
  machine::MachineOptions options;
  options.pacing = machine::Pacing::kVirtual;
  options.state_dir = state.path();
  options.max_virtual = 900 * machine::kSecond;
  std::ostringstream out;
  frontend::RunResult result;
  result.exit_code =
      frontend::RunHeadless(profile, options, frontend::ParseScript(script, "test script"), program,
                            out, attributes, after);
  result.output = out.str();
  result.snapshots = frontend::ParseSnapshots(result.output, attributes);
  return result;
}

// Seconds of virtual time in a snapshot header ("t=12.345s").
inline double SnapSeconds(const frontend::Snapshot& snap) { return std::stod(snap.Field("t")); }

}  // namespace fdu::testing
