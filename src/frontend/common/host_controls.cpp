/*
 * Routes a pressed key to whichever of the hunt's dialogue, the key name entry or the menu is
 * active, in that order, and otherwise leaves it to the machine. Press only reports a menu choice;
 * the host passes it to Carry, which opens the dialogue, starts the entry or works a switch.
 * Prompts, errors and messages share one notice, so the latest replaces the one before and
 * restarts its time.
 */
#include "frontend/common/host_controls.h"

#include <utility>

#include "frontend/common/cp437_wide.h"
#include "frontend/common/host_action.h"

namespace frontend {

// wall_ is declared before pacing_, so it copies the clock before the parameter is moved from;
// reversing the members would break that.
HostControls::HostControls(WallPacing::WallClock wall, WallPacing::Sleep sleep, bool turbo,
                           std::span<const HostMenuItem> own_items)
    : wall_(wall), pacing_(std::move(wall), std::move(sleep), turbo), turbo_(turbo), menu_(own_items) {}

HostControls::Pressed HostControls::Press(machine::HostContext& machine, const KeyCombo& typed,
                                          const KeyCombo& plain) {
  Pressed pressed;
  pressed.host = true;
  if (hunt_.open()) {
    hunt_.Press(typed, machine.Now());
  } else if (entry_.active()) {
    pressed.keys_sent = TypeKeyName(machine, typed);
  } else if (menu_.open()) {
    pressed.chosen = menu_.Press(plain);
  } else {
    // A notice has been seen once the user types on after a while.
    if (wall_() - notice_since_ >= kNoticeMinimum) notice_.clear();
    pressed.host = false;
  }
  return pressed;
}

void HostControls::PressHostKey() {
  entry_.Stop();
  // The qualifier is needed: the member of the same name hides the free function.
  frontend::PressHostKey(menu_, hunt_);
}

bool HostControls::TypeKeyName(machine::HostContext& machine, const KeyCombo& key) {
  std::vector<KeyEvent> events;
  switch (entry_.Type(key, events)) {
    case KeyNameEntry::Outcome::kCancelled:
      notice_.clear();
      return false;
    case KeyNameEntry::Outcome::kUnknown:
      ShowNotice(entry_.UnknownText());
      return false;
    case KeyNameEntry::Outcome::kSend:
      notice_.clear();
      GiveKeyEvents(machine, events);
      return true;
    case KeyNameEntry::Outcome::kTyping:
      break;
  }
  ShowNotice(entry_.PromptText());
  return false;
}

bool HostControls::Carry(machine::HostContext& machine, HostAction action) {
  if (action == HostAction::kNameFault || action == HostAction::kShowVerdict) {
    hunt_.Open();
    return false;
  }
  if (action == HostAction::kSendKey) {
    // Every key the host reports reaches the machine as itself; the name
    // is for the keys it cannot report (the 102nd key, say).
    entry_.Start();
    ShowNotice(entry_.PromptText());
    return false;
  }
  const bool carried = CarryHostAction(machine, action, turbo_, powered_off_);
  // This must follow CarryHostAction, which flips turbo_; before it, the pacing would get the old
  // setting.
  if (action == HostAction::kTurbo) pacing_.SetTurbo(turbo_, machine.Now());
  return carried;
}

void HostControls::PowerOff(machine::HostContext& machine) {
  // Carry sets powered_off_ too, so after a menu's power off no second request is made here.
  if (!powered_off_) machine.RequestPowerOff();
  powered_off_ = true;
}

void HostControls::ShowNotice(std::wstring text) {
  notice_ = std::move(text);
  notice_since_ = wall_();
}

void HostControls::Say(std::string message) {
  ShowNotice(Utf8ToWide(message));
  messages_.push_back(std::move(message));
}

void HostControls::TakeMessages(machine::HostContext& machine) {
  // Of several messages taken at once only the last stays on the notice row, but messages_ keeps
  // them all.
  for (std::string& message : machine.TakeMessages()) Say(std::move(message));
}

}  // namespace frontend
