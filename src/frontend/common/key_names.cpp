#include "frontend/common/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace frontend {

namespace {

using machine::KeyId;

using machine::kKeyLeftAlt;
using machine::kKeyLeftCtrl;
using machine::kKeyLeftShift;

struct NamedKey {
  std::string_view name;
  KeyId key;
  KeyGroup group;
};

constexpr KeyGroup kF = KeyGroup::kFunction;
constexpr KeyGroup kE = KeyGroup::kEditing;
constexpr KeyGroup kM = KeyGroup::kModifier;
constexpr KeyGroup kK = KeyGroup::kKeypad;
constexpr KeyGroup kO = KeyGroup::kOther;

// Keys with names, in the order a list shows them; letters, digits and
// punctuation come from the character table below.
// clang-format off
constexpr NamedKey kNamedKeys[] = {
    {"F1", 0x3B, kF}, {"F2", 0x3C, kF}, {"F3", 0x3D, kF}, {"F4", 0x3E, kF}, {"F5", 0x3F, kF},
    {"F6", 0x40, kF}, {"F7", 0x41, kF}, {"F8", 0x42, kF}, {"F9", 0x43, kF}, {"F10", 0x44, kF},
    {"F11", 0x57, kF}, {"F12", 0x58, kF},
    {"Enter", 0x1C, kE}, {"Esc", 0x01, kE}, {"Tab", 0x0F, kE}, {"Backspace", 0x0E, kE},
    {"Space", 0x39, kE},
    // The named navigation keys are the grey ones of the enhanced keyboard;
    // their keypad twins are KP8, KP2 and so on.
    {"Up", 0xE048, kE}, {"Down", 0xE050, kE}, {"Left", 0xE04B, kE}, {"Right", 0xE04D, kE},
    {"Home", 0xE047, kE}, {"End", 0xE04F, kE}, {"PgUp", 0xE049, kE}, {"PgDn", 0xE051, kE},
    {"Ins", 0xE052, kE}, {"Del", 0xE053, kE},
    {"LCtrl", kKeyLeftCtrl, kM}, {"RCtrl", 0xE01D, kM}, {"LShift", kKeyLeftShift, kM},
    {"RShift", 0x36, kM}, {"LAlt", kKeyLeftAlt, kM}, {"RAlt", 0xE038, kM},
    {"Ctrl", kKeyLeftCtrl, kM}, {"Shift", kKeyLeftShift, kM}, {"Alt", kKeyLeftAlt, kM},
    {"CapsLock", 0x3A, kM}, {"NumLock", 0x45, kM}, {"ScrollLock", 0x46, kM},
    {"KP0", 0x52, kK}, {"KP1", 0x4F, kK}, {"KP2", 0x50, kK}, {"KP3", 0x51, kK}, {"KP4", 0x4B, kK},
    {"KP5", 0x4C, kK}, {"KP6", 0x4D, kK}, {"KP7", 0x47, kK}, {"KP8", 0x48, kK}, {"KP9", 0x49, kK},
    {"KP.", 0x53, kK}, {"KP+", 0x4E, kK}, {"KP-", 0x4A, kK}, {"KP*", 0x37, kK}, {"KP/", 0xE035, kK},
    {"KPEnter", 0xE01C, kK},
    {"Pause", machine::kKeyPause, kO}, {"PrintScreen", machine::kKeyPrintScreen, kO},
    // The 84-key keyboard's own Sys Req key, and the 102-key keyboard's key
    // between left Shift and Z; keyboards without them ignore them.
    {"SysReq", 0x54, kO}, {"Key102", 0x56, kO},
};
// clang-format on

// The US layout: each printable character, the key that carries it and
// whether Shift is needed. Index = character - 20h.
struct CharKey {
  KeyId key;
  bool shift;
};
constexpr std::array<CharKey, 95> kCharKeys = {{
    {0x39, false},  // space
    {0x02, true},   // !
    {0x28, true},   // "
    {0x04, true},   // #
    {0x05, true},   // $
    {0x06, true},   // %
    {0x08, true},   // &
    {0x28, false},  // '
    {0x0A, true},   // (
    {0x0B, true},   // )
    {0x09, true},   // *
    {0x0D, true},   // +
    {0x33, false},  // ,
    {0x0C, false},  // -
    {0x34, false},  // .
    {0x35, false},  // /
    {0x0B, false},  // 0
    {0x02, false},  // 1
    {0x03, false},  // 2
    {0x04, false},  // 3
    {0x05, false},  // 4
    {0x06, false},  // 5
    {0x07, false},  // 6
    {0x08, false},  // 7
    {0x09, false},  // 8
    {0x0A, false},  // 9
    {0x27, true},   // :
    {0x27, false},  // ;
    {0x33, true},   // <
    {0x0D, false},  // =
    {0x34, true},   // >
    {0x35, true},   // ?
    {0x03, true},   // @
    {0x1E, true},   // A
    {0x30, true},   // B
    {0x2E, true},   // C
    {0x20, true},   // D
    {0x12, true},   // E
    {0x21, true},   // F
    {0x22, true},   // G
    {0x23, true},   // H
    {0x17, true},   // I
    {0x24, true},   // J
    {0x25, true},   // K
    {0x26, true},   // L
    {0x32, true},   // M
    {0x31, true},   // N
    {0x18, true},   // O
    {0x19, true},   // P
    {0x10, true},   // Q
    {0x13, true},   // R
    {0x1F, true},   // S
    {0x14, true},   // T
    {0x16, true},   // U
    {0x2F, true},   // V
    {0x11, true},   // W
    {0x2D, true},   // X
    {0x15, true},   // Y
    {0x2C, true},   // Z
    {0x1A, false},  // [
    {0x2B, false},  // backslash
    {0x1B, false},  // ]
    {0x07, true},   // ^
    {0x0C, true},   // _
    {0x29, false},  // `
    {0x1E, false},  // a
    {0x30, false},  // b
    {0x2E, false},  // c
    {0x20, false},  // d
    {0x12, false},  // e
    {0x21, false},  // f
    {0x22, false},  // g
    {0x23, false},  // h
    {0x17, false},  // i
    {0x24, false},  // j
    {0x25, false},  // k
    {0x26, false},  // l
    {0x32, false},  // m
    {0x31, false},  // n
    {0x18, false},  // o
    {0x19, false},  // p
    {0x10, false},  // q
    {0x13, false},  // r
    {0x1F, false},  // s
    {0x14, false},  // t
    {0x16, false},  // u
    {0x2F, false},  // v
    {0x11, false},  // w
    {0x2D, false},  // x
    {0x15, false},  // y
    {0x2C, false},  // z
    {0x1A, true},   // {
    {0x2B, true},   // |
    {0x1B, true},   // }
    {0x29, true},   // ~
}};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::optional<KeyId> KeyByName(std::string_view name) {
  for (const NamedKey& k : kNamedKeys) {
    if (EqualsIgnoringCase(k.name, name)) return k.key;
  }
  // A single character names its key when it is on the key unshifted
  // (letters in either case).
  if (name.size() == 1) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    if (std::optional<KeyCombo> combo = ComboForCharacter(c); combo && combo->modifiers.empty()) {
      if (c != ' ') return combo->key;  // the space bar is called Space
    }
  }
  return std::nullopt;
}

