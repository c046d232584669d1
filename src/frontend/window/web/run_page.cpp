// fdu in a web page: the machine of a shipped profile in the page's canvas,
// its state in the browser's storage. The page (web/page.js) starts this
// with the address's choices as arguments and mounts the browser's storage
// at /state before it runs.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/lib/hunt_run.h"
#include "app/lib/profile_groups.h"
#include "app/lib/profile_list.h"
#include "app/lib/profile_lookup.h"
#include "app/lib/report_run.h"
#include "app/lib/state_dir.h"
#include "frontend/common/exit_status.h"
#include "frontend/common/screen_text.h"
#include "frontend/headless/run_headless.h"
#include "frontend/headless/script.h"
#include "frontend/common/draw/adapter_look.h"
#include "frontend/common/draw/cell_font.h"
#include "frontend/common/draw/frame_layout.h"
#include "frontend/common/draw/frame_renderer.h"
#include "frontend/window/host/window_host.h"
#include "frontend/window/keys/browser_keys.h"
#include "frontend/window/web/page_calls.h"
#include "frontend/window/web/picture_text.h"
#include "frontend/window/web/web_port.h"
#include "hunt/draw.h"
#include "hunt/hunt_session.h"
#include "machine/core/temp_directory.h"
#include "machine/core/text_file.h"
#include "machine/system/power_on_loop.h"
#include "machine/profile/profile.h"
#include "program/program.h"

namespace {

// Where the page puts the shipped profiles and mounts the browser's storage.
constexpr const char* kProfileDirectory = "/profiles";
constexpr const char* kStateRoot = "/state";
// The key scripts the page can run headless, for measuring the machine's
// speed in the browser against the native program's on the same script.
constexpr const char* kScriptDirectory = "/bench";
constexpr size_t kMaxScriptBytes = 1 << 20;
// The service report of the last run, in its state directory: the page
// offers it to download once the machine is off.
constexpr const char* kReportName = "report.html";
constexpr int kFailure = 2;

// The machine running now, for the page's test hooks; null when off.
const machine::Machine* running = nullptr;
// Its picture as the page shows it, and how to read it back as text.
struct Shown {
  const frontend::WindowHost* host = nullptr;
  const frontend::PictureText* reader = nullptr;
};
Shown shown;

struct PageOptions {
  std::string profile;  // empty: the built-in machine
  bool turbo = false;
  std::string script;  // a script's name: run it headless instead
  bool hunt = false;   // a fault hunt on the profile's machine
  std::optional<uint64_t> seed;
  int faults = 1;
};

// A decimal number of at most `digits` digits, nothing else.
template <typename T>
std::optional<T> Number(std::string_view text, size_t digits) {
  if (text.empty() || text.size() > digits) return std::nullopt;
  T value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = static_cast<T>(value * 10 + static_cast<T>(c - '0'));
  }
  return value;
}

bool IsScriptName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
  }
  return true;
}

// The arguments come from the page's address, which anyone can write: only
// the few the page gives are taken, and a profile only by its name.
std::optional<PageOptions> ParseArguments(int argc, char** argv, std::string& error) {
  PageOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--turbo") {
      options.turbo = true;
    } else if (arg == "--profile" && i + 1 < argc) {
      options.profile = argv[++i];
    } else if (arg == "--script" && i + 1 < argc && IsScriptName(argv[i + 1])) {
      options.script = argv[++i];
    } else if (arg == "--hunt") {
      options.hunt = true;
    } else if (arg == "--seed" && i + 1 < argc && Number<uint64_t>(argv[i + 1], 19)) {
      options.seed = Number<uint64_t>(argv[++i], 19);
    } else if (arg == "--faults" && i + 1 < argc && Number<int>(argv[i + 1], 1)) {
      options.faults = *Number<int>(argv[++i], 1);
    } else {
      error = "the page gave an argument it should not: " + std::string(arg);
      return std::nullopt;
    }
  }
  return options;
}

// The shipped profile's file in the page's files; none for the built-in
// machine.
std::optional<std::string> ProfilePath(const PageOptions& options) {
  if (options.profile.empty() || options.profile == machine::DefaultProfile().name) {
    return std::nullopt;
  }
  const std::vector<std::string> dirs = {kProfileDirectory};
  std::optional<std::string> path = app::FindProfile(options.profile, dirs);
  if (!path) throw app::ProfileLookupError("no shipped profile is named " + options.profile);
  return path;
}

