// What the terminal reports as keys, turned into the PC keys the machine's
// keyboard sends. A terminal tells only that a key was pressed, so each one
// becomes a press and release, with its modifiers held around it.
#pragma once

#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "frontend/common/key_names.h"

namespace frontend {

// One item read from curses: a curses key code (KEY_F(1), KEY_UP...) or a
// character.
struct TermInput {
  bool key_code = false;
  int value = 0;
  friend bool operator==(const TermInput&, const TermInput&) = default;
};

// What one or more items stand for.
struct TermKey {
  enum class Kind {
    kCombo,    // a PC key with its modifiers
    kHostKey,  // Ctrl-]: the host menu
    kResize,   // the terminal changed its size
  };
  Kind kind = Kind::kCombo;
  KeyCombo combo;
  friend bool operator==(const TermKey&, const TermKey&) = default;
};

// A key capability that terminfo may name beyond the standard set (kLFT5 is
// Ctrl-Left on xterm-like terminals) and the PC key it stands for.
struct ExtendedKeyName {
  std::string name;
  KeyCombo combo;
};

class KeyDecoder {
 public:
  // `enhanced_keyboard`: the machine's keyboard has the grey cursor block
  // and F11/F12 (MF-II); without them the cursor keys are the keypad's.
  explicit KeyDecoder(bool enhanced_keyboard);

  // The extended key names worth asking terminfo about.
  std::vector<ExtendedKeyName> ExtendedKeyNames() const;
  // Tells the decoder that curses reports `code` for this combination.
  void AddExtendedKey(int code, KeyCombo combo);

  // Decodes items read together. An Esc followed at once by another key is
  // how terminals send Alt with that key; an Esc on its own is the Esc key.
  // Items that stand for no PC key are dropped.
  std::vector<TermKey> Decode(std::span<const TermInput> batch) const;

 private:
  std::optional<TermKey> DecodeOne(const TermInput& input) const;
  std::optional<KeyCombo> MapCharacter(int c) const;
  std::optional<KeyCombo> MapKeyCode(int code) const;
  machine::KeyId Nav(std::string_view name) const;

  bool enhanced_;
  std::map<int, KeyCombo> extended_;
};

}  // namespace frontend
