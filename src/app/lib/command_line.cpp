#include "app/lib/command_line.h"

#include <CLI/CLI.hpp>

#include "frontend/headless/duration.h"

namespace app {

namespace {

constexpr int kUsageError = 2;

ParsedCommandLine UsageError(std::string message) {
  ParsedCommandLine parsed;
  parsed.exit_code = kUsageError;
  parsed.error = std::move(message);
  return parsed;
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  std::string max_virtual;
  CLI::App cli("Corvex 80286 System Setup and Test Utility on a simulated machine", "fdu");
  cli.add_option("--profile", line.profile_path, "machine profile (TOML); default: built in")
      ->type_name("FILE");
  cli.add_option("--state", line.state_dir, "where CMOS and disk images live")->type_name("DIR");
  CLI::Option* turbo = cli.add_flag("--turbo", line.turbo, "busy waits unpaced");
  CLI::Option* headless =
      cli.add_flag("--headless", line.headless, "run a key script, snapshots to standard output");
  CLI::Option* script =
      cli.add_option("--script", line.script_path, "the key script of a headless run")
          ->type_name("FILE");
  CLI::Option* attrs =
      cli.add_flag("--attrs", line.attributes, "follow each snapshot row with its attributes");
  CLI::Option* snapshots =
      cli.add_option("--snapshots", line.snapshots_path, "write the snapshots to this file")
          ->type_name("FILE");
  CLI::Option* limit =
      cli.add_option("--max-virtual", max_virtual, "virtual time limit of a headless run")
          ->type_name("DURATION");
  cli.add_flag("--print-profile", line.print_profile, "print the built-in profile");
  script->needs(headless);
  headless->needs(script);
  attrs->needs(headless);
  snapshots->needs(headless);
  limit->needs(headless);
  turbo->excludes(headless);

  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    ParsedCommandLine parsed;
    parsed.output = cli.help();
    return parsed;
  } catch (const CLI::ParseError& e) {
    return UsageError(e.what());
  }

  if (!max_virtual.empty()) {
    frontend::DurationResult duration = frontend::ParseDuration(max_virtual);
    if (!duration.value) return UsageError("--max-virtual: " + duration.error);
    if (*duration.value <= 0) return UsageError("--max-virtual: the limit must be above zero");
    line.max_virtual = *duration.value;
  }
  ParsedCommandLine parsed;
  parsed.line = std::move(line);
  return parsed;
}

}  // namespace app
