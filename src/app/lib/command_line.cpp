/*
 * Turns argv into a ParsedCommandLine that carries a CommandLine to run, or text to print with
 * status 0, or an error message with status 2. CLI11 writes most values straight into a local
 * CommandLine while it parses, and rules declared between the options beforehand refuse
 * combinations that make no sense together. The limit, the profile and the seed go through local
 * strings and are judged or copied after the parse. Nothing here prints or exits; the caller acts
 * on the returned struct.
 */
#include "app/lib/command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>

#include "frontend/common/duration.h"
#include "frontend/common/quote.h"

namespace app {

namespace {

// The help footer and the comment on ParsedCommandLine::exit_code state this number too, so they
// have to change with it.
constexpr int kUsageError = 2;

// What --help says after the options: the keys of the terminal, which no
// option shows.
constexpr const char* kHelpFooter =
    "In the terminal the machine's keyboard is yours: F1..F8 and the other keys go to the\n"
    "utility, which leaves with F8 at its main menu. Ctrl-] opens the host menu: power off\n"
    "(quit), reset, front panel pushbuttons 1-3, the speed switch, turbo on or off, and\n"
    "\"Send a PC key\" by its name (fdu --list-keys lists them). The terminal needs 80x24 or\n"
    "more; at 80x26 a status row shows the LCD, the speed and the progress of long work.\n"
    "\n"
    "With --window the machine gets a window of its own (X11 or Wayland): the screen as the\n"
    "profile's adapter shows it, every key of the PC keyboard with its make and break, and\n"
    "the front panel below the screen, its pushbuttons and speed switch clicked with the\n"
    "mouse. The Menu key (or the right Windows key) opens the same host menu, with two items\n"
    "more: fullscreen, and scaling by whole multiples or filling the monitor's 4:3 shape\n"
    "(kept between runs). F11 is the window's fullscreen key and does not reach the\n"
    "machine: its F11 goes through \"Send a PC key\".\n"
    "\n"
    "With --hunt the machine carries 1 to 3 faults drawn from the catalogue (--list-faults)\n"
    "and nothing shows them: find them with the utility's tests. Name the fault with the\n"
    "host menu's 9 \"Name the fault\" (the part, then its place from a list or typed),\n"
    "which then shows the verdict, or in a key script with answer \"PART\" [\"DETAIL\"]\n"
    "(PART as --list-faults names it, DETAIL as --reveal prints it); one answer a hunt.\n"
    "The run ends with the line \"hunt: SEED right|part right|wrong|no answer\" on\n"
    "standard output. The record (JSON) goes to --hunt-record FILE, or\n"
    "to hunt-SEED.json in the state directory (--state DIR, else the hunt's own under\n"
    "$XDG_STATE_HOME/fdu/hunt-SEED-PROFILE/ for the terminal and window).\n"
    "\n"
    "--report FILE writes a service report when the machine is switched off, however the\n"
    "run ends: the equipment, the CMOS settings and every test run with its result lines,\n"
    "as an HTML page with pictures of the result screens (printable on A4), or as JSON for\n"
    "a FILE ending in .json. --png DIR writes each snapshot of a headless run also as\n"
    "DIR/NAME.png, drawn as the window draws it (console-data's fonts).\n"
    "\n"
    "Exit status: the utility's DOS exit code; 2 after a usage, profile, script or state\n"
    "error, or when what the machine keeps or prints could not be written; 128 + N after\n"
    "signal N (SIGTERM, SIGINT, SIGHUP); 3 when the machine hangs (a HLT nothing can end,\n"
    "a resume pointer to no code) and is switched off.";

// Leaves parsed.line empty, which is how the caller learns that there is nothing to run.
ParsedCommandLine UsageError(std::string message) {
  ParsedCommandLine parsed;
  parsed.exit_code = kUsageError;
  parsed.error = std::move(message);
  return parsed;
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  // The options below are bound to these members by reference, so an option that is not given
  // leaves its member's default: hunt_faults stays 1 without --faults.
  CommandLine line;
  // Kept as text because a value such as "90s" needs frontend::ParseDuration after the parse.
  std::string max_virtual;
  CLI::App cli("Corvex 80286 System Setup and Test Utility on a simulated machine", "fdu");
  cli.footer(kHelpFooter);
  cli.set_version_flag("--version", std::string("fdu ") + FDU_VERSION +
                                        " (Field Diagnostics Utility, Ver. 1.07, on a simulated "
                                        "Corvex 80286)");
  // Kept apart from line.profile so that count() can decide whether the optional is set: --profile
  // "" gives an empty name, not the built-in machine.
  std::string profile;
  CLI::Option* profile_option =
      cli.add_option("--profile", profile,
                     "another machine: a profile's name (see --list-profiles) or a TOML file; "
                     "default: built in")
          ->type_name("NAME|FILE");
  cli.add_option("--state", line.state_dir, "where CMOS and disk images live")->type_name("DIR");
  // An option's pointer is kept where a rule below names it or its count is asked for after the
  // parse.
  CLI::Option* turbo = cli.add_flag("--turbo", line.turbo, "busy waits unpaced");
  CLI::Option* window = cli.add_flag(
      "--window", line.window, "run the machine in a window instead of this terminal");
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
  CLI::Option* png =
      cli.add_option("--png", line.png_dir,
                     "each snapshot also as DIR/NAME.png, as the window draws the screen")
          ->type_name("DIR");
  CLI::Option* report =
      cli.add_option("--report", line.report_path,
                     "at power-off write a service report of the run: HTML, or JSON for a "
                     "name ending in .json")
          ->type_name("FILE");
  CLI::Option* limit =
      cli.add_option("--max-virtual", max_virtual, "virtual time limit of a headless run")
          ->type_name("DURATION");
  cli.add_flag("--print-profile", line.print_profile, "print the built-in profile");
  cli.add_flag("--list-profiles", line.list_profiles,
               "list the profiles --profile NAME finds, with what each machine is");
  cli.add_flag("--list-keys", line.list_keys,
               "list the key names of key scripts and of the host menu's \"Send a PC key\" "
               "(Shift+, Ctrl+ and Alt+ before a name hold those keys around it)");
  CLI::Option* monitor =
      cli.add_option("--monitor", line.monitor_path,
                     "power on and run a monitor script of port, memory and interrupt "
                     "commands (- for standard input)")
          ->type_name("FILE");
  cli.add_flag("--list-faults", line.list_faults,
               "list the fault catalogue: KIND, PART, TEST and what it does, a line each");
  CLI::Option* hunt =
      cli.add_flag("--hunt", line.hunt, "a fault hunt: the machine with faults hidden in it");
  // Read as text so that the spelling can be checked below, rather than leaving it to the library
  // which number forms it takes.
  std::string seed;
  CLI::Option* seed_option =
      cli.add_option("--seed", seed, "the hunt's seed (0..2^64-1); default: from the clock")
          ->type_name("N");
  // Text that is no integer already fails in the parse; the range 1..3 is checked after it.
  CLI::Option* faults =
      cli.add_option("--faults", line.hunt_faults, "how many faults the hunt hides (1..3)")
          ->type_name("K");
  CLI::Option* reveal = cli.add_flag(
      "--reveal", line.reveal, "print the faults --seed draws (KIND, PART, DETAIL) and exit");
  CLI::Option* record =
      cli.add_option("--hunt-record", line.hunt_record, "write the hunt's record (JSON) here")
          ->type_name("FILE");
  // A needs rule works one way: --seed 5 without --hunt is refused, while --hunt without --seed is
  // fine.
  for (CLI::Option* o : {seed_option, faults, reveal, record}) o->needs(hunt);
  // Without --seed the draw would come from the clock, and the list would belong to no hunt the
  // user named.
  reveal->needs(seed_option);
  // A reveal prints and exits, so options that shape a run or its record contradict it. An
  // excludes rule is declared once and holds in both directions.
  for (CLI::Option* o : {headless, window, turbo, record}) reveal->excludes(o);
  // This also keeps --monitor and --reveal apart, since --reveal needs --hunt.
  monitor->excludes(hunt);
  // This rule and the next tie the two together: either one alone is a usage error, so a headless
  // run has a script option with it.
  script->needs(headless);
  headless->needs(script);
  attrs->needs(headless);
  snapshots->needs(headless);
  png->needs(headless);
  // The report is written when a machine is powered off after a run; a reveal runs none.
  for (CLI::Option* o : {monitor, reveal}) report->excludes(o);
  limit->needs(headless);
  turbo->excludes(headless);
  window->excludes(headless);
  // With the rules above, at most one of --headless, --window and --monitor gets through.
  for (CLI::Option* other : {headless, turbo, limit, window}) monitor->excludes(other);

  // CLI11 reports help and version by exceptions too, and both derive from ParseError. Their
  // handlers have to come first, or --help would end as a usage error with status 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    ParsedCommandLine parsed;
    parsed.output = cli.help();
    // The footer comes last and without a line end of its own.
    if (!parsed.output.ends_with('\n')) parsed.output += '\n';
    return parsed;
  } catch (const CLI::CallForVersion& e) {
    ParsedCommandLine parsed;
    // The exception's text is the string given to set_version_flag, which has no line feed of its
    // own.
    parsed.output = std::string(e.what()) + "\n";
    return parsed;
  } catch (const CLI::ParseError& e) {
    return UsageError(e.what());
  }

