// For the report's tests: the whole program run headless on a shipped
// profile with the report's record watching, and the snapshots and the
// record back from the same run.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "frontend/headless/run_headless.h"
#include "frontend/headless/script.h"
#include "frontend/headless/test_fixture.h"
#include "machine/core/temp_directory.h"
#include "program/program.h"
#include "report/run_record.h"

namespace report {

struct WatchedRun {
  int exit_code = 0;
  std::vector<frontend::Snapshot> snapshots;
  ReportData data;

  const frontend::Snapshot& Snap(const std::string& name) const {
    for (const frontend::Snapshot& s : snapshots) {
      if (s.name == name) return s;
    }
    throw std::out_of_range("no snapshot " + name);
  }
};

// `profile`: a shipped profile's name, empty for the built-in machine.
inline machine::Profile ShippedProfile(const std::string& profile) {
  return profile.empty() ? machine::DefaultProfile()
                         : machine::LoadProfileFile(std::string(FDU_SOURCE_DIR) + "/profiles/" + profile + ".toml");
}

inline WatchedRun RunWatched(const machine::Profile& profile, const std::string& script) {
  machine::TempDirectory state;
  RunRecord record(profile, "test", "the profile's first line");
  machine::MachineOptions options;
  options.state_dir = state.path();
  options.max_virtual = 1200 * machine::kSecond;
  options.watcher = &record;
  std::ostringstream out;
  WatchedRun run;
  run.exit_code = frontend::RunHeadless(profile, options, frontend::ParseScript(script, "t.keys"),
                                        fdu::FieldDiagnostics, out, false);
  run.snapshots = frontend::ParseSnapshots(out.str(), false);
  run.data = record.data();
  return run;
}

inline WatchedRun RunWatched(const std::string& profile, const std::string& script) {
  return RunWatched(ShippedProfile(profile), script);
}

// The rows of a snapshot with their blanks cut off at the right, blank rows
// left out.
inline std::vector<std::string> ShownRows(const frontend::Snapshot& snap) {
  std::vector<std::string> rows;
  for (std::string row : snap.rows) {
    while (!row.empty() && row.back() == ' ') row.pop_back();
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

}  // namespace report
