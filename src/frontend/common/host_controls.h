// What the terminal and the window hold alike behind the machine's screen:
// the host menu, the name of a PC key being typed, the hunt's dialogue, the
// notice on the status row, the turbo switch and the pacing that follows
// it, and the machine's messages. Each host reads its own input and draws
// its own picture; what a key or a menu choice does here is the same in
// both.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frontend/common/host_hunt.h"
#include "frontend/common/host_menu.h"
#include "frontend/common/hunt_dialog.h"
#include "frontend/common/key_events.h"
#include "frontend/common/key_name_entry.h"
#include "frontend/common/wall_pacing.h"
#include "machine/host/host.h"

namespace frontend {

class HostControls {
 public:
  // A busy program looks for input this often, in wall time...
  static constexpr int64_t kInputInterval = 10'000'000;
  // ...and its screen is shown at most this often.
  static constexpr int64_t kDrawInterval = 16'000'000;
  // A message stays at least this long, so a key already on its way does
  // not take it away unseen; then until the next key.
  static constexpr int64_t kNoticeMinimum = 5'000'000'000;

  // `turbo`: the machine starts with busy work unpaced. `own_items`: the
  // host's own menu items, after those of every host.
  HostControls(WallPacing::WallClock wall, WallPacing::Sleep sleep, bool turbo,
               std::span<const HostMenuItem> own_items = {});

  // What became of a key pressed.
  struct Pressed {
    bool host = false;       // the dialogue, the name being typed or the menu took it
    bool keys_sent = false;  // a typed name went to the machine as keys
    HostAction chosen = HostAction::kNone;  // the menu's choice, for the host to carry out
  };
  // A key pressed while the hunt's dialogue, "Send a PC key" or the host
  // menu is open is theirs: the dialogue and the name take `typed` (as the
  // host's keys typed it, Shift and all), the menu `plain`. Otherwise it is
  // the machine's, and a notice shown long enough has been seen.
  Pressed Press(machine::HostContext& machine, const KeyCombo& typed, const KeyCombo& plain);
  // The host key: a name being typed is given up, then the dialogue or the
  // menu closes, or the menu opens.
  void PressHostKey();
  // A menu choice every host carries out alike; true when the machine was
  // given something. The hunt's items open its dialogue, "Send a PC key"
  // starts the name, the rest are the switches and buttons.
  bool Carry(machine::HostContext& machine, HostAction action);
  // Switches the machine off, which keeps its CMOS and disk images; asking
  // once is enough.
  void PowerOff(machine::HostContext& machine);

  void ShowNotice(std::wstring text);
  // A message of the machine's or the host's: shown, and kept to be said
  // again once the run is over.
  void Say(std::string message);
  // The machine's new messages, said.
  void TakeMessages(machine::HostContext& machine);

  void SetHunt(HostHunt* hunt) { hunt_.SetHunt(hunt); }
  const HostMenu& menu() const { return menu_; }
  const HuntDialog& hunt() const { return hunt_; }
  WallPacing& pacing() { return pacing_; }
  bool turbo() const { return turbo_; }
  // The machine was switched off from the host rather than left by its
  // program.
  bool powered_off() const { return powered_off_; }
  const std::wstring& notice() const { return notice_; }
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  // A key while the name of a PC key is typed; true when keys went out.
  bool TypeKeyName(machine::HostContext& machine, const KeyCombo& key);

  WallPacing::WallClock wall_;
  WallPacing pacing_;
  bool turbo_;
  HostMenu menu_;
  KeyNameEntry entry_;  // "Send a PC key": the name being typed
  HuntDialog hunt_;     // "Name the fault" and the verdict
  bool powered_off_ = false;
  std::wstring notice_;
  int64_t notice_since_ = 0;
  std::vector<std::string> messages_;
};

}  // namespace frontend
