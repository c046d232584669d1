/*
 * Checks the decoder from terminal items through to the make and break events of the PC keyboard.
 * Most rows go through the Events helper, which decodes a batch and expands each combination with
 * PressEvents, so they also fix the order in which modifiers go down and come up. The host key and
 * resize are not combinations, and their test looks at the decoded items directly. The last test
 * covers the extended cursor keys, first the names offered for terminfo and then a registered code
 * on its way through Decode.
 */
#include "frontend/terminal/key_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/terminal/curses_include.h"

namespace frontend {
namespace {

using machine::KeyId;

// Ch makes a character item and Code a curses key code. The flag keeps the two apart, so the same
// number can mean different things.
TermInput Ch(int c) { return {false, c}; }
TermInput Code(int code) { return {true, code}; }
// D is a key going down and U the same key coming up.
KeyEvent D(KeyId k) { return {k, true}; }
KeyEvent U(KeyId k) { return {k, false}; }

// What the machine's keyboard gets for what the terminal sent.
std::vector<KeyEvent> Events(const KeyDecoder& decoder, const std::vector<TermInput>& batch) {
  std::vector<KeyEvent> events;
  for (const TermKey& key : decoder.Decode(batch)) {
    // A host key or resize has no combination to press, so a row that produced one would be wrong
    // even if its event list happened to match.
    EXPECT_EQ(key.kind, TermKey::Kind::kCombo);
    for (const KeyEvent& e : PressEvents(key.combo)) events.push_back(e);
  }
  return events;
}

// A row with no events says that the batch must be dropped entirely. The enhanced flag chooses
// between the keyboard with grey cursor keys and F11/F12 and the 84-key one.
struct KeyCase {
  std::string name;
  bool enhanced;
  std::vector<TermInput> batch;
  std::vector<KeyEvent> events;
};

// Written out as numbers and not taken from the machine's constants, so a change to those shows up
// here as failing rows.
constexpr KeyId kShift = 0x2A, kCtrl = 0x1D, kAlt = 0x38;

TEST(KeyDecoderTest, TerminalInputBecomesMakeAndBreakCodes) {
  // Modifiers come up in the reverse of the order they went down, with the key itself innermost.
  // In the Esc prefix rows Alt is outermost, even around the Shift of a capital or the Ctrl of a
  // control character. The function key rows take one code from each group of twelve up to Alt:
  // F50 is (50 - 1) % 12 + 1 = 2 in group 4, so Alt-F2. The last row shows that an Esc survives
  // when the item after it has no key.
  const std::vector<KeyCase> cases = {
      {"letter", true, {Ch('a')}, {D(0x1E), U(0x1E)}},
      {"capital letter holds Shift", true, {Ch('A')}, {D(kShift), D(0x1E), U(0x1E), U(kShift)}},
      {"shifted digit", true, {Ch('!')}, {D(kShift), D(0x02), U(0x02), U(kShift)}},
      {"two characters read together",
       true,
       {Ch('o'), Ch('k')},
       {D(0x18), U(0x18), D(0x25), U(0x25)}},
      {"Ctrl-A", true, {Ch(0x01)}, {D(kCtrl), D(0x1E), U(0x1E), U(kCtrl)}},
      {"Ctrl-C is a key, not a signal", true, {Ch(0x03)}, {D(kCtrl), D(0x2E), U(0x2E), U(kCtrl)}},
      {"Ctrl-Z", true, {Ch(0x1A)}, {D(kCtrl), D(0x2C), U(0x2C), U(kCtrl)}},
      {"Ctrl-@ is Ctrl-2", true, {Ch(0x00)}, {D(kCtrl), D(0x03), U(0x03), U(kCtrl)}},
      {"Ctrl-backslash", true, {Ch(0x1C)}, {D(kCtrl), D(0x2B), U(0x2B), U(kCtrl)}},
      {"Enter", true, {Ch(0x0D)}, {D(0x1C), U(0x1C)}},
      {"Tab", true, {Ch(0x09)}, {D(0x0F), U(0x0F)}},
      {"Backspace as DEL", true, {Ch(0x7F)}, {D(0x0E), U(0x0E)}},
      {"Backspace as ^H", true, {Ch(0x08)}, {D(0x0E), U(0x0E)}},
      {"Backspace from terminfo", true, {Code(KEY_BACKSPACE)}, {D(0x0E), U(0x0E)}},
      {"Esc on its own", true, {Ch(0x1B)}, {D(0x01), U(0x01)}},
      {"Esc twice is two Escs", true, {Ch(0x1B), Ch(0x1B)}, {D(0x01), U(0x01), D(0x01), U(0x01)}},
      {"Esc prefix is Alt", true, {Ch(0x1B), Ch('x')}, {D(kAlt), D(0x2D), U(0x2D), U(kAlt)}},
      {"Alt with a capital",
       true,
       {Ch(0x1B), Ch('X')},
       {D(kAlt), D(kShift), D(0x2D), U(0x2D), U(kShift), U(kAlt)}},
      {"Ctrl-Alt-A",
       true,
       {Ch(0x1B), Ch(0x01)},
       {D(kAlt), D(kCtrl), D(0x1E), U(0x1E), U(kCtrl), U(kAlt)}},
      {"Alt-F1 as Esc prefix",
       true,
       {Ch(0x1B), Code(KEY_F(1))},
       {D(kAlt), D(0x3B), U(0x3B), U(kAlt)}},
      {"Alt-digit", true, {Ch(0x1B), Ch('3')}, {D(kAlt), D(0x04), U(0x04), U(kAlt)}},
      {"F1", true, {Code(KEY_F(1))}, {D(0x3B), U(0x3B)}},
      {"F7", true, {Code(KEY_F(7))}, {D(0x41), U(0x41)}},
      {"F10", true, {Code(KEY_F(10))}, {D(0x44), U(0x44)}},
      {"F11", true, {Code(KEY_F(11))}, {D(0x57), U(0x57)}},
      {"F12", true, {Code(KEY_F(12))}, {D(0x58), U(0x58)}},
      {"Shift-F1 as F13", true, {Code(KEY_F(13))}, {D(kShift), D(0x3B), U(0x3B), U(kShift)}},
      {"Shift-F10 as F22", true, {Code(KEY_F(22))}, {D(kShift), D(0x44), U(0x44), U(kShift)}},
      {"Ctrl-F1 as F25", true, {Code(KEY_F(25))}, {D(kCtrl), D(0x3B), U(0x3B), U(kCtrl)}},
      {"Ctrl-Shift-F4 as F40",
       true,
       {Code(KEY_F(40))},
       {D(kCtrl), D(kShift), D(0x3E), U(0x3E), U(kShift), U(kCtrl)}},
      {"Alt-F2 as F50", true, {Code(KEY_F(50))}, {D(kAlt), D(0x3C), U(0x3C), U(kAlt)}},
      {"Shift-Tab", true, {Code(KEY_BTAB)}, {D(kShift), D(0x0F), U(0x0F), U(kShift)}},
      {"Up", true, {Code(KEY_UP)}, {D(0xE048), U(0xE048)}},
      {"Down", true, {Code(KEY_DOWN)}, {D(0xE050), U(0xE050)}},
      {"Left", true, {Code(KEY_LEFT)}, {D(0xE04B), U(0xE04B)}},
      {"Right", true, {Code(KEY_RIGHT)}, {D(0xE04D), U(0xE04D)}},
      {"Home", true, {Code(KEY_HOME)}, {D(0xE047), U(0xE047)}},
      {"End", true, {Code(KEY_END)}, {D(0xE04F), U(0xE04F)}},
      {"PgUp", true, {Code(KEY_PPAGE)}, {D(0xE049), U(0xE049)}},
      {"PgDn", true, {Code(KEY_NPAGE)}, {D(0xE051), U(0xE051)}},
      {"Ins", true, {Code(KEY_IC)}, {D(0xE052), U(0xE052)}},
      {"Del", true, {Code(KEY_DC)}, {D(0xE053), U(0xE053)}},
      {"Shift-Left", true, {Code(KEY_SLEFT)}, {D(kShift), D(0xE04B), U(0xE04B), U(kShift)}},
      {"keypad Enter", true, {Code(KEY_ENTER)}, {D(0xE01C), U(0xE01C)}},
      {"keypad centre", true, {Code(KEY_B2)}, {D(0x4C), U(0x4C)}},
      {"84-key: Up is the keypad's", false, {Code(KEY_UP)}, {D(0x48), U(0x48)}},
      {"84-key: Del is the keypad's", false, {Code(KEY_DC)}, {D(0x53), U(0x53)}},
      {"84-key: keypad Enter is Enter", false, {Code(KEY_ENTER)}, {D(0x1C), U(0x1C)}},
      {"84-key: no F11", false, {Code(KEY_F(11))}, {}},
      {"84-key: no Shift-F12", false, {Code(KEY_F(24))}, {}},
      {"84-key: F10 is there", false, {Code(KEY_F(10))}, {D(0x44), U(0x44)}},
      {"no PC key for a non-ASCII character", true, {Ch(0xE9)}, {}},
      {"no PC key for the mouse", true, {Code(KEY_MOUSE)}, {}},
      {"Esc before an unknown item stays Esc", true, {Ch(0x1B), Ch(0xE9)}, {D(0x01), U(0x01)}},
  };
  for (const KeyCase& c : cases) {
    // The keyboard is fixed when the decoder is made, so each row needs its own.
    KeyDecoder decoder(c.enhanced);
    EXPECT_EQ(Events(decoder, c.batch), c.events) << c.name;
  }
}

TEST(KeyDecoderTest, HostKeyAndResizeAreNotKeys) {
  KeyDecoder decoder(true);
  // Five items give five results, because the Esc in front of Ctrl-] is not joined to it. If it
  // were, the list would be one shorter and the a would move up a place.
  std::vector<TermKey> keys = decoder.Decode(
      std::vector<TermInput>{Ch(0x1D), Code(KEY_RESIZE), Ch(0x1B), Ch(0x1D), Ch('a')});
  // An assertion that stops the test, since the lines below index into the list.
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[0].kind, TermKey::Kind::kHostKey);
  EXPECT_EQ(keys[1].kind, TermKey::Kind::kResize);
  // An Esc just before the host key is an Esc of its own.
  EXPECT_EQ(keys[2].kind, TermKey::Kind::kCombo);
  EXPECT_EQ(keys[2].combo, (KeyCombo{{}, 0x01}));
  EXPECT_EQ(keys[3].kind, TermKey::Kind::kHostKey);
  EXPECT_EQ(keys[4].combo, (KeyCombo{{}, 0x1E}));
}

TEST(KeyDecoderTest, ExtendedCursorKeysFollowTheTerminal) {
  struct Case {
    bool enhanced;
    std::string cap;
    KeyCombo combo;
  };
  // The digit in the name less 1 gives the modifier bits: kHOM7 is 6, so Ctrl 4 and Alt 2, in that
  // order in the combination. The two rows without the enhanced keyboard expect the keypad's key
  // under the same kind of name.
  const Case cases[] = {
      {true, "kLFT5", {{kCtrl}, 0xE04B}},       {true, "kRIT5", {{kCtrl}, 0xE04D}},
      {true, "kUP3", {{kAlt}, 0xE048}},         {true, "kDN2", {{kShift}, 0xE050}},
      {true, "kHOM7", {{kCtrl, kAlt}, 0xE047}}, {true, "kNXT6", {{kCtrl, kShift}, 0xE051}},
      {false, "kLFT5", {{kCtrl}, 0x4B}},        {false, "kDC5", {{kCtrl}, 0x53}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(c.enhanced);
    // Without this flag a name absent from the list would pass unnoticed, as the comparison inside
    // the loop would not run.
    bool found = false;
    for (const ExtendedKeyName& name : decoder.ExtendedKeyNames()) {
      if (name.name == c.cap) {
        EXPECT_EQ(name.combo, c.combo) << c.cap;
        found = true;
      }
    }
    EXPECT_TRUE(found) << c.cap;
  }
  // A code the terminal reports for one of them decodes to its combination,
  // and an Alt prefix still adds Alt.
  KeyDecoder decoder(true);
  // Above KEY_MAX, so it matches none of the standard curses codes, and only the registration on
  // the next line can give it a key.
  const int kSomeExtendedCode = KEY_MAX + 17;
  decoder.AddExtendedKey(kSomeExtendedCode, KeyCombo{{kCtrl}, 0xE04B});
  EXPECT_EQ(Events(decoder, {Code(kSomeExtendedCode)}),
            (std::vector<KeyEvent>{D(kCtrl), D(0xE04B), U(0xE04B), U(kCtrl)}));
  // The prefix puts Alt in front of the registered Ctrl, so Alt goes down first and comes up last.
  EXPECT_EQ(Events(decoder, {Ch(0x1B), Code(kSomeExtendedCode)}),
            (std::vector<KeyEvent>{D(kAlt), D(kCtrl), D(0xE04B), U(0xE04B), U(kCtrl), U(kAlt)}));
}

}  // namespace
}  // namespace frontend
