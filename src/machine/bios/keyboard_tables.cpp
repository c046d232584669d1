/*
 * Builds two 128-entry tables at compile time, one for plain make codes and one for codes after an
 * E0h prefix, and serves lookups from them. The builders start from empty entries and fill in a
 * word for each shift state, so codes they skip stay kNone with kNoKey words. MainKey and GreyKey
 * return references into these constant tables; picking the word for the current shift state is
 * left to the caller. KeypadDigit works apart from the tables.
 */
#include "machine/bios/keyboard_tables.h"

#include <array>

namespace machine::keyboard_tables {

namespace {

using Table = std::array<KeyTranslation, 128>;

// Scan code in the high byte, character in the low: W(0x1E, 'a') is 0x1E61.
constexpr uint16_t W(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>((scan << 8) | ch); }

// Alt with a key the 84-key BIOS had no code for: extended calls only.
constexpr uint16_t AltX(uint8_t scan) { return W(scan, kExtendedOnly); }

// Replaces the whole entry, so a change to a single field has to come after this call.
constexpr void Plain(Table& t, uint8_t scan, uint16_t normal, uint16_t shift, uint16_t ctrl,
                     uint16_t alt) {
  t[scan] = {KeyKind::kPlain, normal, shift, ctrl, alt};
}

// Gives consecutive scan codes to the characters of `row`, which must be lowercase a-z because the
// other forms come from ASCII offsets. For 'q' (0x71) at 0x10, Shift gives 'Q' (0x51), Ctrl gives
// 0x11 and Alt gives 0x1000, a scan code with no character.
constexpr void Letters(Table& t, uint8_t first_scan, const char* row) {
  for (uint8_t i = 0; row[i] != '\0'; ++i) {
    uint8_t scan = static_cast<uint8_t>(first_scan + i);
    uint8_t lower = static_cast<uint8_t>(row[i]);
    uint8_t upper = static_cast<uint8_t>(lower - 0x20);
    t[scan] = {KeyKind::kLetter, W(scan, lower), W(scan, upper),
               W(scan, static_cast<uint8_t>(lower - 0x60)), W(scan, 0)};
  }
}

// Keypad keys: `normal` is the navigation function (Num Lock off), `shift`
// the digit or point (Num Lock on, or Shift with it off).
constexpr void Keypad(Table& t, uint8_t scan, uint16_t navigation, uint8_t digit_char,
                      uint16_t ctrl) {
  t[scan] = {KeyKind::kKeypad, navigation, W(scan, digit_char), ctrl, kNoKey};
}

constexpr Table BuildMain() {
  Table t{};
  Plain(t, 0x01, W(0x01, 0x1B), W(0x01, 0x1B), W(0x01, 0x1B), AltX(0x01));  // Esc
  // The digit row: 1..0 - =. Ctrl gives a code only where ASCII has one.
  constexpr char kNormal[] = "1234567890-=";
  constexpr char kShift[] = "!@#$%^&*()_+";
  // Twelve keys, leaving out the strings' terminators. Alt reports its own scan codes, 0x78 for
  // '1' up to 0x83 for '='.
  for (uint8_t i = 0; i < 12; ++i) {
    uint8_t scan = static_cast<uint8_t>(0x02 + i);
    Plain(t, scan, W(scan, static_cast<uint8_t>(kNormal[i])),
          W(scan, static_cast<uint8_t>(kShift[i])), kNoKey, W(static_cast<uint8_t>(0x78 + i), 0));
  }
  // These three follow the loop, which set ctrl to kNoKey. The word here is 0x0300, so a NUL
  // character still differs from kNoKey.
  t[0x03].ctrl = W(0x03, 0x00);                                             // Ctrl-2: NUL
  t[0x07].ctrl = W(0x07, 0x1E);                                             // Ctrl-6: RS
  t[0x0C].ctrl = W(0x0C, 0x1F);                                             // Ctrl-minus: US
  Plain(t, 0x0E, W(0x0E, 0x08), W(0x0E, 0x08), W(0x0E, 0x7F), AltX(0x0E));  // Backspace
  Plain(t, 0x0F, W(0x0F, 0x09), W(0x0F, 0x00), W(0x94, 0), W(0xA5, 0));     // Tab
  Letters(t, 0x10, "qwertyuiop");
  Plain(t, 0x1A, W(0x1A, '['), W(0x1A, '{'), W(0x1A, 0x1B), AltX(0x1A));
  Plain(t, 0x1B, W(0x1B, ']'), W(0x1B, '}'), W(0x1B, 0x1D), AltX(0x1B));
  Plain(t, 0x1C, W(0x1C, 0x0D), W(0x1C, 0x0D), W(0x1C, 0x0A), AltX(0x1C));  // Enter
  Letters(t, 0x1E, "asdfghjkl");
  Plain(t, 0x27, W(0x27, ';'), W(0x27, ':'), kNoKey, AltX(0x27));
  Plain(t, 0x28, W(0x28, '\''), W(0x28, '"'), kNoKey, AltX(0x28));
  Plain(t, 0x29, W(0x29, '`'), W(0x29, '~'), kNoKey, AltX(0x29));
  Plain(t, 0x2B, W(0x2B, '\\'), W(0x2B, '|'), W(0x2B, 0x1C), AltX(0x2B));
  Letters(t, 0x2C, "zxcvbnm");
  Plain(t, 0x33, W(0x33, ','), W(0x33, '<'), kNoKey, AltX(0x33));
  Plain(t, 0x34, W(0x34, '.'), W(0x34, '>'), kNoKey, AltX(0x34));
  Plain(t, 0x35, W(0x35, '/'), W(0x35, '?'), kNoKey, AltX(0x35));
  Plain(t, 0x37, W(0x37, '*'), W(0x37, '*'), W(0x96, 0), AltX(0x37));  // keypad *
  Plain(t, 0x39, W(0x39, ' '), W(0x39, ' '), W(0x39, ' '), W(0x39, ' '));
  // Each shift state has its own run of ten scan codes: F10 (0x44) gives 0x5D with Shift, 0x67
  // with Ctrl and 0x71 with Alt.
  for (uint8_t i = 0; i < 10; ++i) {  // F1-F10
    uint8_t scan = static_cast<uint8_t>(0x3B + i);
    Plain(t, scan, W(scan, 0), W(static_cast<uint8_t>(0x54 + i), 0),
          W(static_cast<uint8_t>(0x5E + i), 0), W(static_cast<uint8_t>(0x68 + i), 0));
  }
  Keypad(t, 0x47, W(0x47, 0), '7', W(0x77, 0));  // Home
  Keypad(t, 0x48, W(0x48, 0), '8', W(0x8D, 0));  // Up
  Keypad(t, 0x49, W(0x49, 0), '9', W(0x84, 0));  // PgUp
  Plain(t, 0x4A, W(0x4A, '-'), W(0x4A, '-'), W(0x8E, 0), AltX(0x4A));
  Keypad(t, 0x4B, W(0x4B, 0), '4', W(0x73, 0));              // Left
  Keypad(t, 0x4C, W(0x4C, kExtendedOnly), '5', W(0x8F, 0));  // centre key
  Keypad(t, 0x4D, W(0x4D, 0), '6', W(0x74, 0));              // Right
  Plain(t, 0x4E, W(0x4E, '+'), W(0x4E, '+'), W(0x90, 0), AltX(0x4E));
  Keypad(t, 0x4F, W(0x4F, 0), '1', W(0x75, 0));  // End
  Keypad(t, 0x50, W(0x50, 0), '2', W(0x91, 0));  // Down
  Keypad(t, 0x51, W(0x51, 0), '3', W(0x76, 0));  // PgDn
  Keypad(t, 0x52, W(0x52, 0), '0', W(0x92, 0));  // Ins
  Keypad(t, 0x53, W(0x53, 0), '.', W(0x93, 0));  // Del
  // The extra key of the 102-key layout, next to the left Shift.
  Plain(t, 0x56, W(0x56, '\\'), W(0x56, '|'), kNoKey, kNoKey);
  // The reported scan codes differ from the make code, and all of them are at or above
  // kFirstExtendedScan.
  Plain(t, 0x57, W(0x85, 0), W(0x87, 0), W(0x89, 0), W(0x8B, 0));  // F11
  Plain(t, 0x58, W(0x86, 0), W(0x88, 0), W(0x8A, 0), W(0x8C, 0));  // F12
  return t;
}

constexpr Table BuildGrey() {
  Table t{};
  // Enter and / carry kGreyKey in the scan byte, keeping their real character: Enter is 0xE00D.
  // The navigation keys below carry it in the character byte instead: Home is 0x47E0.
  Plain(t, 0x1C, W(kGreyKey, 0x0D), W(kGreyKey, 0x0D), W(kGreyKey, 0x0A), W(0xA6, 0));
  Plain(t, 0x35, W(kGreyKey, '/'), W(kGreyKey, '/'), W(0x95, 0), W(0xA4, 0));
  struct Nav {
    uint8_t scan, ctrl_scan, alt_scan;
  };
  // Ctrl scan codes match those of the keypad twins in BuildMain; Alt codes are the make code plus
  // 0x50.
  constexpr Nav kNav[] = {{0x47, 0x77, 0x97}, {0x48, 0x8D, 0x98}, {0x49, 0x84, 0x99},
                          {0x4B, 0x73, 0x9B}, {0x4D, 0x74, 0x9D}, {0x4F, 0x75, 0x9F},
                          {0x50, 0x91, 0xA0}, {0x51, 0x76, 0xA1}, {0x52, 0x92, 0xA2},
                          {0x53, 0x93, 0xA3}};
  for (const Nav& n : kNav) {
    Plain(t, n.scan, W(n.scan, kGreyKey), W(n.scan, kGreyKey), W(n.ctrl_scan, kGreyKey),
          W(n.alt_scan, 0));
  }
  return t;
}

constexpr Table kMain = BuildMain();
constexpr Table kGrey = BuildGrey();

}  // namespace

// The mask keeps the index within the table, so a code with bit 7 set finds the same entry as its
// make code: 0x9E reads 0x1E.
const KeyTranslation& MainKey(uint8_t make) { return kMain[make & 0x7F]; }

const KeyTranslation& GreyKey(uint8_t make) { return kGrey[make & 0x7F]; }

// Unlike the lookups above, `make` is not masked, so 0xC7 gives -1. The point key (0x53), minus
// and plus give -1 too. Grey keys share these codes, so the caller has to tell them apart by the
// prefix.
int KeypadDigit(uint8_t make) {
  switch (make) {
    case 0x47:
      return 7;
    case 0x48:
      return 8;
    case 0x49:
      return 9;
    case 0x4B:
      return 4;
    case 0x4C:
      return 5;
    case 0x4D:
      return 6;
    case 0x4F:
      return 1;
    case 0x50:
      return 2;
    case 0x51:
      return 3;
    case 0x52:
      return 0;
    default:
      return -1;
  }
}

}  // namespace machine::keyboard_tables
