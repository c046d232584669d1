/*
 * Builds the menu's list from fixed tables and the host's own items, and turns key presses into a
 * moved selection or an action. Open fixes the hunt's item and gathers the list, so a change in
 * the hunt shows only at the next opening. Press works on that gathered list and closes the menu
 * with the action it returns, which the caller must carry out.
 */
#include "frontend/common/host_menu.h"

#include <algorithm>
#include <array>

#include "frontend/common/key_names.h"

namespace frontend {

namespace {

// The order here fixes the digits: the item at index 0 is chosen by 1, and the eighth by 8.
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

// The same items and the hunt's own last, so that its digit is the one
// after theirs.
constexpr std::array<HostMenuItem, kItems.size() + 1> WithHuntItem(HostMenuItem hunt) {
  std::array<HostMenuItem, kItems.size() + 1> items{};
  for (size_t i = 0; i < kItems.size(); ++i) items[i] = kItems[i];
  items[kItems.size()] = hunt;
  return items;
}
// These tables last as long as the program, so the spans Items returns stay valid.
constexpr auto kNameFaultItems = WithHuntItem({L"Name the fault", HostAction::kNameFault});
constexpr auto kShowVerdictItems = WithHuntItem({L"Show the verdict", HostAction::kShowVerdict});

// Both the grey keys and the keypad keys, whichever keyboard the machine has.
bool IsKey(machine::KeyId key, machine::KeyId grey, machine::KeyId keypad) {
  return key == grey || key == keypad;
}

bool IsShift(machine::KeyId key) { return key == 0x2A || key == 0x36; }

}  // namespace

std::wstring MenuRowText(const HostMenuItem& item, size_t index) {
  std::wstring key = L" ";
  if (item.letter != 0) {
    key = std::wstring(1, static_cast<wchar_t>(item.letter));
  } else if (index < 9) {
    // Index 7 gives "8"; from index 9 on the blank stays, since no single digit is left.
    key = std::to_wstring(index + 1);
  }
  return key + L"  " + std::wstring(item.label);
}

std::span<const HostMenuItem> HostMenu::Items(HuntItem hunt) {
  switch (hunt) {
    case HuntItem::kNone: break;
    case HuntItem::kNameFault: return kNameFaultItems;
    case HuntItem::kShowVerdict: return kShowVerdictItems;
  }
  return kItems;
}

// The items are copied but their labels are views, so the label text must outlive the menu.
HostMenu::HostMenu(std::span<const HostMenuItem> extra) : extra_(extra.begin(), extra.end()) {
  Gather();
}

void HostMenu::Open(HuntItem hunt) {
  open_ = true;
  selected_ = 0;
  hunt_ = hunt;
  Gather();
}

void HostMenu::Gather() {
  const std::span<const HostMenuItem> common = Items(hunt_);
  items_.assign(common.begin(), common.end());
  items_.insert(items_.end(), extra_.begin(), extra_.end());
}

HostAction HostMenu::Press(const KeyCombo& key) {
  if (!open_) return HostAction::kNone;
  const int count = static_cast<int>(items_.size());
  HostAction action = HostAction::kNone;
  if (key.key == 0x01) {  // Esc
    action = HostAction::kClose;
  } else if (IsKey(key.key, 0xE048, 0x48)) {
    // Adding count before subtracting keeps the remainder from going negative: with 8 items, Up
    // from 0 gives 7.
    selected_ = (selected_ + count - 1) % count;
  } else if (IsKey(key.key, 0xE050, 0x50)) {
    selected_ = (selected_ + 1) % count;
  } else if (IsKey(key.key, 0xE01C, 0x1C)) {
    action = items_[static_cast<size_t>(selected_)].action;
  } else if (key.key >= 0x02 && key.key <= 0x0A && key.modifiers.empty()) {
    // The digits 1..9: an item's place, never a host's lettered item.
    const size_t index = static_cast<size_t>(key.key - 0x02);
    // Without a hunt, index 8 may be a host's lettered item, and the letter test keeps 9 from
    // choosing it.
    if (index < items_.size() && items_[index].letter == 0) action = items_[index].action;
  } else if (std::all_of(key.modifiers.begin(), key.modifiers.end(), IsShift)) {
    // Plain letters get here too, as a test of all modifiers passes when there are none. If two
    // items share a letter, the later one wins.
    for (const HostMenuItem& item : extra_) {
      if (item.letter != 0 && KeyByName(std::string(1, item.letter)) == key.key) action = item.action;
    }
  }
  if (action != HostAction::kNone) open_ = false;
  return action;
}

}  // namespace frontend