machine::Profile LoadProfile(const PageOptions& options) {
  const std::optional<std::string> path = ProfilePath(options);
  return path ? machine::LoadProfileFile(*path) : machine::DefaultProfile();
}

// The hunt as the page's host menu sees it: the run's own, and the page
// told at the answer where the record is, so that it offers it for download
// at once. The verdict screen names the record as the page lists it: the
// path of the state directory in the page's files means nothing to someone
// at a browser.
class PageHunt : public frontend::HostHunt {
 public:
  PageHunt(app::HuntRun& run, frontend::WebPort& port) : run_(run), port_(port) {}

  const hunt::NamingModel& naming() const override { return run_.naming(); }
  bool answered() const override { return run_.answered(); }
  std::string TakeAnswer(const hunt::Answer& answer, machine::Nanos now) override {
    if (run_.answered()) return run_.TakeAnswer(answer, now);
    note_ = run_.TakeAnswer(answer, now);
    const std::string& written = run_.record_written();
    std::string name;
    if (!written.empty()) {
      name = written.substr(written.rfind('/') + 1);
      note_ = "the hunt record is kept as " + name +
              ": download it under \"What the machine keeps\", below the screen";
      // In the browser's storage at once, not at the next wait for a key.
      port_.SaveStateIfChanged();
    }
    fdu_page_hunt_answered(name.c_str(), note_.c_str());
    return note_;
  }
  std::vector<std::string> VerdictLines(size_t width) const override {
    return run_.VerdictLines(width);
  }
  // What the verdict screen said of the record, to be said again at the end.
  const std::string& note() const { return note_; }

 private:
  app::HuntRun& run_;
  frontend::WebPort& port_;
  std::string note_;
};

void Off(int status, const std::vector<std::string>& messages, const std::string& report = {}) {
  std::string text;
  for (const std::string& m : messages) text += m + "\n";
  fdu_page_machine_off(status, text.c_str(), report.c_str());
}

// The lines a writer of the native program said on its error stream, for
// the page's notice: without the program's name before each, and files of
// the state directory by their names, as the page lists them.
void TakeLines(const std::string& text, const std::string& state_dir,
               std::vector<std::string>& said) {
  const std::string in_state = state_dir + "/";
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    constexpr std::string_view kName = "fdu: ";
    if (line.starts_with(kName)) line.erase(0, kName.size());
    for (size_t at; (at = line.find(in_state)) != std::string::npos;) line.erase(at, in_state.size());
    if (!line.empty()) said.push_back(std::move(line));
  }
}

