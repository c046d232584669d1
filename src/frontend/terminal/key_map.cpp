/*
 * Maps what curses reads to PC key combinations. Decode walks a batch and joins an Esc to the key
 * behind it as Alt; DecodeOne sorts a single item into resize, host key or combination, asking
 * MapKeyCode for curses codes and MapCharacter for characters. The cursor block goes through
 * names: the tables turn a code into a name such as "Up", and Nav turns the name into the grey or
 * the keypad key for the keyboard chosen at construction. Extended codes have to be registered
 * with AddExtendedKey before a batch that uses them is decoded, and no other state lasts between
 * calls.
 */
#include "frontend/terminal/key_map.h"

#include <algorithm>
#include <string>

#include "frontend/terminal/curses_include.h"

namespace frontend {

namespace {

using machine::KeyId;

using machine::kKeyLeftAlt;
using machine::kKeyLeftCtrl;
using machine::kKeyLeftShift;
constexpr KeyId kEsc = 0x01;
constexpr KeyId kTab = 0x0F;
constexpr KeyId kBackspace = 0x0E;
constexpr KeyId kEnter = 0x1C;
constexpr KeyId kKeypadEnter = 0xE01C;
constexpr KeyId kKeypad5 = 0x4C;

constexpr int kEscape = 0x1B;
constexpr int kHostKey = 0x1D;  // Ctrl-]

// The cursor block: the grey keys of an enhanced keyboard, and the keypad
// keys that do their work on the 84-key keyboard.
struct NavKey {
  std::string_view name;
  KeyId grey;
  KeyId keypad;
};
constexpr NavKey kNavKeys[] = {
    {"Up", 0xE048, 0x48},   {"Down", 0xE050, 0x50}, {"Left", 0xE04B, 0x4B}, {"Right", 0xE04D, 0x4D},
    {"Home", 0xE047, 0x47}, {"End", 0xE04F, 0x4F},  {"PgUp", 0xE049, 0x49}, {"PgDn", 0xE051, 0x51},
    {"Ins", 0xE052, 0x52},  {"Del", 0xE053, 0x53},
};

// The curses codes of the cursor block, plain and with Shift.
struct NavCode {
  int plain;
  int shifted;
  std::string_view name;
};
// Shift-Up and Shift-Down have no codes named after the arrows here; they come as the curses
// scroll codes KEY_SR and KEY_SF.
const NavCode kNavCodes[] = {
    {KEY_UP, KEY_SR, "Up"},
    {KEY_DOWN, KEY_SF, "Down"},
    {KEY_LEFT, KEY_SLEFT, "Left"},
    {KEY_RIGHT, KEY_SRIGHT, "Right"},
    {KEY_HOME, KEY_SHOME, "Home"},
    {KEY_END, KEY_SEND, "End"},
    {KEY_PPAGE, KEY_SPREVIOUS, "PgUp"},
    {KEY_NPAGE, KEY_SNEXT, "PgDn"},
    {KEY_IC, KEY_SIC, "Ins"},
    {KEY_DC, KEY_SDC, "Del"},
};

// The keypad corners some terminals report on their own.
struct KeypadCode {
  int code;
  KeyId key;
};
const KeypadCode kKeypadCodes[] = {
    {KEY_A1, 0x47}, {KEY_A3, 0x49}, {KEY_B2, kKeypad5}, {KEY_C1, 0x4F}, {KEY_C3, 0x51},
};

// xterm's names for the cursor block with modifiers: the suffix digit is
// 1 + (Shift 1, Alt 2, Ctrl 4).
struct ExtendedBase {
  std::string_view cap;
  std::string_view name;
};
constexpr ExtendedBase kExtendedBases[] = {
    {"UP", "Up"},   {"DN", "Down"},  {"LFT", "Left"}, {"RIT", "Right"}, {"HOM", "Home"},
    {"END", "End"}, {"PRV", "PgUp"}, {"NXT", "PgDn"}, {"IC", "Ins"},    {"DC", "Del"},
};

// Expects n from 1 to 12. F1 to F10 are consecutive, so F10 is 0x3A + 10 = 0x44, while F11 and F12
// lie apart at 0x57 and 0x58.
KeyId FunctionKey(int n) {
  return n <= 10 ? static_cast<KeyId>(0x3A + n) : (n == 11 ? 0x57 : 0x58);
}

KeyCombo With(std::vector<KeyId> modifiers, KeyId key) {
  return KeyCombo{std::move(modifiers), key};
}

// The result is dereferenced unchecked, so c must be a character that ComboForCharacter knows.
KeyCombo Letter(char c) { return *ComboForCharacter(c); }

// Puts the modifier in front, so that it is the outermost one held, and adds nothing if the
// combination has it already, as when an Esc comes before a code that stands for Alt-F2.
void AddModifierFirst(KeyCombo& combo, KeyId modifier) {
  if (std::find(combo.modifiers.begin(), combo.modifiers.end(), modifier) ==
      combo.modifiers.end()) {
    combo.modifiers.insert(combo.modifiers.begin(), modifier);
  }
}

}  // namespace

KeyDecoder::KeyDecoder(bool enhanced_keyboard) : enhanced_(enhanced_keyboard) {}

// Gives 0 for a name not in kNavKeys, so a name added to the other tables needs a row there too.
KeyId KeyDecoder::Nav(std::string_view name) const {
  for (const NavKey& k : kNavKeys) {
    if (k.name == name) return enhanced_ ? k.grey : k.keypad;
  }
  return 0;
}

std::vector<ExtendedKeyName> KeyDecoder::ExtendedKeyNames() const {
  std::vector<ExtendedKeyName> names;
  for (const ExtendedBase& base : kExtendedBases) {
    // The bits 1 to 6 cover each mix of the three modifiers but all three together. For example, 5
    // is Ctrl and Shift, and with "NXT" it makes the name kNXT6.
    for (int mods = 1; mods <= 6; ++mods) {
      std::vector<KeyId> modifiers;
      if (mods & 4) modifiers.push_back(kKeyLeftCtrl);
      if (mods & 2) modifiers.push_back(kKeyLeftAlt);
      if (mods & 1) modifiers.push_back(kKeyLeftShift);
      std::string cap = "k" + std::string(base.cap) + std::to_string(mods + 1);
      names.push_back({cap, With(modifiers, Nav(base.name))});
    }
  }
  return names;
}

// Registering a code again replaces its earlier combination.
void KeyDecoder::AddExtendedKey(int code, KeyCombo combo) { extended_[code] = std::move(combo); }

std::optional<KeyCombo> KeyDecoder::MapCharacter(int c) const {
  // These cases must come before the Ctrl-letter range below, which contains 0x08, 0x09 and 0x0D
  // and would turn Backspace, Tab and Enter into Ctrl-H, Ctrl-I and Ctrl-M.
  switch (c) {
    case 0x00:  // Ctrl-@ and Ctrl-Space: the PC's Ctrl-2 gives the NUL character
      return With({kKeyLeftCtrl}, 0x03);
    case 0x08:  // terminals send Backspace as ^H or DEL; Ctrl-H is rarely meant
    case 0x7F:
      return With({}, kBackspace);
    case 0x09:
      return With({}, kTab);
    case 0x0D:
      return With({}, kEnter);
    case kEscape:
      return With({}, kEsc);
    case 0x1C:
      return With({kKeyLeftCtrl}, Letter('\\').key);
    case 0x1E:  // Ctrl-^ is Ctrl-6 on the PC
      return With({kKeyLeftCtrl}, Letter('6').key);
    case 0x1F:  // Ctrl-_ is Ctrl-minus
      return With({kKeyLeftCtrl}, Letter('-').key);
    default:
      break;
  }
  // Control characters count from Ctrl-A as 1: 0x03 gives 'a' + 2, the C key.
  if (c >= 0x01 && c <= 0x1A) return With({kKeyLeftCtrl}, Letter(static_cast<char>('a' + c - 1)).key);
  if (c >= 0x20 && c <= 0x7E) return ComboForCharacter(static_cast<char>(c));
  return std::nullopt;  // characters beyond ASCII have no key on a US keyboard
}

std::optional<KeyCombo> KeyDecoder::MapKeyCode(int code) const {
  // Looked up first, so a registered code wins over the fixed tables below.
  if (auto it = extended_.find(code); it != extended_.end()) return it->second;
  if (code > KEY_F0 && code <= KEY_F(63)) {
    // Terminals number modified function keys on from F12: Shift F13..F24,
    // Ctrl F25..F36, Ctrl+Shift F37..F48, Alt F49..F60, Alt+Shift F61...
    int n = code - KEY_F0;
    // For code F40, (40 - 1) % 12 + 1 = 4 and (40 - 1) / 12 = 3, which is Ctrl-Shift-F4. Group 0
    // is the plain keys and takes the default.
    int base = (n - 1) % 12 + 1;
    std::vector<KeyId> modifiers;
    switch ((n - 1) / 12) {
      case 1:
        modifiers = {kKeyLeftShift};
        break;
      case 2:
        modifiers = {kKeyLeftCtrl};
        break;
      case 3:
        modifiers = {kKeyLeftCtrl, kKeyLeftShift};
        break;
      case 4:
        modifiers = {kKeyLeftAlt};
        break;
      case 5:
        modifiers = {kKeyLeftAlt, kKeyLeftShift};
        break;
      default:
        break;
    }
    // Tests the base key and not the code, so Shift-F12, which arrives as F24, is dropped too.
    if (base > 10 && !enhanced_) return std::nullopt;  // no F11/F12 on the 84-key keyboard
    return With(modifiers, FunctionKey(base));
  }
  for (const NavCode& nav : kNavCodes) {
    if (code == nav.plain) return With({}, Nav(nav.name));
    if (code == nav.shifted) return With({kKeyLeftShift}, Nav(nav.name));
  }
  for (const KeypadCode& k : kKeypadCodes) {
    if (code == k.code) return With({}, k.key);
  }
  switch (code) {
    case KEY_BTAB:
      return With({kKeyLeftShift}, kTab);
    case KEY_ENTER:
      return With({}, enhanced_ ? kKeypadEnter : kEnter);
    case KEY_BACKSPACE:
      return With({}, kBackspace);
    default:
      return std::nullopt;
  }
}

std::optional<TermKey> KeyDecoder::DecodeOne(const TermInput& input) const {
  if (input.key_code) {
    if (input.value == KEY_RESIZE) return TermKey{TermKey::Kind::kResize, {}};
    if (std::optional<KeyCombo> combo = MapKeyCode(input.value)) {
      return TermKey{TermKey::Kind::kCombo, *combo};
    }
    return std::nullopt;
  }
  // MapCharacter has no key for this character, so without this check Ctrl-] would be dropped.
  if (input.value == kHostKey) return TermKey{TermKey::Kind::kHostKey, {}};
  if (std::optional<KeyCombo> combo = MapCharacter(input.value)) {
    return TermKey{TermKey::Kind::kCombo, *combo};
  }
  return std::nullopt;
}

std::vector<TermKey> KeyDecoder::Decode(std::span<const TermInput> batch) const {
  std::vector<TermKey> keys;
  for (size_t i = 0; i < batch.size(); ++i) {
    const TermInput& input = batch[i];
    bool escape = !input.key_code && input.value == kEscape;
    // An Esc that ends the batch has nothing to modify and becomes the Esc key below.
    if (escape && i + 1 < batch.size()) {
      const TermInput& next = batch[i + 1];
      bool next_escape = !next.key_code && next.value == kEscape;
      // A second Esc is not taken as Alt-Esc. In Esc Esc x the first is the Esc key, and the
      // second goes with x as Alt-X.
      std::optional<TermKey> key = next_escape ? std::nullopt : DecodeOne(next);
      // If the next item is the host key, a resize or has no PC key, the Esc stands alone and that
      // item gets its own turn in the loop.
      if (key && key->kind == TermKey::Kind::kCombo) {
        AddModifierFirst(key->combo, kKeyLeftAlt);
        keys.push_back(*key);
        // Skips the item just joined to the Esc, which would otherwise be sent a second time.
        ++i;
        continue;
      }
    }
    if (std::optional<TermKey> key = DecodeOne(input)) keys.push_back(*key);
  }
  return keys;
}

}  // namespace frontend
