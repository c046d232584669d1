#include "frontend/terminal/run_terminal.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "frontend/common/cp437.h"
#include "frontend/common/cp437_wide.h"
#include "frontend/common/exit_status.h"
#include "frontend/terminal/ascii_glyph.h"
#include "frontend/terminal/curses_include.h"
#include "frontend/terminal/curses_port.h"
#include "frontend/terminal/key_map.h"
#include "frontend/common/signal_watch.h"
#include "frontend/terminal/terminal_host.h"
#include "frontend/terminal/terminal_session.h"
#include "machine/system/power_on_loop.h"

namespace frontend {

namespace {

constexpr int kFailure = 2;

// Until a key: what went wrong with the kept state is read before the
// machine starts, not found in the scrollback after it has ended.
void ShowBeforeStart(CursesPort& port, const std::vector<std::string>& messages) {
  std::vector<std::wstring> paragraphs;
  for (const std::string& message : messages) paragraphs.push_back(Utf8ToWide("fdu: " + message));
  paragraphs.emplace_back();
  paragraphs.push_back(L"Press a key to start the machine.");
  port.ShowText(paragraphs);
  for (;;) {
    port.WaitReadable(-1);
    if (port.StopRequested()) return;
    bool key = false;
    for (const TermInput& input : port.ReadAvailable()) {
      if (input.key_code && input.value == KEY_RESIZE) continue;
      key = true;
    }
    if (key) break;
    port.ShowText(paragraphs);  // a new size: wrapped anew
  }
  port.Resized();
}

// The screen the program left, as DOS leaves it: its text stays in the
// terminal after the full-screen mode has gone (the wrong-model refusal,
// for one). Blank rows at the end are left out.
void PrintLastScreen(const machine::ScreenView& screen, bool utf8) {
  if (screen.cells == nullptr) return;
  std::vector<std::string> rows;
  for (int r = 0; r < screen.rows; ++r) {
    std::string row;
    size_t kept = 0;
    for (int c = 0; c < screen.columns; ++c) {
      uint8_t character = screen.cells[2 * (r * screen.columns + c)];
      if (utf8) {
        row += Cp437ToUtf8(character);
      } else {
        wchar_t ascii = WideToAscii(Cp437ToWide(character));
        row += static_cast<char>(ascii);
      }
      if (character != ' ' && character != 0 && character != 0xFF) kept = row.size();
    }
    row.resize(kept);
    rows.push_back(std::move(row));
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  for (const std::string& row : rows) std::printf("%s\n", row.c_str());
  std::fflush(stdout);
}

}  // namespace

int RunTerminal(const machine::Profile& profile, machine::MachineOptions options,
                std::function<void(platform::Platform&)> program, HostHunt* hunt) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs(
        "fdu: standard input and output must be a terminal; use --headless --script FILE for "
        "scripted runs\n",
        stderr);
    return kFailure;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || term[0] == '\0' || std::strcmp(term, "dumb") == 0) {
    std::fprintf(stderr,
                 "fdu: this terminal (TERM=%s) cannot place text on the screen; run fdu in a "
                 "full-screen terminal such as xterm, or use --headless --script FILE\n",
                 term == nullptr ? "" : term);
    return kFailure;
  }
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  SignalWatch signals;
  TerminalSession session(signals);
  if (!session.ok()) {
    std::fprintf(stderr, "fdu: %s\n", session.error().c_str());
    return kFailure;
  }
  // Turbo is the host menu's to switch both ways; the machine starts with
  // it on under turbo pacing.
  bool turbo = options.pacing == machine::Pacing::kTurbo;

  KeyDecoder decoder(profile.keyboard != machine::KeyboardType::kAt84);
  RegisterTerminalKeys(decoder);
  CursesPort port(signals);
  TerminalHost host(port, std::move(decoder), turbo, session.enhanced_keys());
  host.SetHunt(hunt);

  int status = 1;
  std::string failure;
  std::vector<std::string> before;      // said before the machine started
  std::vector<std::string> after;       // what came later, said again at the end
  bool state_lost = false;
  machine::ScreenView last_screen;
  std::vector<uint8_t> last_cells;
  try {
    machine::Machine machine(profile, options, &host);
    before = machine.TakeMessages();
    if (!before.empty()) ShowBeforeStart(port, before);
    if (!port.StopRequested()) status = machine::RunPowerOnLoop(machine, program);
    after = host.messages();
    for (std::string& message : machine.TakeMessages()) after.push_back(std::move(message));
    state_lost = machine.state_lost();
    last_screen = machine.Screen();
    if (last_screen.cells != nullptr) {
      last_cells.assign(last_screen.cells,
                        last_screen.cells + 2 * last_screen.rows * last_screen.columns);
      last_screen.cells = last_cells.data();
    }
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "the run stopped on an unknown error";
  }
  session.Restore();
  // A machine switched off from the host side leaves no message behind; a
  // program that ended may have (and a cleared screen prints nothing).
  if (failure.empty() && !host.powered_off()) PrintLastScreen(last_screen, utf8);
  for (const std::string& message : before) std::fprintf(stderr, "fdu: %s\n", message.c_str());
  for (const std::string& message : after) std::fprintf(stderr, "fdu: %s\n", message.c_str());
  if (!failure.empty()) std::fprintf(stderr, "fdu: %s\n", failure.c_str());
  return InteractiveExitStatus({status, !failure.empty(), state_lost, port.stop_signal()});
}

}  // namespace frontend
