// Curses on the process's terminal for as long as the object lives, and the
// terminal put back exactly as it was found however the run ends.
#pragma once

#include <termios.h>

#include <string>

#include "frontend/common/signal_watch.h"

struct screen;

namespace frontend {

class TerminalSession {
 public:
  explicit TerminalSession(SignalWatch& signals);
  ~TerminalSession() { Restore(); }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  bool ok() const { return screen_ != nullptr; }
  // The terminal answered for the keyboard enhancement and has it on: every
  // key comes as an escape sequence, press and release (curses passes the
  // sequences through untranslated).
  bool enhanced_keys() const { return enhanced_; }
  // Why curses could not start, when !ok().
  const std::string& error() const { return error_; }

  // Leaves curses and puts the saved terminal modes back; safe to call twice.
  void Restore();

 private:
  SignalWatch& signals_;
  struct screen* screen_ = nullptr;
  termios saved_{};
  bool have_saved_ = false;
  bool enhanced_ = false;
  std::string error_;
};

}  // namespace frontend
