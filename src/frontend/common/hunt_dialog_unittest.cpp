#include "frontend/common/hunt_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/common/cp437_wide.h"
#include "frontend/common/key_names.h"
#include "frontend/common/testing/fake_hunt.h"

namespace frontend {
namespace {

using Look = DialogRow::Look;
using Outcome = HuntDialog::Outcome;

const KeyCombo kEnter{{}, 0x1C};
const KeyCombo kEsc{{}, 0x01};
const KeyCombo kDown{{}, 0xE050};
const KeyCombo kUp{{}, 0x48};  // the keypad's, as on the 84-key keyboard
const KeyCombo kEnd{{}, 0xE04F};
const KeyCombo kHome{{}, 0xE047};
const KeyCombo kPageDown{{}, 0xE051};
const KeyCombo kBackspace{{}, 0x0E};

constexpr machine::Nanos kNow = 754 * machine::kSecond + 3;

std::wstring Trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return L"";
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

// A list item as named, without the marker of more above or below.
std::wstring ItemOf(const std::wstring& row) {
  std::wstring text = Trimmed(row);
  if (text.ends_with(L"\u25B2") || text.ends_with(L"\u25BC")) text = Trimmed(text.substr(0, text.size() - 1));
  return text;
}

// Every box fits the screen and keeps its rows as wide as it says.
void ExpectFits(const DialogView& view) {
  EXPECT_LE(static_cast<int>(view.rows.size()), HuntDialog::kMaxRows);
  EXPECT_LE(view.width, HuntDialog::kMaxWidth);
  for (const DialogRow& r : view.rows) EXPECT_EQ(static_cast<int>(r.text.size()), view.width);
}

class HuntDialogTest : public ::testing::Test {
 protected:
  HuntDialogTest() { dialog_.SetHunt(&hunt_); }

  Outcome Press(const KeyCombo& key) {
    const Outcome o = dialog_.Press(key, kNow);
    ExpectFits(dialog_.View());
    return o;
  }
  void Type(const std::string& text) {
    for (char c : text) Press(*ComboForCharacter(c));
  }
  // The rows as text without their margins.
  std::vector<std::wstring> Rows() const {
    std::vector<std::wstring> rows;
    for (const DialogRow& r : dialog_.View().rows) rows.push_back(Trimmed(r.text));
    return rows;
  }
  std::wstring Selected() const {
    for (const DialogRow& r : dialog_.View().rows) {
      if (r.look == Look::kSelected) return ItemOf(r.text);
    }
    return L"(none)";
  }
  bool Shows(std::wstring_view text) const {
    for (const DialogRow& r : dialog_.View().rows) {
      if (r.text.find(text) != std::wstring::npos) return true;
    }
    return false;
  }
  // Opens the dialogue and takes the part by its first letters.
  void ChoosePart(const std::string& part) {
    dialog_.Open();
    for (int i = 0; i < 30 && Selected() != Utf8ToWide(part); ++i) Type(part.substr(0, 1));
    ASSERT_EQ(Selected(), Utf8ToWide(part));
    Press(kEnter);
  }