int RunPage(const PageOptions& page) {
  std::vector<std::string> said;
  const machine::Profile own = LoadProfile(page);
  // A hunt runs the drawn machine, in a state of its own named by the seed
  // and the profile, never by what was drawn.
  std::optional<hunt::HuntSession> hunt;
  if (page.hunt) hunt.emplace(own, page.seed ? *page.seed : app::SeedFromClock(), page.faults);
  const machine::Profile& profile = hunt ? hunt->faulty_profile() : own;
  const frontend::AdapterLook look = frontend::LookOfAdapter(profile.display, profile.refresh_hz);
  frontend::CellFontResult font =
      frontend::LoadCellFont(frontend::kConsoleFontDirectory, look.cell_height);
  if (!font.font) throw std::runtime_error(font.error);
  frontend::CellFont cells =
      look.cell_width == 9 ? font.font->WithNinthColumn() : std::move(*font.font);
  const frontend::PictureText reader(look, frontend::LayoutFor(look), cells);
  frontend::FrameRenderer renderer(look, std::move(cells));

  machine::MachineOptions options;
  options.pacing = page.turbo ? machine::Pacing::kTurbo : machine::Pacing::kRealTime;
  options.max_virtual = machine::kNever;
  options.state_dir = app::DefaultStateDir(
      hunt ? app::HuntStateDirName(hunt->seed(), own.name) : own.name, kStateRoot, nullptr);
  app::EnsureDirectory(options.state_dir);
  // The record where the native program puts it: hunt-SEED.json in the
  // hunt's state directory, an earlier one kept. HuntRun's own messages go
  // to the browser's console; the page hears of the answer from PageHunt.
  std::optional<app::HuntRun> hunt_run;
  if (hunt) {
    hunt_run.emplace(*hunt, app::DefaultHuntRecordPath(options.state_dir, hunt->seed()),
                     /*numbered=*/true, std::cerr);
    hunt_run->Listen(options);
  }
  // The service report, as --report keeps it: it hears the machine from
  // power-on, beside the hunt, and is written at power-off over the last
  // run's. The profile's description from the same file it was loaded from.
  const std::string report_path = options.state_dir + "/" + kReportName;
  std::ostringstream report_said;
  app::ReportRun report(report_path, profile, app::ProfileDescriptionOf(ProfilePath(page)),
                        report_said);
  report.Listen(options);

  frontend::WebPort port(renderer.layout().width, renderer.layout().height, options.state_dir);
  // The page scales the canvas itself, by whole multiples: the host draws
  // the picture at its own size, and the page keeps no scaling choice.
  frontend::WindowHost host(port, std::move(renderer),
                            profile.keyboard != machine::KeyboardType::kAt84, page.turbo,
                            frontend::Scaling::kWhole, {});
  std::optional<PageHunt> page_hunt;
  if (hunt_run) {
    page_hunt.emplace(*hunt_run, port);
    host.SetHunt(&*page_hunt);
  }
  int status = 1;
  bool failed = false;
  bool state_lost = false;
  {
    machine::Machine machine(profile, options, &host);
    const std::vector<std::string> before = machine.TakeMessages();
    if (!before.empty()) host.ShowNotice(before.front());
    said.insert(said.end(), before.begin(), before.end());
    running = &machine;
    shown = Shown{&host, &reader};
    try {
      status = machine::RunPowerOnLoop(machine, fdu::FieldDiagnostics);
    } catch (const std::exception& e) {
      said.push_back(e.what());
      failed = true;
    }
    running = nullptr;
    shown = {};
    for (const std::string& m : host.messages()) said.push_back(m);
    for (std::string& m : machine.TakeMessages()) said.push_back(std::move(m));
    state_lost = machine.state_lost();
  }
  // The verdict line as the terminal and the window end with it, and what
  // the verdict screen said of the record.
  if (hunt_run) {
    std::string end = hunt_run->EndLine();
    if (!end.empty() && end.back() == '\n') end.pop_back();
    said.push_back(std::move(end));
    if (!page_hunt->note().empty()) said.push_back(page_hunt->note());
  }
  // However the run ended; a hunt's verdict and faults only once answered.
  const bool report_written = report.Write(hunt ? &*hunt : nullptr);
  TakeLines(report_said.str(), options.state_dir, said);
  // The machine has written what it keeps as it went off.
  port.SaveStateIfChanged();
  // A record that could not be written fails the run, as natively; a
  // report that could not be written fails a run that went well.
  int exit_status = frontend::InteractiveExitStatus(
      {status, failed, state_lost || (hunt_run && hunt_run->record_lost()), 0});
  if (!report_written && exit_status == 0) exit_status = kFailure;
  Off(exit_status, said, report_written ? kReportName : "");
  return exit_status;
}

// A key script run headless in the page, as `fdu --headless --script` runs
// it: the same snapshots, and the wall time the run took.
int RunScript(const PageOptions& page) {
  const machine::Profile profile = LoadProfile(page);
  const std::string path = std::string(kScriptDirectory) + "/" + page.script + ".keys";
  std::string reason;
  std::optional<std::string> text =
      machine::ReadRegularFile(path, kMaxScriptBytes, "key script", reason);
  if (!text) throw std::runtime_error(path + ": cannot read the key script: " + reason);
  std::vector<frontend::Directive> script = frontend::ParseScript(*text, path);
  machine::TempDirectory state;
  machine::MachineOptions options;
  options.pacing = machine::Pacing::kVirtual;
  options.state_dir = state.path();
  options.state_removed_at_end = true;
  std::ostringstream out;
  std::ostringstream messages;
  const double start = emscripten_get_now();
  const int status = frontend::RunHeadless(profile, options, std::move(script),
                                           fdu::FieldDiagnostics, out, false, {}, messages);
  const double wall_ms = emscripten_get_now() - start;
  fdu_page_script_done(status, out.str().c_str(), messages.str().c_str(), wall_ms);
  return status;
}

}  // namespace

