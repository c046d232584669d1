// --report FILE on the command line: the service report's record listens
// to the machine from power-on, and the report is written once the machine
// has been switched off, whichever way the run ended. A hunt's verdict and
// faults go in only once it was answered.
#pragma once

#include <iosfwd>
#include <string>

#include "hunt/hunt_session.h"
#include "machine/system/machine.h"
#include "report/run_record.h"

namespace app {

class ReportRun {
 public:
  ReportRun(std::string path, const machine::Profile& profile, std::string description, std::ostream& err);

  // Sets the machine's watcher to the report's record.
  void Listen(machine::MachineOptions& options) { options.watcher = &record_; }

  // Writes the report; false (said on `err`) when it could not be written.
  // `hunt`: the run's hunt, if any.
  bool Write(const hunt::HuntSession* hunt);

 private:
  std::string path_;
  report::RunRecord record_;
  std::ostream& err_;
};

// The profile's first comment line, read again from where `profile_argument`
// (--profile, none for the built-in machine) found it.
std::string ProfileDescriptionOf(const std::optional<std::string>& profile_argument);

}  // namespace app
