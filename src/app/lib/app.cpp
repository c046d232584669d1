#include "app/lib/app.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "app/lib/command_line.h"
#include "app/lib/state_dir.h"
#include "app/lib/state_lock.h"
#include "frontend/headless/duration.h"
#include "frontend/headless/quote.h"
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
};

machine::Profile LoadProfile(const CommandLine& line) {
  if (line.profile_path.empty()) return machine::DefaultProfile();
  try {
    return machine::LoadProfileFile(line.profile_path);
  } catch (const machine::ProfileError& e) {
    throw Failure{e.what()};
  }
}

// A key script is a page of lines; anything larger is a mistake (a log, a
// device, a disk image) and is refused before it fills the memory.
constexpr size_t kMaxScriptBytes = 1 << 20;

std::string LoadScriptText(const std::string& path) {
  const std::string shown = frontend::EscapeInput(path);
  auto fail = [&](const std::string& reason) {
    return Failure{shown + ": cannot read the key script: " + reason};
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw fail(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw fail("it is a directory");
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      throw fail(std::strerror(error));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > kMaxScriptBytes) {
      ::close(fd);
      throw fail("larger than 1 MiB, not a key script");
    }
  }
  ::close(fd);
  return text;
}

std::vector<frontend::Directive> LoadScript(const std::string& path) {
  std::string text = LoadScriptText(path);
  try {
    return frontend::ParseScript(text, frontend::EscapeInput(path));
  } catch (const frontend::ScriptError& e) {
    throw Failure{e.what()};
  }
}

int RunHeadlessCommand(const CommandLine& line, const machine::Profile& profile,
                       const machine::Program& program, std::ostream& out, std::ostream& err) {
  std::vector<frontend::Directive> script = LoadScript(line.script_path);

  // Without --state a headless run starts from a new machine and leaves
  // nothing behind, so scripts give the same result wherever they run.
  std::unique_ptr<frontend::TempDirectory> temp;
  machine::MachineOptions options;
  options.pacing = machine::Pacing::kVirtual;
  options.max_virtual = line.max_virtual;
  std::unique_ptr<StateLock> lock;
  try {
    if (line.state_dir.empty()) {
      temp = std::make_unique<frontend::TempDirectory>();
      options.state_dir = temp->path();
    } else {
      EnsureDirectory(line.state_dir);
      options.state_dir = line.state_dir;
      lock = std::make_unique<StateLock>(line.state_dir);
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
  bool state_lost = false;
  try {
    code = frontend::RunHeadless(profile, options, std::move(script), program, *snapshots,
                                 line.attributes,
                                 [&](machine::Machine& m) { state_lost = m.state_lost(); }, err);
  } catch (const frontend::VirtualTimeLimit& e) {
    throw Failure{frontend::EscapeInput(line.script_path) + ": " + e.what() + " of " +
                  frontend::FormatDuration(e.limit) + "; give a longer one with --max-virtual"};
  } catch (const machine::HostError& e) {
    throw Failure{frontend::EscapeInput(line.script_path) + ": " + e.what()};
  }
  snapshots->flush();
  if (!*snapshots) {
    throw Failure{
        (line.snapshots_path.empty() ? std::string("standard output") : line.snapshots_path) +
        ": cannot write the snapshots"};
  }
  // What the machine kept could not be written (said on standard error):
  // the run did not do all it was asked.
  return state_lost ? kSetupError : code;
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
    StateLock lock(options.state_dir);
    return frontend::RunTerminal(profile, std::move(options), program);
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
  try {
    machine::Profile profile = LoadProfile(line);
    return line.headless ? RunHeadlessCommand(line, profile, program, out, err)
                         : RunInteractive(line, profile, program);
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
