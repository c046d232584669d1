// The command line of fdu.
#pragma once

#include <optional>
#include <string>

#include "machine/core/scheduler.h"

namespace app {

struct CommandLine {
  // A profile's name or file (see profile_lookup.h); none: the built-in machine.
  std::optional<std::string> profile;
  std::string state_dir;     // empty: the default place
  bool turbo = false;
  bool headless = false;
  bool window = false;  // the machine in a window of its own instead of this terminal
  std::string script_path;  // with headless
  bool attributes = false;
  std::string snapshots_path;  // empty: standard output
  std::string png_dir;         // each snapshot also as DIR/NAME.png; empty: none
  std::string report_path;     // the service report written at power-off; empty: none
  machine::Nanos max_virtual = 600 * machine::kSecond;
  bool print_profile = false;
  bool list_profiles = false;
  bool list_keys = false;
  std::string monitor_path;  // a monitor script ("-": standard input); empty: none
  bool list_faults = false;  // print the fault catalogue
  // A fault hunt: the machine with faults drawn from the catalogue.
  bool hunt = false;
  std::optional<uint64_t> seed;  // none: drawn from the clock
  int hunt_faults = 1;           // 1..3
  bool reveal = false;           // print the faults the seed draws, run nothing
  std::string hunt_record;       // where the record goes; empty: the default place
};

struct ParsedCommandLine {
  std::optional<CommandLine> line;  // empty when there is nothing to run
  int exit_code = 0;                // without a line: 0 after --help, 2 after a usage error
  std::string output;               // the help text to print
  std::string error;                // one line, without "fdu: " and line feed
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace app
