#include "app/lib/app.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>

#include "app/lib/command_line.h"
#include "app/lib/hunt_run.h"
#include "app/lib/output_file.h"
#include "app/lib/profile_list.h"
#include "app/lib/profile_lookup.h"
#include "app/lib/report_run.h"
#include "app/lib/state_dir.h"
#include "app/lib/state_lock.h"
#include "frontend/common/duration.h"
#include "frontend/common/exit_status.h"
#include "frontend/common/key_list.h"
#include "frontend/common/quote.h"
#include "frontend/headless/png_snapshots.h"
#include "frontend/common/signal_watch.h"
#include "frontend/headless/run_headless.h"
#include "frontend/headless/script.h"
#include "machine/core/temp_directory.h"
#include "machine/core/text_file.h"
#include "frontend/monitor/monitor_run.h"
#include "frontend/monitor/monitor_script.h"
#include "frontend/terminal/run_terminal.h"
#ifdef FDU_HAVE_WINDOW
#include "frontend/window/sdl/run_window.h"
#endif
#include "hunt/draw.h"
#include "hunt/hunt_session.h"
#include "machine/profile/profile.h"

namespace app {

namespace {

constexpr int kSetupError = 2;

// A failure before or around the run that ends the process with status 2.
struct Failure {
  std::string message;
};

machine::Profile LoadProfile(const CommandLine& line) {
  if (!line.profile) return machine::DefaultProfile();
  try {
    if (IsProfileFileArgument(*line.profile)) return machine::LoadProfileFile(*line.profile);
    const std::vector<std::string> dirs = ProfileDirectories(ProcessProfileSearchEnvironment());
    std::optional<std::string> path = FindProfile(*line.profile, dirs);
    if (path) return machine::LoadProfileFile(*path);
    // The built-in machine answers to its name wherever fdu is, installed
    // or not.
    machine::Profile built_in = machine::DefaultProfile();
    if (*line.profile == built_in.name) return built_in;
    throw Failure{ProfileNotFoundMessage(*line.profile, dirs)};
  } catch (const machine::ProfileError& e) {
    throw Failure{e.what()};
  } catch (const ProfileLookupError& e) {
    throw Failure{e.what()};
  }
}

std::string ListProfiles() {
  const machine::Profile built_in = machine::DefaultProfile();
  return FormatProfileList(
      CollectProfiles(ProfileDirectories(ProcessProfileSearchEnvironment()),
                      {built_in.name, ProfileDescription(machine::DefaultProfileText())}));
}

// A key script is a page of lines; anything larger is a mistake (a log, a
// device, a disk image) and is refused before it fills the memory.
constexpr size_t kMaxScriptBytes = 1 << 20;
// A monitor script may be long (a generated sweep of a million port reads
// is some 10 MiB), but not without end: standard input may be a device.
constexpr size_t kMaxMonitorScriptBytes = 64 << 20;

// The whole of a script file ("-": standard input when `stdin_allowed`),
// refused past `max_bytes`; `what` names the kind of script in messages.
std::string LoadScriptText(const std::string& path, const std::string& what, size_t max_bytes,
                           bool stdin_allowed = false) {
  const bool from_stdin = stdin_allowed && path == "-";
  std::string reason;
  std::optional<std::string> text =
      from_stdin ? machine::ReadToEnd(STDIN_FILENO, max_bytes, what, reason)
                 : machine::ReadRegularFile(path, max_bytes, what, reason);
  if (!text) {
    throw Failure{(from_stdin ? "standard input" : frontend::EscapeInput(path)) +
                  ": cannot read the " + what + ": " + reason};
  }
  return std::move(*text);
}

std::vector<frontend::Directive> LoadScript(const std::string& path, frontend::ScriptRules rules) {
  std::string text = LoadScriptText(path, "key script", kMaxScriptBytes);
  try {
    return frontend::ParseScript(text, frontend::EscapeInput(path), rules);
  } catch (const frontend::ScriptError& e) {
    throw Failure{e.what()};
  }
}

// Where a scripted run keeps its state. Without --state it starts from a
// new machine and leaves nothing behind, so scripts give the same result
// wherever they run; with it, the directory given, held by a lock.
struct ScriptedState {
  std::unique_ptr<machine::TempDirectory> temp;
  std::unique_ptr<StateLock> lock;
  std::string dir;
};

ScriptedState PrepareScriptedState(const CommandLine& line) {
  ScriptedState state;
  try {
    if (line.state_dir.empty()) {
      state.temp = std::make_unique<machine::TempDirectory>();
      state.dir = state.temp->path();
    } else {
      EnsureDirectory(line.state_dir);
      state.dir = line.state_dir;
      state.lock = std::make_unique<StateLock>(line.state_dir);
    }
  } catch (const std::runtime_error& e) {
    throw Failure{e.what()};
  }
  return state;
}

// Where a hunt's record goes: the file named, or hunt-SEED.json in the
// state directory (an earlier record kept there stays). A headless run's
// temporary state goes at its end, so without either nothing is kept.
std::optional<std::pair<std::string, bool>> HuntRecordPlace(const CommandLine& line,
                                                            const std::string& state_dir,
                                                            uint64_t seed) {
  if (!line.hunt_record.empty()) return std::pair{line.hunt_record, false};
  if (state_dir.empty()) return std::nullopt;
  return std::pair{DefaultHuntRecordPath(state_dir, seed), true};
}

int RunHeadlessCommand(const CommandLine& line, const machine::Profile& profile,
                       const machine::Program& program, std::ostream& out, std::ostream& err,
                       hunt::HuntSession* hunt) {
  std::vector<frontend::Directive> script =
      LoadScript(line.script_path, {.names_are_file_names = !line.png_dir.empty()});
  // Watched before the state is made and until it is gone: SIGTERM, SIGINT
  // or SIGHUP switches the machine off (a kept CMOS written) and the
  // temporary state is removed on the way out, as at the end of a script.
  frontend::SignalWatch signals;
  std::optional<HuntRun> hunt_run;
  if (hunt) {
    const auto place = HuntRecordPlace(line, line.state_dir, hunt->seed());
    hunt_run.emplace(*hunt, place ? place->first : "", place && place->second, err);
    try {
      hunt_run->CheckAnswers(script, frontend::EscapeInput(line.script_path));
    } catch (const std::runtime_error& e) {
      throw Failure{e.what()};
    }
  } else {
    for (const frontend::Directive& d : script) {
      if (d.kind == frontend::Directive::Kind::kAnswer) {
        throw Failure{frontend::EscapeInput(line.script_path) + ":" + std::to_string(d.line) +
                      ": an answer is for a fault hunt (--hunt)"};
      }
    }
  }
  ScriptedState state = PrepareScriptedState(line);
  machine::MachineOptions options;
  if (hunt_run) hunt_run->Listen(options);
  options.pacing = machine::Pacing::kVirtual;
  options.max_virtual = line.max_virtual;
  options.state_dir = state.dir;
  options.state_removed_at_end = state.temp != nullptr;

  // Standard output is closed, and checked, by the caller.
  std::optional<OutputFile> file;
  std::ostream* snapshots = &out;
  if (!line.snapshots_path.empty()) {
    file.emplace(OutputFile::Open(line.snapshots_path, "the snapshots"));
    if (!file->error().empty()) throw Failure{file->error()};
    snapshots = &file->stream();
  }

  const machine::Profile& machine_profile = hunt ? hunt->faulty_profile() : profile;
  frontend::RunHooks hooks = hunt_run ? hunt_run->Hooks() : frontend::RunHooks{};
  std::optional<frontend::PngSnapshots> pictures;
  if (!line.png_dir.empty()) {
    try {
      EnsureDirectory(line.png_dir);
    } catch (const StateError& e) {
      throw Failure{std::string("--png: ") + e.what()};
    }
    std::string error;
    pictures = frontend::PngSnapshots::Open(line.png_dir, machine_profile, error);
    if (!pictures) throw Failure{error};
    hooks.snapshot = [&pictures](std::string_view name, const machine::ScreenView& screen) {
      pictures->Take(name, screen);
    };
  }

  std::optional<ReportRun> report;
  if (!line.report_path.empty()) {
    report.emplace(line.report_path, machine_profile, ProfileDescriptionOf(line.profile), err);
    report->Listen(options);
  }

  int code = 0;
  bool state_lost = false;
  try {
    hooks.signals = &signals;
    code = frontend::RunHeadless(machine_profile, options, std::move(script), program, *snapshots,
                                 line.attributes,
                                 [&](machine::Machine& m) { state_lost = m.state_lost(); }, err,
                                 hooks);
  } catch (const frontend::VirtualTimeLimit& e) {
    // The machine was switched off where it stood: its report tells so.
    if (report) report->Write(hunt);
    throw Failure{frontend::EscapeInput(line.script_path) + ": " + e.what() + " of " +
                  frontend::FormatDuration(e.limit) + "; give a longer one with --max-virtual"};
  } catch (const machine::HostError& e) {
    if (report) report->Write(hunt);
    throw Failure{frontend::EscapeInput(line.script_path) + ": " + e.what()};
  }
  const bool report_lost = report && !report->Write(hunt);
  // What the machine kept could not be written (said on standard error):
  // the run did not do all it was asked.
  // A picture that could not be written is said once, and fails the run.
  const bool pictures_lost = pictures && !pictures->error().empty();
  if (pictures_lost) err << "fdu: --png: " << pictures->error() << "\n";
  const bool lost =
      state_lost || pictures_lost || report_lost || (hunt_run && hunt_run->record_lost());
  const int status = frontend::InteractiveExitStatus({code, false, lost, signals.signal_number()});
  return file ? file->CloseForStatus(status, err) : status;
}

int RunMonitorCommand(const CommandLine& line, const machine::Profile& profile, std::ostream& out,
                      std::ostream& err) {
  const std::string& path = line.monitor_path;
  const std::string source = path == "-" ? "standard input" : frontend::EscapeInput(path);
  // Read whole before the machine is switched on: a mistake on the last
  // line must not leave the first ones done (in a kept CMOS, say).
  frontend::MonitorScript script;
  try {
    script = frontend::ReadMonitorScript(
        LoadScriptText(path, "monitor script", kMaxMonitorScriptBytes, /*stdin_allowed=*/true),
        source);
  } catch (const frontend::MonitorScriptError& e) {
    throw Failure{e.what()};
  }
  frontend::SignalWatch signals;  // as for a headless run
  ScriptedState state = PrepareScriptedState(line);
  machine::MachineOptions options;
  options.pacing = machine::Pacing::kVirtual;
  options.state_dir = state.dir;
  options.state_removed_at_end = state.temp != nullptr;
  // The monitor bounds each line's time itself: a script may advance by hours.
  options.max_virtual = machine::kNever;
  int code = 0;
  try {
    code = frontend::RunMonitor(profile, std::move(options), script, source, out, err, &signals);
  } catch (const frontend::MonitorScriptError& e) {
    throw Failure{e.what()};
  }
  return frontend::InteractiveExitStatus({code, false, false, signals.signal_number()});
}

int RunInteractive(const CommandLine& line, const machine::Profile& profile,
                   const machine::Program& program, std::ostream& out, std::ostream& err,
                   hunt::HuntSession* hunt) {
#ifndef FDU_HAVE_WINDOW
  if (line.window) {
    throw Failure{"--window is not available: this fdu was built without SDL2 (libsdl2-dev)"};
  }
#endif
  machine::MachineOptions options;
  options.pacing = line.turbo ? machine::Pacing::kTurbo : machine::Pacing::kRealTime;
  // Someone at the keyboard may take as long as they like.
  options.max_virtual = machine::kNever;
  try {
    // A hunt keeps its machine apart from the profile's own, in a directory
    // named by what the user typed, never by what was drawn.
    const std::string default_name =
        hunt ? HuntStateDirName(hunt->seed(), profile.name) : profile.name;
    options.state_dir =
        line.state_dir.empty()
            ? DefaultStateDir(default_name, std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))
            : line.state_dir;
    EnsureDirectory(options.state_dir);
    StateLock lock(options.state_dir);
    std::optional<HuntRun> hunt_run;
    if (hunt) {
      const auto place = HuntRecordPlace(line, options.state_dir, hunt->seed());
      hunt_run.emplace(*hunt, place->first, place->second, err);
      hunt_run->Listen(options);
    }
    const machine::Profile& machine_profile = hunt ? hunt->faulty_profile() : profile;
    std::optional<ReportRun> report;
    if (!line.report_path.empty()) {
      report.emplace(line.report_path, machine_profile, ProfileDescriptionOf(line.profile), err);
      report->Listen(options);
    }
    int code = 0;
    frontend::HostHunt* host_hunt = hunt_run ? &*hunt_run : nullptr;
#ifdef FDU_HAVE_WINDOW
    if (line.window) {
      code = frontend::RunWindow(machine_profile, std::move(options), program, host_hunt);
    } else
#endif
    {
      code = frontend::RunTerminal(machine_profile, std::move(options), program, host_hunt);
    }
    // The seed is said only now, with the terminal given back, and what the
    // verdict screen said of the record again.
    if (hunt_run && !hunt_run->note().empty()) err << "fdu: " << hunt_run->note() << "\n";
    if (hunt_run) out << hunt_run->EndLine();
    // A hunt's record that could not be written fails the run, as kept
    // state that could not be written does: a signal's status stands. A
    // report that could not be written fails a run that went well.
    constexpr int kSignalBase = 128;
    const bool report_lost = report && !report->Write(hunt);
    if (hunt_run && hunt_run->record_lost() && code < kSignalBase) return kSetupError;
    return report_lost && code == 0 ? kSetupError : code;
  } catch (const StateError& e) {
    throw Failure{e.what()};
  }
}

}  // namespace

