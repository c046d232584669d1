// SIGTERM, SIGHUP and SIGINT from outside: noted, so the machine can be
// switched off in good order (CMOS and disk images kept) and the terminal
// put back. A second signal while that is under way puts the terminal back
// at once and ends the process.
#pragma once

#include <termios.h>

#include <csignal>
#include <string>

namespace frontend {

class SignalWatch {
 public:
  SignalWatch();   // installs the handlers
  ~SignalWatch();  // puts the previous handlers back
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Readable once a signal has come: a wait on the terminal wakes up.
  int fd() const { return pipe_[0]; }
  // The signal that came first, 0 when none has.
  int signal_number() const;
  // Empties the pipe, so waits block again.
  void Drain();

  // What a second signal does before it ends the process: the terminal's
  // saved modes, and the bytes that leave the full-screen mode.
  void SetEmergencyRestore(const termios& modes, const std::string& reset);
  void ClearEmergencyRestore();

 private:
  int pipe_[2] = {-1, -1};
  struct ::sigaction previous_[3] = {};
};

}  // namespace frontend
