// The service report's record of a run, kept as the run goes: the machine
// after POST, each test the program says it ran with the screens it left
// and the lines of its other screens, and the machine as it was switched
// off. It watches from outside the machine (machine::RunWatcher): nothing
// it keeps reaches the machine, and it keeps only what the screens showed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/system/machine.h"
#include "report/machine_facts.h"
#include "report/screen_text.h"

namespace report {

struct PageRecord {
  std::string title;
  std::vector<std::string> lines;
};

struct TestRecord {
  std::string test;
  std::string mode;
  uint32_t errors = 0;
  bool verdict = true;
  double virtual_seconds = 0;  // when it ended
  // The screens it left, in order; the last is the one it ended on.
  std::vector<ScreenCopy> screens;
  std::vector<PageRecord> pages;
};

// A fault hunt's answer: the verdict and the faults it hid.
struct HuntFacts {
  uint64_t seed = 0;
  std::string verdict;
  std::vector<std::string> verdict_lines;  // as the verdict screen reads
  struct Fault {
    std::string kind, part, detail, does;
  };
  std::vector<Fault> faults;
};

// What the report says, whole.
struct ReportData {
  std::string fdu_version;
  machine::Profile profile;         // the machine run (a hunt's with its faults)
  std::string profile_description;  // the profile's first comment line
  std::string host_started;   // the host's date and time, ISO 8601 with its offset
  std::string host_switched_off;
  double virtual_seconds = 0;
  bool switched_off = false;  // false: the run stopped before the machine was switched off
  std::optional<Equipment> equipment;  // none before the first POST ended
  std::optional<std::array<uint8_t, 64>> cmos;
  std::vector<TestRecord> tests;
  size_t runs_without_details = 0;  // past kMaxDetailedRuns: name and counts only
  std::optional<HuntFacts> hunt;
};

class RunRecord : public machine::RunWatcher {
 public:
  // A run that goes on for days keeps the screens and pages of this many
  // runs; the rest are kept by name and counts.
  static constexpr size_t kMaxDetailedRuns = 1000;

  RunRecord(const machine::Profile& profile, std::string fdu_version, std::string description);

  void PoweredOn(const machine::Machine& machine) override;
  void TestRan(const platform::TestRun& run, const machine::Machine& machine) override;
  void ResultsShown(const machine::Machine& machine) override;
  void SwitchedOff(const machine::Machine& machine) override;

  void SetHunt(HuntFacts hunt) { data_.hunt = std::move(hunt); }
  const ReportData& data() const { return data_; }

 private:
  ReportData data_;
  std::vector<ScreenCopy> pending_;  // result screens of the test running now
};

// The host's clock now, "2026-01-03T06:47:12+01:00".
std::string HostTimeNow();

}  // namespace report
