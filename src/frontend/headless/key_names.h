// Key names of the key scripts and the make/break events they stand for.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "machine/host.h"

namespace frontend {

// A key pressed with modifiers held: the modifiers go down first, in the
// order written, and come up last, in reverse order.
struct KeyCombo {
  std::vector<machine::KeyId> modifiers;
  machine::KeyId key = 0;
  friend bool operator==(const KeyCombo&, const KeyCombo&) = default;
};

struct KeyEvent {
  machine::KeyId key = 0;
  bool down = false;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Gives the machine each make and break in turn.
void GiveKeyEvents(machine::HostContext& machine, const std::vector<KeyEvent>& events);

// One physical key by name (case does not matter): F1..F12, Enter, Esc, Tab,
// Backspace, Space, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del
// (the grey E0h keys), letters, digits, the unshifted punctuation of a US
// keyboard, LCtrl, RCtrl, LShift, RShift, LAlt, RAlt (Ctrl, Shift and Alt
// are the left ones), CapsLock, NumLock, ScrollLock, Pause, PrintScreen,
// KP0..KP9, KPEnter, KP+, KP-, KP*, KP/ and KP., SysReq (the 84-key
// keyboard's key) and Key102 (the 102-key keyboard's key beside left Shift).
std::optional<machine::KeyId> KeyByName(std::string_view name);

// "Ctrl+Alt+Del", "Shift+Tab", "?" (a shifted character means Shift and
// its key). Empty when the name is unknown.
std::optional<KeyCombo> ParseKeyCombo(std::string_view text);

// The key and Shift that type a printable ASCII character on a US
// keyboard; empty for anything else.
std::optional<KeyCombo> ComboForCharacter(char c);

// Make and break codes of pressing and releasing the combination.
std::vector<KeyEvent> PressEvents(const KeyCombo& combo);

}  // namespace frontend