  FakeHunt hunt_;
  HuntDialog dialog_;
};

TEST_F(HuntDialogTest, TheMenuOffersTheHuntOnlyInAHuntAndTheVerdictAfterTheAnswer) {
  HuntDialog plain;
  EXPECT_EQ(plain.menu_item(), HuntItem::kNone);
  plain.Open();
  EXPECT_FALSE(plain.open()) << "no hunt, nothing to open";
  EXPECT_EQ(HostMenu::Items(HuntItem::kNone).size(), 8u);

  EXPECT_EQ(dialog_.menu_item(), HuntItem::kNameFault);
  const auto items = HostMenu::Items(HuntItem::kNameFault);
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(items.back().label, L"Name the fault");
  EXPECT_EQ(items.back().action, HostAction::kNameFault);
  // The other items are the same, in the same places: their digits stay.
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(items[i].action, HostMenu::Items()[i].action);
  EXPECT_EQ(HostMenu::Items(HuntItem::kShowVerdict).back().action, HostAction::kShowVerdict);

  // The digit 9 takes the hunt's item.
  HostMenu menu;
  menu.Open(dialog_.menu_item());
  EXPECT_EQ(menu.Press(KeyCombo{{}, 0x0A}), HostAction::kNameFault);
  menu.Open(HuntItem::kNone);
  EXPECT_EQ(menu.Press(KeyCombo{{}, 0x0A}), HostAction::kNone) << "no ninth item";
}

TEST_F(HuntDialogTest, ThePartsOfTheMachineAreListedToChooseFrom) {
  dialog_.Open();
  ASSERT_TRUE(dialog_.open());
  const DialogView view = dialog_.View();
  EXPECT_EQ(view.title, L"Name the fault");
  ExpectFits(view);
  const std::vector<hunt::PartToName>& parts = hunt_.naming().parts;
  ASSERT_GT(parts.size(), static_cast<size_t>(HuntDialog::kListRows)) << "the list must scroll";
  // The first rows of the list, the first part selected; ▼ where it goes on.
  const std::vector<std::wstring> rows = Rows();
  const auto first = std::find(rows.begin(), rows.end(), Utf8ToWide(parts[0].part));
  ASSERT_NE(first, rows.end());
  for (int i = 0; i < HuntDialog::kListRows - 1; ++i) {
    EXPECT_EQ(first[i], Utf8ToWide(parts[static_cast<size_t>(i)].part));
  }
  EXPECT_TRUE(first[HuntDialog::kListRows - 1].ends_with(L"\u25BC"));
  EXPECT_EQ(Selected(), Utf8ToWide(parts[0].part));

  struct Step {
    KeyCombo key;
    size_t selected;
  };
  const size_t last = parts.size() - 1;
  const Step steps[] = {
      {kDown, 1}, {kUp, 0}, {kUp, last},  // round the end
      {kHome, 0}, {kPageDown, HuntDialog::kListRows - 1}, {kEnd, last},
  };
  for (const Step& s : steps) {
    Press(s.key);
    EXPECT_EQ(Selected(), Utf8ToWide(parts[s.selected].part)) << s.selected;
  }
  // At the end the top of the list is out of view, marked ▲.
  EXPECT_FALSE(Shows(Utf8ToWide(parts[0].part)));
  EXPECT_TRUE(Shows(L"\u25B2"));
  // A letter goes to the next part that begins with it.
  Type("k");
  EXPECT_EQ(Selected(), L"Keyboard controller");
  Type("K");
  EXPECT_EQ(Selected(), L"Keyboard");
  // Esc goes back to the machine with no answer.
  EXPECT_EQ(Press(kEsc), Outcome::kClosed);
  EXPECT_FALSE(dialog_.open());
  EXPECT_TRUE(hunt_.answers.empty());
}

TEST_F(HuntDialogTest, ADetailFromAListIsConfirmedAndAnswered) {
  ChoosePart("Keyboard");
  // The part alone first, then the keys.
  EXPECT_TRUE(Shows(L"Part: Keyboard"));
  EXPECT_EQ(Selected(), L"The part alone");
  Type("j");
  EXPECT_EQ(Selected(), L"J");
  Press(kEnter);
  EXPECT_TRUE(Shows(L"Your answer: Keyboard, J"));
  // Esc at the confirmation goes back to the list, where it was.
  Press(kEsc);
  EXPECT_EQ(Selected(), L"J");
  EXPECT_TRUE(hunt_.answers.empty());
  Press(kEnter);
  EXPECT_EQ(Press(kEnter), Outcome::kAnswered);
  ASSERT_EQ(hunt_.answers.size(), 1u);
  EXPECT_EQ(hunt_.answers[0], (hunt::Answer{"Keyboard", "J"}));
  EXPECT_EQ(hunt_.times[0], kNow);
  // The verdict is in view at once, from the hunt's own lines.
  EXPECT_EQ(dialog_.View().title, L"The verdict");
  EXPECT_EQ(Rows()[1], L"Answered Keyboard, J");
  EXPECT_TRUE(Shows(L"Esc or Enter: back to the machine"));
}

TEST_F(HuntDialogTest, ThePartAloneIsAnAnswer) {
  struct Case {
    std::string part;
    std::vector<KeyCombo> keys;  // after the part is taken, up to the confirmation
  } cases[] = {
      {"Keyboard controller", {}},  // nothing more to say about it
      {"COM1 loopback plug", {kEnter}},  // the list's first item
      {"Expansion memory", {kEnter}},  // nothing typed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    FakeHunt hunt;
    dialog_.SetHunt(&hunt);
    ChoosePart(c.part);
    for (const KeyCombo& k : c.keys) Press(k);
    EXPECT_TRUE(Shows(L"Your answer: " + Utf8ToWide(c.part))) << "no detail after the part";
    EXPECT_EQ(Press(kEnter), Outcome::kAnswered);
    ASSERT_EQ(hunt.answers.size(), 1u);
    EXPECT_EQ(hunt.answers[0], (hunt::Answer{c.part, ""}));
    dialog_.Close();
  }
}

TEST_F(HuntDialogTest, ATypedDetailThisPartCannotHaveIsSaidAndTheLineStays) {
  ChoosePart("Expansion memory");
  EXPECT_TRUE(Shows(L"1F1234h")) << "the hint says what to type";
  Type("bank 1g");
  EXPECT_TRUE(Shows(L"Detail: bank 1g_"));
  Press(kEnter);
  // The message is the one a key script's answer gets, marked as a notice.
  const std::string error = hunt::CheckAnswer(hunt_.naming(), "Expansion memory", "bank 1g").error;
  ASSERT_FALSE(error.empty());
  std::wstring alert;
  for (const DialogRow& r : dialog_.View().rows) {
    if (r.look == Look::kAlert) alert += (alert.empty() ? L"" : L" ") + Trimmed(r.text);
  }
  EXPECT_EQ(alert, Utf8ToWide(error));
  EXPECT_TRUE(Shows(L"Detail: bank 1g_")) << "the line stays to be put right";
  EXPECT_TRUE(hunt_.answers.empty());
  // Put right: the detail in --reveal's spelling, the message gone.
  Press(kBackspace);
  Press(kBackspace);
  Type("1F");
  EXPECT_TRUE(Shows(L"Detail: bank 1F_"));
  Press(kEnter);
  EXPECT_TRUE(Shows(L"Your answer: Expansion memory, bank 1Fh"));
  Press(kEsc);
  EXPECT_TRUE(Shows(L"Detail: bank 1F_")) << "back to the line as typed";
  for (const DialogRow& r : dialog_.View().rows) EXPECT_NE(r.look, Look::kAlert);
  // Esc from the line goes back to the parts, and none is taken.
  Press(kEsc);
  EXPECT_EQ(Selected(), L"Expansion memory");
  EXPECT_TRUE(hunt_.answers.empty());
  Press(kEnter);
  EXPECT_TRUE(Shows(L"Detail: _")) << "a new line for a new choice";
  // No more than a detail's room is typed.
  Type(std::string(HuntDialog::kMaxTyped + 10, '7'));
  EXPECT_TRUE(Shows(L"Detail: " + std::wstring(HuntDialog::kMaxTyped, L'7') + L"_"));
}

TEST_F(HuntDialogTest, OneAnswerAHuntAndAfterItTheVerdict) {
  hunt_.note = "the hunt record is in /tmp/x/hunt-9-2.json";
  ChoosePart("Coprocessor");
  EXPECT_EQ(Press(kEnter), Outcome::kAnswered);
  EXPECT_TRUE(Shows(L"the hunt record is in /tmp/x/hunt-9-2.json"));
  EXPECT_EQ(Press(kEnter), Outcome::kClosed);
  EXPECT_FALSE(dialog_.open());
  // The menu now offers the verdict, and opening shows it again, note and
  // all; nothing leads to a second answer.
  EXPECT_EQ(dialog_.menu_item(), HuntItem::kShowVerdict);
  dialog_.Open();
  EXPECT_EQ(dialog_.View().title, L"The verdict");
  EXPECT_EQ(Rows()[1], L"Answered Coprocessor");
  EXPECT_TRUE(Shows(L"hunt-9-2.json"));
  for (const KeyCombo& k : {kDown, kUp, *ComboForCharacter('k')}) Press(k);
  EXPECT_EQ(Press(kEsc), Outcome::kClosed);
  EXPECT_EQ(hunt_.answers.size(), 1u);
}

TEST_F(HuntDialogTest, AnAnswerGivenMeanwhileStandsAndIsNotGivenAgain) {
  // Two dialogues on one hunt (the confirmation left open in one while the
  // other answered): the second confirmation shows the first answer's verdict.
  HuntDialog other;
  other.SetHunt(&hunt_);
  ChoosePart("Coprocessor");
  other.Open();
  other.Press(*ComboForCharacter('r'), kNow);
  ASSERT_NE(other.View().rows.size(), 0u);
  other.Press(kEnter, kNow);  // it has no detail: the confirmation
  EXPECT_EQ(other.Press(kEnter, kNow), Outcome::kAnswered);
  EXPECT_EQ(Press(kEnter), Outcome::kOpen);
  ASSERT_EQ(hunt_.answers.size(), 1u);
  EXPECT_EQ(hunt_.answers[0].part, "Real time clock");
  EXPECT_EQ(Rows()[1], L"Answered Real time clock");
}

TEST_F(HuntDialogTest, ALongVerdictScrolls) {
  hunt_.verdict_length = 40;
  hunt_.note = "the hunt record is in /tmp/r.json";
  ChoosePart("Coprocessor");
  Press(kEnter);
  ASSERT_FALSE(hunt_.widths.empty());
  EXPECT_LE(hunt_.widths.back() + 4, static_cast<size_t>(HuntDialog::kMaxWidth))
      << "room for the margins and the markers";
  EXPECT_EQ(Rows()[1], L"Answered Coprocessor");
  EXPECT_TRUE(Shows(L"\u25BC"));
  EXPECT_TRUE(Shows(L"PgUp, PgDn: more"));
  Press(kDown);
  EXPECT_TRUE(Rows()[1].starts_with(L"line 2 ")) << "one line on";
  EXPECT_TRUE(Rows()[1].ends_with(L"\u25B2"));
  Press(kEnd);
  EXPECT_TRUE(Shows(L"line 40"));
  EXPECT_TRUE(Shows(L"/tmp/r.json")) << "the note is the last line";
  EXPECT_FALSE(Shows(L"\u25BC"));
  Press(kEnd);  // stays at the end
  EXPECT_TRUE(Shows(L"/tmp/r.json"));
  Press(kHome);
  EXPECT_EQ(Rows()[1], L"Answered Coprocessor");
}

}  // namespace
}  // namespace frontend
