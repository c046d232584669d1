// Key names of the key scripts and the combinations they stand for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/common/key_events.h"
#include "machine/host/host.h"

namespace frontend {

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

// The names KeyByName knows, by the kind of key, as fdu --list-keys lists them.
enum class KeyGroup {
  kFunction,   // F1..F12
  kEditing,    // Enter, Esc, Tab, Backspace, Space and the grey cursor keys
  kModifier,   // LCtrl ... RAlt, Ctrl, Shift and Alt (the left ones), the locks
  kKeypad,     // KP0..KP9, KP., KP+, KP-, KP*, KP/, KPEnter
  kOther,      // Pause, PrintScreen, SysReq, Key102
  kCharacter,  // letters, digits and punctuation: the characters on the keys unshifted
};
std::vector<std::string> KeyNamesIn(KeyGroup group);
// The other way: the printable ASCII character a key with its modifiers
// types, for a line typed in a host dialogue; empty for any other key.
std::optional<char> CharacterOfCombo(const KeyCombo& key);

}  // namespace frontend