extern "C" {

// The screen's 25 rows as text, code page 437 as UTF-8 as in snapshots, one
// line each; empty while the machine is off. For the page's tests.
EMSCRIPTEN_KEEPALIVE const char* fdu_web_screen_text() {
  static std::string text;
  text.clear();
  if (running == nullptr) return text.c_str();
  const machine::ScreenView screen = running->Screen();
  for (int row = 0; row < screen.rows; ++row) {
    text += frontend::ScreenRowText(screen, row);
    text += '\n';
  }
  return text.c_str();
}

// The 25 rows of the picture as the page shows it, read back by the font:
// the host menu and the hunt's dialogue over the machine's screen, which
// fdu_web_screen_text never holds. Cells on the 80-column grid the host
// draws on; U+FFFD for one that is no character (the cursor over a
// letter). Empty while off or before the first picture. For the tests.
EMSCRIPTEN_KEEPALIVE const char* fdu_web_shown_text() {
  static std::string text;
  text.clear();
  if (shown.host == nullptr) return text.c_str();
  text = shown.reader->Read(shown.host->picture());
  return text.c_str();
}

// The USB usage of a key the browser names by its KeyboardEvent.code; 0 for
// a key the machine's keyboards do not have.
EMSCRIPTEN_KEEPALIVE int fdu_web_key_usage(const char* code) {
  return frontend::UsageForBrowserCode(code == nullptr ? "" : code);
}

// The attribute bytes of the screen's cells, two hex digits a cell, one row
// a line, as snapshots with attributes give them; empty while off.
EMSCRIPTEN_KEEPALIVE const char* fdu_web_screen_attributes() {
  static std::string text;
  text.clear();
  if (running == nullptr) return text.c_str();
  const machine::ScreenView screen = running->Screen();
  constexpr char kHex[] = "0123456789ABCDEF";
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      const size_t at = (static_cast<size_t>(row) * static_cast<size_t>(screen.columns) +
                         static_cast<size_t>(column)) * 2 + 1;
      const uint8_t attribute = screen.cells ? screen.cells[at] : 0;
      text += kHex[attribute >> 4];
      text += kHex[attribute & 15];
    }
    text += '\n';
  }
  return text.c_str();
}

// The machine's virtual time in seconds since power-on; -1 while off.
EMSCRIPTEN_KEEPALIVE double fdu_web_virtual_seconds() {
  if (running == nullptr) return -1;
  return static_cast<double>(running->Now()) / static_cast<double>(machine::kSecond);
}

// The shipped profiles for the page's chooser: "heading<TAB>name<TAB>what
// it is" a line, in the groups --list-profiles shows them in.
EMSCRIPTEN_KEEPALIVE const char* fdu_web_profiles() {
  static std::string text;
  const machine::Profile built_in = machine::DefaultProfile();
  const std::vector<app::ListedProfile> listed = app::CollectProfiles(
      {kProfileDirectory},
      {built_in.name, app::ProfileDescription(machine::DefaultProfileText())});
  text.clear();
  std::vector<bool> placed(listed.size(), false);
  auto add = [&](std::string_view heading, size_t i) {
    text += std::string(heading) + "\t" + listed[i].name + "\t" + listed[i].description + "\n";
    placed[i] = true;
  };
  for (const app::ProfileGroup& group : app::ShippedProfileGroups()) {
    for (std::string_view name : group.names) {
      for (size_t i = 0; i < listed.size(); ++i) {
        if (!placed[i] && listed[i].name == name) add(group.heading, i);
      }
    }
  }
  for (size_t i = 0; i < listed.size(); ++i) {
    if (!placed[i]) add(app::kOtherProfilesHeading, i);
  }
  return text.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
  // The usual mask of a shell: the C library here starts with 0777, which
  // would leave a file made with the mask (a hunt's record) unreadable,
  // also to the page's own download.
  ::umask(022);
  std::string error;
  std::optional<PageOptions> page = ParseArguments(argc, argv, error);
  if (!page) {
    Off(kFailure, {error});
    return kFailure;
  }
  try {
    if (!page->script.empty()) return RunScript(*page);
    return RunPage(*page);
  } catch (const hunt::DrawError& e) {
    Off(kFailure, {e.what()});
    return kFailure;
  } catch (const std::exception& e) {
    // A profile that cannot be read, a state that cannot be set up, fonts
    // missing from the page's files: said on the page, nothing run.
    Off(kFailure, {e.what()});
    return kFailure;
  }
}
