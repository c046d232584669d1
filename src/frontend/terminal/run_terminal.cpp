#include "frontend/terminal/run_terminal.h"

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "frontend/terminal/curses_port.h"
#include "frontend/terminal/key_map.h"
#include "frontend/terminal/signal_watch.h"
#include "frontend/terminal/terminal_host.h"
#include "frontend/terminal/terminal_session.h"
#include "machine/run.h"

namespace frontend {

int RunTerminal(const machine::Profile& profile, machine::MachineOptions options,
                std::function<void(platform::Platform&)> program) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs(
        "fdu: standard input and output must be a terminal; use --headless --script FILE for "
        "scripted runs\n",
        stderr);
    return 2;
  }
  std::setlocale(LC_ALL, "");
  SignalWatch signals;
  TerminalSession session(signals);
  if (!session.ok()) {
    std::fprintf(stderr, "fdu: %s\n", session.error().c_str());
    return 2;
  }
  // Turbo is the host menu's to switch both ways; the machine starts with
  // it on under turbo pacing.
  bool turbo = options.pacing == machine::Pacing::kTurbo;

  KeyDecoder decoder(profile.keyboard != machine::KeyboardType::kAt84);
  RegisterTerminalKeys(decoder);
  CursesPort port(signals);
  TerminalHost host(port, std::move(decoder), turbo);

  int status = 1;
  std::string failure;
  std::vector<std::string> messages;  // about the kept state, shown once the terminal is back
  try {
    machine::Machine machine(profile, options, &host);
    status = machine::RunProgram(machine, program);
    messages = machine.TakeMessages();
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "the run stopped on an unknown error";
  }
  session.Restore();
  for (const std::string& message : messages) std::fprintf(stderr, "fdu: %s\n", message.c_str());
  if (!failure.empty()) std::fprintf(stderr, "fdu: %s\n", failure.c_str());
  if (int signal = port.stop_signal(); signal != 0) return 128 + signal;
  return status;
}

}  // namespace frontend