int RunApp(int argc, const char* const* argv, const machine::Program& program, std::ostream& out,
           std::ostream& err) {
  ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  if (!parsed.line) {
    out << parsed.output;
    if (!parsed.error.empty()) err << "fdu: " << parsed.error << "\n";
    return parsed.exit_code;
  }
  const CommandLine& line = *parsed.line;
  if (line.print_profile) {
    out << machine::DefaultProfileText();
    return 0;
  }
  if (line.list_profiles) {
    out << ListProfiles();
    return 0;
  }
  if (line.list_keys) {
    out << frontend::FormatKeyList();
    return 0;
  }
  if (line.list_faults) {
    out << hunt::CatalogueListing();
    return 0;
  }
  try {
    machine::Profile profile = LoadProfile(line);
    std::optional<hunt::HuntSession> hunt;
    if (line.hunt) {
      try {
        hunt.emplace(profile, line.seed ? *line.seed : SeedFromClock(), line.hunt_faults);
      } catch (const hunt::DrawError& e) {
        throw Failure{e.what()};
      }
      if (line.reveal) {
        out << hunt::RevealListing(hunt->faults());
        return 0;
      }
    }
    hunt::HuntSession* session = hunt ? &*hunt : nullptr;
    if (line.headless) return RunHeadlessCommand(line, profile, program, out, err, session);
    if (!line.monitor_path.empty()) return RunMonitorCommand(line, profile, out, err);
    return RunInteractive(line, profile, program, out, err, session);
  } catch (const Failure& f) {
    err << "fdu: " << f.message << "\n";
    return kSetupError;
  } catch (const std::exception& e) {
    // What the machine could not set up from its state (an unreadable CMOS
    // file, a disk image of the wrong size) ends the run the same way.
    err << "fdu: " << e.what() << "\n";
    return kSetupError;
  }
}

}  // namespace app
