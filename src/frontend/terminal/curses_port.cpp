#include "frontend/terminal/curses_port.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>

#include "frontend/terminal/curses_include.h"

namespace frontend {

namespace {

// Enough for any paste; the rest is read on the next call.
constexpr int kMaxItemsPerRead = 4096;

}  // namespace

void RegisterTerminalKeys(KeyDecoder& decoder) {
  for (const ExtendedKeyName& key : decoder.ExtendedKeyNames()) {
    char* sequence = tigetstr(key.name.c_str());
    if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
    int code = key_defined(sequence);
    if (code > 0) decoder.AddExtendedKey(code, key.combo);
  }
}

int64_t CursesPort::WallNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void CursesPort::WaitReadable(int64_t timeout) {
  int milliseconds = -1;
  if (timeout >= 0) {
    int64_t rounded_up = (timeout + 999'999) / 1'000'000;
    milliseconds = rounded_up > INT_MAX ? INT_MAX : static_cast<int>(rounded_up);
  }
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
  int count = signals_.fd() >= 0 ? 2 : 1;
  // A signal (a resize among them) ends the wait early with EINTR: the
  // caller looks at what happened and waits again for the rest.
  if (poll(fds, static_cast<nfds_t>(count), milliseconds) > 0) {
    // The terminal has gone: no key can come any more.
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) hung_up_ = true;
  }
}

std::vector<TermInput> CursesPort::ReadAvailable() {
  std::vector<TermInput> items;
  for (int i = 0; i < kMaxItemsPerRead; ++i) {
    wint_t character = 0;
    int result = wget_wch(stdscr, &character);
    if (result == ERR) break;
    items.push_back({result == KEY_CODE_YES, static_cast<int>(character)});
  }
  return items;
}

void CursesPort::Resized() {
  painter_.Invalidate();
  clearok(curscr, TRUE);
}

void CursesPort::Beep() { beep(); }

bool CursesPort::TooSmall() { return ScreenPainter::CurrentFit().kind == FitKind::kTooSmall; }

bool CursesPort::StopRequested() {
  if (signals_.signal_number() != 0) {
    signals_.Drain();
    return true;
  }
  return hung_up_;
}

int CursesPort::stop_signal() const {
  if (signals_.signal_number() != 0) return signals_.signal_number();
  return hung_up_ ? SIGHUP : 0;
}

}  // namespace frontend
