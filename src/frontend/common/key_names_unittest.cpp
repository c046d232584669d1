/*
 * Checks the key tables through the functions that read them, in both directions. Names and
 * combinations go through ParseKeyCombo and PressEvents and are compared as whole event lists, so
 * order counts as well as codes; KeyByName is held to single keys. Characters go through
 * ComboForCharacter and back through CharacterOfCombo, and a last pass over the printable range
 * looks for two characters on the same key and Shift.
 */
#include "frontend/common/key_names.h"

#include <gtest/gtest.h>

#include <map>

namespace frontend {
namespace {

using machine::KeyId;

// Shorthands for the expected event lists.
KeyEvent D(KeyId k) { return {k, true}; }
KeyEvent U(KeyId k) { return {k, false}; }

// Modifiers are pressed in the order written and released in reverse, so Ctrl+Alt+Del and
// Alt+Ctrl+Del give different lists. In "Ctrl++" the prefix comes off and "+" remains; that
// character needs Shift, so it adds one: 1Dh, 2Ah, 0Dh down, then up the other way round.
TEST(KeyNamesTest, CombinationsGiveMakeAndBreakCodesInOrder) {
  struct Case {
    const char* name;
    std::vector<KeyEvent> events;
  } cases[] = {
      {"F1", {D(0x3B), U(0x3B)}},
      {"F10", {D(0x44), U(0x44)}},
      {"F11", {D(0x57), U(0x57)}},
      {"F12", {D(0x58), U(0x58)}},
      {"Enter", {D(0x1C), U(0x1C)}},
      {"enter", {D(0x1C), U(0x1C)}},
      {"Esc", {D(0x01), U(0x01)}},
      {"Backspace", {D(0x0E), U(0x0E)}},
      {"Space", {D(0x39), U(0x39)}},
      {"Up", {D(0xE048), U(0xE048)}},
      {"Down", {D(0xE050), U(0xE050)}},
      {"Left", {D(0xE04B), U(0xE04B)}},
      {"Right", {D(0xE04D), U(0xE04D)}},
      {"Home", {D(0xE047), U(0xE047)}},
      {"End", {D(0xE04F), U(0xE04F)}},
      {"PgUp", {D(0xE049), U(0xE049)}},
      {"PgDn", {D(0xE051), U(0xE051)}},
      {"Ins", {D(0xE052), U(0xE052)}},
      {"Del", {D(0xE053), U(0xE053)}},
      {"KP8", {D(0x48), U(0x48)}},
      {"KP0", {D(0x52), U(0x52)}},
      {"KP.", {D(0x53), U(0x53)}},
      {"KPEnter", {D(0xE01C), U(0xE01C)}},
      {"KP/", {D(0xE035), U(0xE035)}},
      {"KP*", {D(0x37), U(0x37)}},
      {"KP-", {D(0x4A), U(0x4A)}},
      {"KP+", {D(0x4E), U(0x4E)}},
      {"Pause", {D(0xE11D), U(0xE11D)}},
      {"PrintScreen", {D(0xE037), U(0xE037)}},
      {"RCtrl", {D(0xE01D), U(0xE01D)}},
      {"RAlt", {D(0xE038), U(0xE038)}},
      {"RShift", {D(0x36), U(0x36)}},
      {"CapsLock", {D(0x3A), U(0x3A)}},
      {"SysReq", {D(0x54), U(0x54)}},
      {"Key102", {D(0x56), U(0x56)}},
      {"a", {D(0x1E), U(0x1E)}},
      {"A", {D(0x1E), U(0x1E)}},  // a letter names its key, not a capital
      {"z", {D(0x2C), U(0x2C)}},
      {"0", {D(0x0B), U(0x0B)}},
      {"1", {D(0x02), U(0x02)}},
      {"/", {D(0x35), U(0x35)}},
      {"\\", {D(0x2B), U(0x2B)}},
      {"`", {D(0x29), U(0x29)}},
      {"?", {D(0x2A), D(0x35), U(0x35), U(0x2A)}},
      {"+", {D(0x2A), D(0x0D), U(0x0D), U(0x2A)}},
      {"Shift+Tab", {D(0x2A), D(0x0F), U(0x0F), U(0x2A)}},
      {"Alt+X", {D(0x38), D(0x2D), U(0x2D), U(0x38)}},
      {"Ctrl+Alt+Del", {D(0x1D), D(0x38), D(0xE053), U(0xE053), U(0x38), U(0x1D)}},
      {"Alt+Ctrl+Del", {D(0x38), D(0x1D), D(0xE053), U(0xE053), U(0x1D), U(0x38)}},
      {"ctrl+c", {D(0x1D), D(0x2E), U(0x2E), U(0x1D)}},
      {"Ctrl++", {D(0x1D), D(0x2A), D(0x0D), U(0x0D), U(0x2A), U(0x1D)}},
      {"Shift+?", {D(0x2A), D(0x35), U(0x35), U(0x2A)}},  // one Shift, not two
      {"Shift+KP+", {D(0x2A), D(0x4E), U(0x4E), U(0x2A)}},
      {"Shift+F1", {D(0x2A), D(0x3B), U(0x3B), U(0x2A)}},
  };
  for (const Case& c : cases) {
    std::optional<KeyCombo> combo = ParseKeyCombo(c.name);
    // Ends the test on an empty result, since the next line dereferences combo.
    ASSERT_TRUE(combo.has_value()) << c.name;
    EXPECT_EQ(PressEvents(*combo), c.events) << c.name;
  }
}

// "Shift+" is not taken as a prefix because nothing follows it, and it is no name either;
// "Shift+Shift+" loses one prefix and ends up there too. A lone blank is refused because that key
// goes by the name Space.
TEST(KeyNamesTest, UnknownNamesAreRefused) {
  for (const char* name :
       {"", "F13", "F0", "Foo", "Shift+", "Ctrl+Foo", "KP10", " ", "Shift+Shift+", "é", "ab"}) {
    EXPECT_FALSE(ParseKeyCombo(name).has_value()) << name;
  }
  // Shift, Ctrl and Alt alone are keys: the left ones.
  EXPECT_EQ(KeyByName("Shift"), KeyId{0x2A});
  EXPECT_EQ(KeyByName("Ctrl"), KeyId{0x1D});
  EXPECT_EQ(KeyByName("Alt"), KeyId{0x38});
  // A raw key is one key: shifted characters have no key of their own.
  EXPECT_FALSE(KeyByName("?").has_value());
  // KeyByName strips no prefixes; that is left to ParseKeyCombo.
  EXPECT_FALSE(KeyByName("Shift+A").has_value());
}

TEST(KeyNamesTest, CharactersOfATextAreTypedOnTheirKeys) {
  struct Case {
    char c;
    KeyId key;
    bool shift;
  } cases[] = {
      {'a', 0x1E, false}, {'A', 0x1E, true}, {'1', 0x02, false},  {'!', 0x02, true},
      {'0', 0x0B, false}, {')', 0x0B, true}, {'/', 0x35, false},  {'?', 0x35, true},
      {' ', 0x39, false}, {'"', 0x28, true}, {'\'', 0x28, false}, {':', 0x27, true},
      {'~', 0x29, true},  {'|', 0x2B, true}, {'_', 0x0C, true},   {'m', 0x32, false},
      {'Q', 0x10, true},  {'{', 0x1A, true}, {'.', 0x34, false},  {'<', 0x33, true},
  };
  // '?' is 3Fh, so it reads entry 1Fh of the character table: key 35h with Shift.
  for (const Case& c : cases) {
    std::optional<KeyCombo> combo = ComboForCharacter(c.c);
    ASSERT_TRUE(combo.has_value()) << c.c;
    EXPECT_EQ(combo->key, c.key) << c.c;
    EXPECT_EQ(combo->modifiers, c.shift ? std::vector<KeyId>{0x2A} : std::vector<KeyId>{}) << c.c;
    EXPECT_EQ(CharacterOfCombo(*combo), c.c) << "and back";
  }
  // The accepted range is 20h to 7Eh. '\x80' is refused whether char is signed, which makes it
  // negative, or unsigned, which puts it above 7Eh.
  for (char c : {'\n', '\t', '\0', '\x7F', '\x80'}) {
    EXPECT_FALSE(ComboForCharacter(c).has_value()) << int(c);
  }
  // Keys that type no character, or not with that modifier.
  const KeyCombo none[] = {{{}, 0x3B}, {{0x1D}, 0x1E}, {{0x38}, 0x02}, {{}, 0x1C}, {{}, 0xE048}};
  // These are F1, Ctrl with A, Alt with 1, Enter and the grey Up. The whole combination has to
  // match, so the Ctrl keeps 1Eh from being read as an a.
  for (const KeyCombo& k : none) EXPECT_FALSE(CharacterOfCombo(k).has_value()) << k.key;
}

// Every printable character is typed by a distinct (key, shift) pair: a slip
// in the table would type one character where another is meant.
TEST(KeyNamesTest, NoTwoCharactersShareAKeyAndShift) {
  std::map<std::pair<KeyId, bool>, char> seen;
  for (char c = 0x20; c < 0x7F; ++c) {
    std::optional<KeyCombo> combo = ComboForCharacter(c);
    ASSERT_TRUE(combo.has_value()) << c;
    // emplace keeps the entry already there, so on a clash it->second is the earlier character,
    // the one CharacterOfCombo would return for both.
    auto [it, fresh] = seen.emplace(std::pair{combo->key, !combo->modifiers.empty()}, c);
    EXPECT_TRUE(fresh) << c << " and " << it->second;
  }
}

}  // namespace
}  // namespace frontend