std::optional<KeyCombo> ParseKeyCombo(std::string_view text) {
  struct Prefix {
    std::string_view text;
    KeyId key;
  };
  static constexpr Prefix kPrefixes[] = {{"Shift+", kKeyLeftShift}, {"Ctrl+", kKeyLeftCtrl}, {"Alt+", kKeyLeftAlt}};
  KeyCombo combo;
  auto add_modifier = [&combo](KeyId key) {
    if (std::find(combo.modifiers.begin(), combo.modifiers.end(), key) == combo.modifiers.end()) {
      combo.modifiers.push_back(key);
    }
  };
  // Prefixes are taken off the front, so "Ctrl++" and "Shift+KP+" keep
  // their "+" as the key.
  for (bool again = true; again && !text.empty();) {
    again = false;
    for (const Prefix& p : kPrefixes) {
      if (text.size() > p.text.size() && StartsWithIgnoringCase(text, p.text)) {
        add_modifier(p.key);
        text.remove_prefix(p.text.size());
        again = true;
        break;
      }
    }
  }
  if (std::optional<KeyId> key = KeyByName(text)) {
    combo.key = *key;
    return combo;
  }
  // A shifted character stands for Shift and its key.
  if (text.size() == 1 && text[0] != ' ') {
    if (std::optional<KeyCombo> typed = ComboForCharacter(text[0])) {
      for (KeyId m : typed->modifiers) add_modifier(m);
      combo.key = typed->key;
      return combo;
    }
  }
  return std::nullopt;
}

std::vector<std::string> KeyNamesIn(KeyGroup group) {
  std::vector<std::string> names;
  if (group == KeyGroup::kCharacter) {
    // The characters on the keys unshifted, letters (either case names the
    // key; listed small) and digits before the punctuation.
    auto unshifted = [](char c) { return !kCharKeys[static_cast<size_t>(c - 0x20)].shift; };
    auto is_alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (char c = 'a'; c <= 'z'; ++c) names.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) names.emplace_back(1, c);
    for (char c = 0x21; c <= 0x7E; ++c) {
      if (unshifted(c) && !is_alnum(c)) names.emplace_back(1, c);
    }
    return names;
  }
  for (const NamedKey& k : kNamedKeys) {
    if (k.group == group) names.emplace_back(k.name);
  }
  return names;
}

std::optional<KeyCombo> ComboForCharacter(char c) {
  if (c < 0x20 || c > 0x7E) return std::nullopt;
  const CharKey& k = kCharKeys[static_cast<size_t>(c - 0x20)];
  KeyCombo combo;
  if (k.shift) combo.modifiers.push_back(kKeyLeftShift);
  combo.key = k.key;
  return combo;
}

std::optional<char> CharacterOfCombo(const KeyCombo& key) {
  for (int c = 0x20; c <= 0x7E; ++c) {
    std::optional<KeyCombo> typed = ComboForCharacter(static_cast<char>(c));
    if (typed && *typed == key) return static_cast<char>(c);
  }
  return std::nullopt;
}

}  // namespace frontend
