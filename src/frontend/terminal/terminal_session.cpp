#include "frontend/terminal/terminal_session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "frontend/terminal/curses_include.h"

namespace frontend {

namespace {

// Escape delay: long enough for a terminal's own sequences to arrive in one
// piece, short enough that Esc on its own feels immediate.
constexpr int kEscapeDelayMs = 25;

// A terminfo string capability, empty when the terminal has none.
std::string Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return value;
}

}  // namespace

TerminalSession::TerminalSession(SignalWatch& signals) : signals_(signals) {
  have_saved_ = tcgetattr(STDIN_FILENO, &saved_) == 0;
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    const char* term = std::getenv("TERM");
    error_ = std::string("cannot use this terminal (TERM=") + (term ? term : "") +
             "); set TERM to a type the terminfo database knows";
    return;
  }
  set_term(screen_);
  // Raw: Ctrl-C, Ctrl-Z and Ctrl-S are keys of the machine, not signals or
  // flow control of the host.
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  set_escdelay(kEscapeDelayMs);
  wtimeout(stdscr, 0);
  if (have_saved_) {
    signals_.SetEmergencyRestore(saved_,
                                 Capability("rmcup") + Capability("sgr0") + Capability("cnorm"));
  }
}

void TerminalSession::Restore() {
  if (screen_ == nullptr) return;
  signals_.ClearEmergencyRestore();
  curs_set(1);
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
  std::fflush(stdout);
  if (have_saved_) tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_);
}

}  // namespace frontend
