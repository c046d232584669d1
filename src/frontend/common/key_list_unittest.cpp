/*
 * Reads the printed list back line by line and holds it against the key name functions and the
 * host menu's entry. One test goes from the list to the keys, one from the printable characters to
 * the groups, and one follows the headings to see which names stand under them.
 */
#include "frontend/common/key_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/common/key_name_entry.h"
#include "frontend/common/key_names.h"

namespace frontend {
namespace {

// Goes through unsigned char because std::tolower is undefined for a negative char.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

TEST(KeyListTest, EveryListedNameIsTakenByScriptsAndBySendAPcKeyAndNoneTwice) {
  const std::string text = FormatKeyList();
  std::istringstream lines(text);
  std::set<std::string> seen;
  int names = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    ++names;
    // Names are compared in lower case, so two spellings that differ only in case count as one
    // name listed twice.
    EXPECT_TRUE(seen.insert(Lower(line)).second) << line << " is listed twice";
    EXPECT_TRUE(KeyByName(line)) << line;
    // Typed into the host menu's entry as a person would, then Enter.
    KeyNameEntry entry;
    entry.Start();
    std::vector<KeyEvent> events;
    for (char c : line) entry.Type(*ComboForCharacter(c), events);
    EXPECT_EQ(entry.Type(KeyCombo{{}, 0x1C}, events), KeyNameEntry::Outcome::kSend) << line;
    EXPECT_EQ(events.size(), 2u) << line;  // the key alone, made and broken
  }
  // Without this the test would pass on an empty list, as the loop would check nothing.
  EXPECT_GT(names, 100);
}

TEST(KeyListTest, EveryPrintableCharacterIsTypedWithAListedKey) {
  std::set<machine::KeyId> listed;
  for (KeyGroup g : {KeyGroup::kEditing, KeyGroup::kCharacter}) {
    for (const std::string& name : KeyNamesIn(g)) listed.insert(*KeyByName(name));
  }
  for (char c = 0x20; c <= 0x7E; ++c) {
    // Only the combination's key is looked up, not its modifiers, which is why the modifier group
    // is not in the set.
    EXPECT_TRUE(listed.count(ComboForCharacter(c)->key)) << "the key of '" << c << "'";
  }
}

TEST(KeyListTest, KeysStandUnderTheirHeadingsAfterTheExplanation) {
  const std::string text = FormatKeyList();
  // The explanation names the prefixes and how a shifted character is written.
  for (const char* said : {"Shift+", "Ctrl+", "Alt+", "Send a PC key", "Shift+3"}) {
    // The explanation ends at the first empty line, so a word found only in a heading or among the
    // names does not count.
    EXPECT_NE(text.substr(0, text.find("\n\n")).find(said), std::string::npos) << said;
  }
  struct Case {
    const char* name;
    const char* heading_word;
  } cases[] = {
      {"F12", "Function"},  {"Backspace", "Editing"}, {"PgDn", "Editing"},   {"RAlt", "Shift"},
      {"NumLock", "locks"}, {"KP5", "Keypad"},        {"KPEnter", "Keypad"}, {"Key102", "Other"},
      {"SysReq", "Other"},  {"q", "Letters"},         {"7", "Letters"},      {"\\", "Letters"},
  };
  std::istringstream lines(text);
  std::string heading;
  std::set<std::string> found;
  bool after_blank = false;
  for (std::string line; std::getline(lines, line);) {
    // A heading is the comment line after a blank one.
    const bool heading_line = after_blank && line.starts_with("# ");
    // Set after heading_line has used the old value, so the flag tells of the line before. The
    // explanation's own "#" lines follow no blank line and are not taken for headings.
    after_blank = line.empty();
    if (heading_line) {
      heading = line;
      continue;
    }
    for (const Case& c : cases) {
      if (line == c.name) {
        EXPECT_NE(heading.find(c.heading_word), std::string::npos)
            << c.name << " under " << heading;
        found.insert(c.name);
      }
    }
  }
  // A name missing from the list never reaches the heading check above; counting the names found
  // catches it.
  EXPECT_EQ(found.size(), std::size(cases));
}

}  // namespace
}  // namespace frontend
