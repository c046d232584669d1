#include "frontend/terminal/terminal_session.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "frontend/terminal/curses_include.h"
#include "frontend/terminal/enhanced_keys.h"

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

// How long a terminal may take to answer the query; every terminal answers
// its device attributes part at once, so this is reached only on a line
// that drops the answer.
constexpr int kQueryTimeoutMs = 300;
constexpr size_t kMaxAnswer = 256;

void WriteAll(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Asks the terminal whether it has the keyboard enhancement, in raw mode
// before curses starts, so the answer is not taken for keys.
bool TerminalHasEnhancement(const termios& saved) {
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
  WriteAll(EnhancementQuery());
  std::string answer;
  QueryAnswer result = QueryAnswer::kIncomplete;
  while (result == QueryAnswer::kIncomplete && answer.size() < kMaxAnswer) {
    pollfd fd = {STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, kQueryTimeoutMs) <= 0) break;
    char buffer[64];
    ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    answer.append(buffer, static_cast<size_t>(n));
    result = ReadQueryAnswer(answer);
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return result == QueryAnswer::kSupported;
}

}  // namespace

TerminalSession::TerminalSession(SignalWatch& signals) : signals_(signals) {
  have_saved_ = tcgetattr(STDIN_FILENO, &saved_) == 0;
  const bool has_enhancement = have_saved_ && TerminalHasEnhancement(saved_);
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
  if (has_enhancement) {
    // The key sequences are decoded by the enhanced decoder, not curses.
    keypad(stdscr, FALSE);
    WriteAll(EnhancementOn());
    enhanced_ = true;
  }
  if (have_saved_) {
    // A second signal puts the terminal's keyboard mode back too.
    signals_.SetEmergencyRestore(saved_, (enhanced_ ? EnhancementOff() : std::string()) +
                                             Capability("rmcup") + Capability("sgr0") +
                                             Capability("cnorm"));
  }
}

void TerminalSession::Restore() {
  if (screen_ == nullptr) return;
  signals_.ClearEmergencyRestore();
  if (enhanced_) {
    std::fflush(stdout);
    WriteAll(EnhancementOff());
    enhanced_ = false;
  }
  curs_set(1);
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
  std::fflush(stdout);
  if (have_saved_) tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_);
}

}  // namespace frontend
