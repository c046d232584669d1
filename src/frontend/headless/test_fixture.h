// End-to-end runs for unit tests: a machine from a profile written inline,
// a program on it, a key script, and the snapshots back. The utility's tests
// use it through testing/machine_fixture.h, which gives each start of the
// program a run of its own.
//
//   frontend::ScriptFixture fixture(R"(keyboard = "at84")");
//   frontend::RunResult run = fixture.Run("key F1\nsnap help\n", program);
//   EXPECT_EQ(run.Snap("help").Text(1, 30, 20), "...");
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/core/temp_directory.h"
#include "machine/system/machine.h"
#include "machine/system/power_on_loop.h"

namespace frontend {

// One snapshot read back from the runner's output.
struct Snapshot {
  std::string header;  // the whole "--- snap ..." line
  std::string name;
  std::vector<std::string> rows;        // UTF-8, one per screen row
  std::vector<std::string> attributes;  // hex, one per row, when run with attributes

  // A header field ("t", "mode", "cursor", "shape", "bell", "border", "lcd"; the lcd
  // without its quotes); empty when the header has none.
  std::string Field(std::string_view key) const;
  // Row `row` (1-based, as the screen counts), `length` cells from column
  // `column` (1-based); cut short at the edge of the screen.
  std::string Text(int row, int column, int length) const;
  // The attribute byte of a cell (1-based); -1 without attributes.
  int Attribute(int row, int column) const;
  // Whether any row holds `utf8`.
  bool Contains(std::string_view utf8) const;
};

// Reads the runner's output back into snapshots.
std::vector<Snapshot> ParseSnapshots(std::string_view output, bool attributes);

struct RunResult {
  int exit_code = 0;
  std::string output;  // exactly as the headless runner writes it
  std::vector<Snapshot> snapshots;

  bool Has(std::string_view name) const;
  // The snapshot of that name; throws std::out_of_range when there is none.
  const Snapshot& Snap(std::string_view name) const;
};

class ScriptFixture {
 public:
  // `profile_toml`: keys not given keep the default machine. A bad profile
  // throws machine::ProfileError.
  explicit ScriptFixture(std::string_view profile_toml = {});

  void set_attributes(bool on) { attributes_ = on; }
  void set_max_virtual(machine::Nanos limit) { max_virtual_ = limit; }
  const machine::Profile& profile() const { return profile_; }
  // Kept across runs (so a second run finds the CMOS the first one saved)
  // and removed with the fixture.
  const std::string& state_dir() const { return state_.path(); }

  // Powers on, runs `program` with `script` (key script text) and returns
  // what it showed. A bad script throws ScriptError, a run past the virtual
  // time limit machine::HostError. `after` sees the machine at the end.
  RunResult Run(std::string_view script, const machine::Program& program,
                const std::function<void(machine::Machine&)>& after = {});

 private:
  machine::Profile profile_;
  machine::TempDirectory state_;
  bool attributes_ = false;
  machine::Nanos max_virtual_ = 600 * machine::kSecond;
};

}  // namespace frontend
