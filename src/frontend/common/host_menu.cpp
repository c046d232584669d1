#include "frontend/common/host_menu.h"

#include <array>

namespace frontend {

namespace {

constexpr std::array<HostMenuItem, 8> kItems = {{
    {L"Power off", HostAction::kPowerOff},
    {L"Reset", HostAction::kReset},
    {L"Pushbutton 1", HostAction::kButton1},
    {L"Pushbutton 2", HostAction::kButton2},
    {L"Pushbutton 3", HostAction::kButton3},
    {L"Speed switch", HostAction::kSpeedSwitch},
    {L"Turbo on/off", HostAction::kTurbo},
    {L"Send a PC key", HostAction::kSendKey},
}};

// Both the grey keys and the keypad keys, whichever keyboard the machine has.
bool IsKey(machine::KeyId key, machine::KeyId grey, machine::KeyId keypad) {
  return key == grey || key == keypad;
}

}  // namespace

std::span<const HostMenuItem> HostMenu::Items() { return kItems; }

HostMenu::HostMenu(std::span<const HostMenuItem> extra) : items_(kItems.begin(), kItems.end()) {
  items_.insert(items_.end(), extra.begin(), extra.end());
}

void HostMenu::Open() {
  open_ = true;
  selected_ = 0;
}

HostAction HostMenu::Press(const KeyCombo& key) {
  if (!open_) return HostAction::kNone;
  const int count = static_cast<int>(items_.size());
  HostAction action = HostAction::kNone;
  if (key.key == 0x01) {  // Esc
    action = HostAction::kClose;
  } else if (IsKey(key.key, 0xE048, 0x48)) {
    selected_ = (selected_ + count - 1) % count;
  } else if (IsKey(key.key, 0xE050, 0x50)) {
    selected_ = (selected_ + 1) % count;
  } else if (IsKey(key.key, 0xE01C, 0x1C)) {
    action = items_[static_cast<size_t>(selected_)].action;
  } else if (key.key >= 0x02 && key.key < 0x02 + count && key.modifiers.empty()) {
    action = items_[static_cast<size_t>(key.key - 0x02)].action;  // the digits 1..9, then 0
  }
  if (action != HostAction::kNone) open_ = false;
  return action;
}

}  // namespace frontend
