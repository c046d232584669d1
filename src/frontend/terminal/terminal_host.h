// The machine's host in an interactive terminal: keys from the terminal go
// to the keyboard, the screen goes to the terminal, and waiting for a key
// blocks on the terminal so an idle program costs no processor time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/terminal/host_menu.h"
#include "frontend/terminal/key_map.h"
#include "frontend/terminal/terminal_port.h"
#include "machine/host.h"

namespace frontend {

class TerminalHost : public machine::Host {
 public:
  // A busy program looks for input this often, in wall time...
  static constexpr int64_t kInputInterval = 10'000'000;
  // ...and its screen is sent to the terminal at most this often.
  static constexpr int64_t kDrawInterval = 16'000'000;
  // A message stays at least this long, so a key already on its way does
  // not take it away unseen; then until the next key.
  static constexpr int64_t kNoticeMinimum = 5'000'000'000;

  // `turbo`: the machine starts with busy work unpaced.
  TerminalHost(TerminalPort& port, KeyDecoder decoder, bool turbo);

  machine::Nanos WaitInput(machine::HostContext& machine, machine::Nanos now,
                           machine::Nanos deadline) override;
  void Poll(machine::HostContext& machine, machine::Nanos now) override;
  void Bell() override { port_.Beep(); }

  bool turbo() const { return turbo_; }
  // The machine's messages shown during the run, to be said again once the
  // terminal is back.
  const std::vector<std::string>& messages() const { return messages_; }
  // The machine was switched off from here (the host menu, a signal) rather
  // than left by its program.
  bool powered_off() const { return powered_off_; }

 private:
  struct Handled {
    bool anything = false;    // the terminal sent something
    bool by_machine = false;  // a key or a host request went to the machine: a wait ends
  };
  // Reads and hands on what the terminal sent.
  Handled HandleInput(machine::HostContext& machine);
  bool Carry(machine::HostContext& machine, HostAction action);
  // The terminal is too small: waits, the machine standing still, until it
  // is large enough again or the program is asked to stop.
  void Pause(machine::HostContext& machine);
  void Draw(machine::HostContext& machine);

  TerminalPort& port_;
  KeyDecoder decoder_;
  HostMenu menu_;
  bool turbo_;
  bool stop_sent_ = false;
  bool powered_off_ = false;
  std::wstring notice_;
  int64_t notice_since_ = 0;
  std::vector<std::string> messages_;
  int64_t last_input_check_ = INT64_MIN / 2;
  int64_t last_draw_ = INT64_MIN / 2;
};

}  // namespace frontend
