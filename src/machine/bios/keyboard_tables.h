// The keyboard BIOS's translation of scan code set 1 make codes into the
// scan:character words it stores in the type-ahead buffer.
#pragma once

#include <cstdint>

namespace machine::keyboard_tables {

// A word that stands for "this combination produces nothing".
constexpr uint16_t kNoKey = 0x0000;

// Characters with a meaning inside the buffer. Keys of the 101-key
// keyboard that the 84-key BIOS never produced carry kExtendedOnly so the
// compatible read calls can drop them; the grey duplicates of keypad keys
// carry kGreyKey so they can be told apart.
constexpr uint8_t kExtendedOnly = 0xF0;
constexpr uint8_t kGreyKey = 0xE0;

// The first scan code that only the extended read calls report.
constexpr uint8_t kFirstExtendedScan = 0x85;

enum class KeyKind : uint8_t {
  kNone,    // not a key that is translated here (modifiers, locks, unused codes)
  kPlain,   // one word per shift state
  kLetter,  // Caps Lock swaps normal and Shift
  kKeypad,  // Num Lock swaps normal and Shift; Alt composes a code from digits
};

struct KeyTranslation {
  KeyKind kind = KeyKind::kNone;
  uint16_t normal = kNoKey;
  uint16_t shift = kNoKey;
  uint16_t ctrl = kNoKey;
  uint16_t alt = kNoKey;
};

// Keys without an E0h prefix, by make code (00h-7Fh).
const KeyTranslation& MainKey(uint8_t make);

// Keys after an E0h prefix (the grey keys, keypad Enter and /); kind kNone
// for codes that are not translated (the fake shifts, Print Screen, ...).
const KeyTranslation& GreyKey(uint8_t make);

// The digit a keypad key stands for in Alt+keypad entry, or -1.
int KeypadDigit(uint8_t make);

}  // namespace machine::keyboard_tables
