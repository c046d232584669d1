// The one way the utility's unit tests run code on the simulated machine: a
// machine built from a profile written inline (TOML, over the default
// machine), the program or one screen on it in a run of its own, a key
// script carried out through the runner the headless frontend uses, and
// back the snapshots, the CMOS bytes kept at power-off and the run's records.
//
//   test_support::MachineFixture fixture("[vendor]\nfront_panel = false\n");
//   const test_support::RunResult run = fixture.RunProgram("key F2\nkey Y\nsnap menu\n");
//   EXPECT_EQ(run.Snap("menu").Text(1, 32, 18), " System Test Menu ");
//   test_support::LookAt look(run);  // the program's records as the run left them
//   EXPECT_EQ(ErrorCounters().ClockTestErrors, 0);
//
// RunOnProfile does the same in one call with a fixture of its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/program_records.h"
#include "frontend/headless/test_fixture.h"
#include "platform/platform.h"

namespace fdu::test_support {

using Snapshot = frontend::Snapshot;

// The headless runner's result (exit code, output, snapshots, Has, Snap) and
// what the program's runs leave.
struct RunResult : frontend::RunResult {
  // The 64 CMOS bytes the machine kept at power-off.
  std::array<uint8_t, 64> cmos{};
  // One run of the program per start (a save or a restart starts it anew).
  std::vector<std::shared_ptr<ProgramRecords>> starts;
};

// The records of a finished run's last start, as the current run while it
// lives; the machine is gone, so only records can be looked at.
class LookAt {
 public:
  explicit LookAt(const RunResult& result);

 private:
  RecordsScope scope_;
};

class MachineFixture {
 public:
  // `profile_toml`: keys not given keep the default machine. A bad profile
  // throws machine::ProfileError.
  explicit MachineFixture(std::string_view profile_toml = {});

  void set_attributes(bool on) { runner_.set_attributes(on); }
  // Kept across runs (so a second run finds the CMOS the first one saved)
  // and removed with the fixture.
  const std::string& state_dir() const { return runner_.state_dir(); }

  // The whole program (WholeProgram).
  RunResult RunProgram(std::string_view script);
  // `body` in a fresh run of its own on the machine, called again at each
  // start; a body that returns ends the run as DOS exit would. `after` sees
  // the machine at the end, through the same calls as the program.
  RunResult Run(std::string_view script, const std::function<void()>& body,
                const std::function<void(platform::Platform&)>& after = {});
  // Code without keys: `body(start)` with the number of the start, 0 first.
  RunResult RunCode(const std::function<void(int start)>& body);

 private:
  // The headless frontend's own runs; this adds the program's runs.
  frontend::ScriptFixture runner_;
};

// The program as the application composes it, started.
void WholeProgram();

// One run of `program` with `script` on the default machine with `toml`
// over it, in a state of its own.
RunResult RunOnProfile(std::string_view toml, std::string_view script,
                       const std::function<void()>& program = WholeProgram,
                       bool attributes = false,
                       const std::function<void(platform::Platform&)>& after = {});

// Seconds of virtual time in a snapshot header ("t=12.345s").
double SnapSeconds(const Snapshot& snap);

}  // namespace fdu::test_support
