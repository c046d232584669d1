/*
 * Drives KeyNameEntry as a user would, through key combinations passed to Type, and checks the
 * outcomes, events and prompts that result. TypeName types whole names, turning characters into
 * combinations that Type must turn back into the same characters. The tests cover names sent or
 * refused, editing with its length limit, and the example prompt, whose own text is split up and
 * typed back in.
 */
#include "frontend/common/key_name_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/common/key_names.h"

namespace frontend {
namespace {

// Types `text` a character at a time, then Enter.
KeyNameEntry::Outcome TypeName(KeyNameEntry& entry, const std::string& text, std::vector<KeyEvent>& events) {
  for (char c : text) {
    std::optional<KeyCombo> combo = ComboForCharacter(c);
    EXPECT_TRUE(combo) << c;
    // Each character must leave the entry open; a capital such as L arrives as Shift with key 26h
    // and is matched together with its Shift.
    EXPECT_EQ(entry.Type(*combo, events), KeyNameEntry::Outcome::kTyping);
  }
  return entry.Type(KeyCombo{{}, 0x1C}, events);
}

TEST(KeyNameEntryTest, ANameTypedAndEnteredSendsItsKeyAsAKeyScriptWould) {
  struct Case {
    std::string typed;
    KeyNameEntry::Outcome outcome;
    std::vector<KeyEvent> events;
  };
  // "Ctrl+KP+" loses its "Ctrl+" and keeps KP+ as the key, so 1Dh and 4Eh go down and come up in
  // reverse. "Sysrq" is refused because the table spells it SysReq, and case is the only
  // difference forgiven.
  const std::vector<Case> cases = {
      {"LShift", KeyNameEntry::Outcome::kSend, {{0x2A, true}, {0x2A, false}}},
      {"down RShift", KeyNameEntry::Outcome::kSend, {{0x36, true}}},
      {"up RShift", KeyNameEntry::Outcome::kSend, {{0x36, false}}},
      {"Ctrl+KP+", KeyNameEntry::Outcome::kSend, {{0x1D, true}, {0x4E, true}, {0x4E, false}, {0x1D, false}}},
      {"down Ctrl+A", KeyNameEntry::Outcome::kUnknown, {}},
      {"Sysrq", KeyNameEntry::Outcome::kUnknown, {}},
  };
  for (const Case& c : cases) {
    KeyNameEntry entry;
    entry.Start();
    std::vector<KeyEvent> events;
    EXPECT_EQ(TypeName(entry, c.typed, events), c.outcome) << c.typed;
    EXPECT_EQ(events, c.events) << c.typed;
    EXPECT_FALSE(entry.active());
  }
}

TEST(KeyNameEntryTest, BackspaceTakesACharacterAwayEscCancelsAndTheNameHasALimit) {
  KeyNameEntry entry;
  entry.Start();
  std::vector<KeyEvent> events;
  entry.Type(*ComboForCharacter('x'), events);
  entry.Type(*ComboForCharacter('y'), events);
  entry.Type(KeyCombo{{}, 0x0E}, events);
  EXPECT_EQ(entry.PromptText(), std::wstring(KeyNameEntry::kPrompt) + L"x");
  EXPECT_EQ(entry.Type(KeyCombo{{}, 0x01}, events), KeyNameEntry::Outcome::kCancelled);
  EXPECT_FALSE(entry.active());
  EXPECT_TRUE(events.empty());

  // The same entry starts over: Start must drop the x left by the cancelled round.
  entry.Start();
  EXPECT_EQ(entry.PromptText(), std::wstring(KeyNameEntry::kPrompt));
  // 45 characters go in and 40 stay; Type drops the rest and still answers kTyping.
  for (size_t i = 0; i < KeyNameEntry::kMaxName + 5; ++i) entry.Type(*ComboForCharacter('a'), events);
  EXPECT_EQ(entry.PromptText().size(), KeyNameEntry::kPrompt.size() + KeyNameEntry::kMaxName);
  // The keypad's Enter, E01Ch, ends the name just as 1Ch does.
  EXPECT_EQ(entry.Type(KeyCombo{{}, 0xE01C}, events), KeyNameEntry::Outcome::kUnknown);
  EXPECT_EQ(entry.UnknownText(), L"No PC key is called \"" + std::wstring(KeyNameEntry::kMaxName, L'a') + L"\".");
}

TEST(KeyNameEntryTest, EnterOnAnEmptyNameShowsExamplesThatWorkAndKeepsTheEntryOpen) {
  KeyNameEntry entry;
  entry.Start();
  std::vector<KeyEvent> events;
  EXPECT_EQ(entry.Type(KeyCombo{{}, 0x1C}, events), KeyNameEntry::Outcome::kTyping);
  EXPECT_TRUE(entry.active());
  EXPECT_TRUE(events.empty());
  const std::wstring shown = entry.PromptText();
  EXPECT_EQ(shown, std::wstring(KeyNameEntry::kExamplesPrompt));
  // Within the status row's 80 columns with its leading blank.
  EXPECT_LE(shown.size(), 78u);
  // Each example is a name the entry sends.
  std::wstring rest = shown.substr(shown.find(L' ') + 1);
  // Cutting at the bracket leaves a blank after the last example, so the search for the end of
  // "down LShift" below finds one.
  rest = rest.substr(0, rest.find(L'('));
  std::vector<std::string> examples;
  for (size_t at = 0; at < rest.size();) {
    size_t end = rest.find(L' ', at);
    std::string word(rest.begin() + static_cast<std::ptrdiff_t>(at),
                     rest.begin() + static_cast<std::ptrdiff_t>(end == std::wstring::npos ? rest.size() : end));
    // Joined with the word after it, because "down" alone is also the name of a cursor key: split
    // apart, "down" and "LShift" would both be sent and the make-only form would go untested.
    if (word == "down" || word == "up") {
      size_t next = rest.find(L' ', end + 1);
      word += " " + std::string(rest.begin() + static_cast<std::ptrdiff_t>(end + 1),
                                rest.begin() + static_cast<std::ptrdiff_t>(next));
      end = next;
    }
    if (!word.empty()) examples.push_back(word);
    at = end == std::wstring::npos ? rest.size() : end + 1;
  }
  EXPECT_GE(examples.size(), 5u);
  for (const std::string& example : examples) {
    KeyNameEntry again;
    again.Start();
    EXPECT_EQ(TypeName(again, example, events), KeyNameEntry::Outcome::kSend) << example;
  }
  // Typing goes on from the examples as from the plain prompt.
  entry.Type(*ComboForCharacter('F'), events);
  EXPECT_EQ(entry.PromptText(), std::wstring(KeyNameEntry::kPrompt) + L"F");
  entry.Type(*ComboForCharacter('1'), events);
  EXPECT_EQ(entry.Type(KeyCombo{{}, 0x1C}, events), KeyNameEntry::Outcome::kSend);
  EXPECT_EQ(events, (std::vector<KeyEvent>{{0x3B, true}, {0x3B, false}}));
}

}  // namespace
}  // namespace frontend
