/*
 * Turns SIGTERM, SIGHUP and SIGINT into a number to poll and a byte in a pipe that can wake a
 * waiting loop. The constructor prepares the pipe before installing the handler, and the
 * destructor puts the old handlers back before closing it. A second signal exits at once, first
 * restoring the terminal if SetEmergencyRestore has supplied the means.
 */
#include "frontend/common/signal_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace frontend {

namespace {

constexpr int kSignals[3] = {SIGTERM, SIGHUP, SIGINT};

// A signal handler can reach only what is global; these belong to the one
// SignalWatch a process has.
volatile sig_atomic_t g_signal = 0;
int g_wake_fd = -1;
volatile sig_atomic_t g_emergency_ready = 0;
termios g_modes;
char g_reset[256];
size_t g_reset_length = 0;

void OnSignal(int number) {
  int saved_errno = errno;
  if (g_signal != 0) {
    // The orderly way out did not finish: only async-signal-safe calls here.
    if (g_emergency_ready) {
      tcsetattr(STDIN_FILENO, TCSANOW, &g_modes);
      ssize_t ignored = write(STDOUT_FILENO, g_reset, g_reset_length);
      (void)ignored;
    }
    // The shell's convention for death by signal: SIGTERM, 15, gives 143.
    _exit(128 + number);
  }
  g_signal = number;
  if (g_wake_fd >= 0) {
    char byte = 1;
    ssize_t ignored = write(g_wake_fd, &byte, 1);
    (void)ignored;
  }
  // The interrupted code may be about to read errno, which write can change.
  errno = saved_errno;
}

}  // namespace

SignalWatch::SignalWatch() {
  g_signal = 0;
  if (pipe(pipe_) == 0) {
    for (int fd : pipe_) {
      // Non-blocking, so a full pipe cannot hang the handler and Drain stops once the pipe is
      // empty.
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    g_wake_fd = pipe_[1];
  }
  struct ::sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

SignalWatch::~SignalWatch() {
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  g_emergency_ready = 0;
  g_wake_fd = -1;
  for (int fd : pipe_) {
    if (fd >= 0) close(fd);
  }
}

int SignalWatch::signal_number() const { return g_signal; }

void SignalWatch::Drain() {
  char buffer[64];
  while (pipe_[0] >= 0 && read(pipe_[0], buffer, sizeof buffer) > 0) {
  }
}

void SignalWatch::SetEmergencyRestore(const termios& modes, const std::string& reset) {
  // The flag is down during the copy and goes up last, as OnSignal uses these values only when it
  // is set.
  g_emergency_ready = 0;
  g_modes = modes;
  g_reset_length = std::min(reset.size(), sizeof g_reset);
  std::memcpy(g_reset, reset.data(), g_reset_length);
  g_emergency_ready = 1;
}

void SignalWatch::ClearEmergencyRestore() { g_emergency_ready = 0; }

}  // namespace frontend