  // Without the option the default of 600 virtual seconds stays.
  if (!max_virtual.empty()) {
    frontend::DurationResult duration = frontend::ParseDuration(max_virtual);
    if (!duration.value) return UsageError("--max-virtual: " + duration.error);
    // Zero or less would leave the run no virtual time at all.
    if (*duration.value <= 0) return UsageError("--max-virtual: the limit must be above zero");
    line.max_virtual = *duration.value;
  }
  // An empty png_dir or report_path means "not wanted" in CommandLine, so an empty name given on
  // purpose would otherwise be dropped in silence. count() tells the two cases apart.
  if (png->count() > 0 && line.png_dir.empty()) return UsageError("--png: the directory name is empty");
  if (report->count() > 0 && line.report_path.empty()) {
    return UsageError("--report: the file name is empty");
  }
  if (profile_option->count() > 0) line.profile = profile;
  if (seed_option->count() > 0) {
    // Decimal digits only: "-1" or "0x10" would mean another seed than the
    // instructor wrote down.
    uint64_t value = 0;
    // 2^64-1 has 20 digits, so anything longer is refused, leading zeros included. A 20-digit
    // number can still be too large: 18446744073709551616 passes here and fails in from_chars with
    // an out-of-range error.
    const bool digits = !seed.empty() && seed.size() <= 20 &&
                        seed.find_first_not_of("0123456789") == std::string::npos;
    auto [end, error] = std::from_chars(seed.data(), seed.data() + seed.size(), value);
    if (!digits || error != std::errc() || end != seed.data() + seed.size()) {
      // The input is escaped because it is quoted in a message that has to stay on one line.
      return UsageError("--seed: \"" + frontend::EscapeInput(seed) +
                        "\" is not a number from 0 to 18446744073709551615");
    }
    line.seed = value;
  }
  // Checked with or without --hunt; the default of 1 passes.
  if (line.hunt_faults < 1 || line.hunt_faults > 3) {
    return UsageError("--faults: a hunt hides 1, 2 or 3 faults, not " +
                      std::to_string(line.hunt_faults));
  }
  // The line is handed over after the last check, so a caller that sees one has a command line
  // that passed them all.
  ParsedCommandLine parsed;
  parsed.line = std::move(line);
  return parsed;
}

}  // namespace app
