/*
 * Gathers the facts of a run as the machine reports them. Power-on reads the equipment and CMOS,
 * result screens wait in a pending list, and the end of a test moves them into its record along
 * with the final screen. Switching off takes the closing state.
 */
#include "report/run_record.h"

#include <ctime>

namespace report {

namespace {

double Seconds(machine::Nanos t) { return static_cast<double>(t) / 1e9; }

}  // namespace

std::string HostTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[32];
  char zone[16];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  std::strftime(zone, sizeof zone, "%z", &local);
  // "+0100" as ISO 8601 writes it in full: "+01:00".
  const std::string z = zone;
  // "+0530" becomes "+05" + ":" + "30"; a zone of another length is left as it is.
  return std::string(date) + (z.size() == 5 ? z.substr(0, 3) + ":" + z.substr(3) : z);
}

RunRecord::RunRecord(const machine::Profile& profile, std::string fdu_version, std::string description) {
  data_.fdu_version = std::move(fdu_version);
  data_.profile = profile;
  data_.profile_description = std::move(description);
  data_.host_started = HostTimeNow();
}

void RunRecord::PoweredOn(const machine::Machine& machine) {
  data_.equipment = ReadEquipment(machine);
  data_.cmos = machine.CmosBytes();
  pending_.clear();  // a reset leaves no test running
}

void RunRecord::ResultsShown(const machine::Machine& machine) {
  // The running test isn't in the list yet, so this agrees with the check in TestRan: the 1000th
  // test sees 999 and keeps its screens.
  if (data_.tests.size() < kMaxDetailedRuns) pending_.emplace_back(machine.Screen());
}

void RunRecord::TestRan(const platform::TestRun& run, const machine::Machine& machine) {
  TestRecord record;
  record.test = std::string(run.test);
  record.mode = std::string(run.mode);
  record.errors = run.errors;
  record.verdict = run.verdict;
  record.virtual_seconds = Seconds(machine.Now());
  if (data_.tests.size() < kMaxDetailedRuns) {
    record.screens = std::move(pending_);
    record.screens.emplace_back(machine.Screen());
    for (const platform::RunPage& page : run.pages) {
      record.pages.push_back({std::string(page.title), {page.lines.begin(), page.lines.end()}});
    }
  } else {
    ++data_.runs_without_details;
  }
  // Needed on both paths: a moved-from vector has no promised content, and leftover screens would
  // join the next test.
  pending_.clear();
  data_.virtual_seconds = record.virtual_seconds;
  data_.tests.push_back(std::move(record));
}

void RunRecord::SwitchedOff(const machine::Machine& machine) {
  // Replaces the copy from power-on, so the report shows what the run left in CMOS.
  data_.cmos = machine.CmosBytes();
  data_.virtual_seconds = Seconds(machine.Now());
  data_.host_switched_off = HostTimeNow();
  data_.switched_off = true;
}

}  // namespace report
