#include "app/lib/app.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "app/lib/command_line.h"
#include "app/lib/state_dir.h"
#include "frontend/headless/run_headless.h"
#include "frontend/headless/script.h"
#include "frontend/headless/temp_directory.h"
#include "frontend/terminal/run_terminal.h"
#include "machine/profile.h"

namespace app {

namespace {

constexpr int kSetupError = 2;

// A failure before or around the run that ends the process with status 2.
struct Failure {
  std::string message;
  // Script errors already read "<file>:<line>: <problem>", as a compiler's do.
  bool prefixed = true;
};

machine::Profile LoadProfile(const CommandLine& line) {
  if (line.profile_path.empty()) return machine::DefaultProfile();
  try {
    return machine::LoadProfileFile(line.profile_path);
  } catch (const machine::ProfileError& e) {
    throw Failure{e.what()};
  }
}

std::vector<frontend::Directive> LoadScript(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw Failure{path + ": cannot read the key script: " + std::strerror(errno)};
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) throw Failure{path + ": cannot read the key script"};
  try {
    return frontend::ParseScript(text.str(), path);
  } catch (const frontend::ScriptError& e) {
    throw Failure{e.what(), false};
  }
}

int RunHeadlessCommand(const CommandLine& line, const machine::Profile& profile,
                       const machine::Program& program, std::ostream& out) {
  std::vector<frontend::Directive> script = LoadScript(line.script_path);

  // Without --state a headless run starts from a new machine and leaves
  // nothing behind, so scripts give the same result wherever they run.
  std::unique_ptr<frontend::TempDirectory> temp;
  machine::MachineOptions options;
  options.pacing = machine::Pacing::kVirtual;
  options.max_virtual = line.max_virtual;
  try {
    if (line.state_dir.empty()) {
      temp = std::make_unique<frontend::TempDirectory>();
      options.state_dir = temp->path();
    } else {
      EnsureDirectory(line.state_dir);
      options.state_dir = line.state_dir;
    }
  } catch (const std::runtime_error& e) {
    throw Failure{e.what()};
  }

  std::ofstream file;
  std::ostream* snapshots = &out;
  if (!line.snapshots_path.empty()) {
    file.open(line.snapshots_path, std::ios::binary | std::ios::trunc);
    if (!file) {
      throw Failure{line.snapshots_path + ": cannot write the snapshots: " + std::strerror(errno)};
    }
    snapshots = &file;
  }

  int code = 0;
  try {
    code = frontend::RunHeadless(profile, options, std::move(script), program, *snapshots,
                                 line.attributes);
  } catch (const machine::HostError& e) {
    throw Failure{line.script_path + ": " + e.what()};
  }
  snapshots->flush();
  if (!*snapshots) {
    throw Failure{
        (line.snapshots_path.empty() ? std::string("standard output") : line.snapshots_path) +
        ": cannot write the snapshots"};
  }
  return code;
}

int RunInteractive(const CommandLine& line, const machine::Profile& profile,
                   const machine::Program& program) {
  machine::MachineOptions options;
  options.pacing = line.turbo ? machine::Pacing::kTurbo : machine::Pacing::kRealTime;
  // Someone at the keyboard may take as long as they like.
  options.max_virtual = machine::kNever;
  try {
    options.state_dir =
        line.state_dir.empty()
            ? DefaultStateDir(profile.name, std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))
            : line.state_dir;
    EnsureDirectory(options.state_dir);
  } catch (const StateError& e) {
    throw Failure{e.what()};
  }
  return frontend::RunTerminal(profile, std::move(options), program);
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
  try {
    machine::Profile profile = LoadProfile(line);
    return line.headless ? RunHeadlessCommand(line, profile, program, out)
                         : RunInteractive(line, profile, program);
  } catch (const Failure& f) {
    err << (f.prefixed ? "fdu: " : "") << f.message << "\n";
    return kSetupError;
  } catch (const std::exception& e) {
    // What the machine could not set up from its state (an unreadable CMOS
    // file, a disk image of the wrong size) ends the run the same way.
    err << "fdu: " << e.what() << "\n";
    return kSetupError;
  }
}

}  // namespace app
