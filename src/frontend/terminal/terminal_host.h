// The machine's host in an interactive terminal: keys from the terminal go
// to the keyboard, the screen goes to the terminal, and waiting for a key
// blocks on the terminal so an idle program costs no processor time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/common/controlled_host.h"
#include "frontend/terminal/enhanced_keys.h"
#include "frontend/terminal/key_map.h"
#include "frontend/terminal/shown_screen.h"
#include "frontend/terminal/status_line.h"
#include "frontend/terminal/terminal_port.h"
#include "machine/host/host.h"

namespace frontend {

class TerminalHost : public ControlledHost {
 public:

  // Shown where the terminal reports keys only as they are pressed: on the
  // status row this long from the first picture, long enough to be read,
  // then the row's facts again; in the host menu always.
  static constexpr std::wstring_view kNoModifiersNotice = frontend::kNoModifiersNotice;
  static constexpr int64_t kKeysNoticeTime = 10'000'000'000;

  // `turbo`: the machine starts with busy work unpaced. `enhanced`: the
  // terminal reports every key's press and release (the keyboard
  // enhancement is on), else keys come as presses with their modifiers.
  TerminalHost(TerminalPort& port, KeyDecoder decoder, bool turbo, bool enhanced = false);
  void Poll(machine::HostContext& machine, machine::Nanos now) override;
  void Bell() override { port_.Beep(); }

 private:
  struct Handled {
    bool anything = false;    // the terminal sent something
    bool by_machine = false;  // a key or a host request went to the machine: a wait ends
  };
  machine::Nanos WaitForInput(machine::HostContext& machine, machine::Nanos now,
                               machine::Nanos deadline) override;
  // Reads and hands on what the terminal sent.
  Handled HandleInput(machine::HostContext& machine);
  Handled ReadInput(machine::HostContext& machine);
  // Something went to the machine since the last picture, and the machine's
  // screen has changed: its answer is drawn now, whatever the drawing rate.
  bool AnswerOnScreen(machine::HostContext& machine) const;
  // The enhanced terminal's events; true when one went to the machine.
  bool HandleEnhanced(machine::HostContext& machine, const std::vector<TermInput>& inputs);
  // A key pressed while the host menu, its dialogue or a PC key's name is
  // open: whether the machine got anything. Nothing when the key is the
  // machine's own.
  std::optional<bool> ForHost(machine::HostContext& machine, const KeyCombo& key);
  // The terminal is too small: waits, the machine standing still, until it
  // is large enough again or the program is asked to stop.
  void Pause(machine::HostContext& machine, machine::Nanos now);
  void Draw(machine::HostContext& machine);
  // The status row still says kNoModifiersNotice, whose time is up.
  bool KeysNoticeOver();

  TerminalPort& port_;
  KeyDecoder decoder_;
  bool enhanced_;
  EnhancedKeyDecoder enhanced_decoder_;
  int64_t keys_notice_until_ = -1;  // wall time; set at the first picture
  bool keys_notice_drawn_ = false;  // the last picture had it on the status row
  int64_t last_input_check_ = INT64_MIN / 2;
  int64_t last_draw_ = INT64_MIN / 2;
  ShownScreen shown_;            // the machine's screen at the last picture
  bool answer_pending_ = false;  // input went to the machine; no change shown since
};

}  // namespace frontend
