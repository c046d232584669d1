/*
 * Checks the order and wording of the facts for screens with and without a panel line and with
 * work going on, then, on a hand-made list, which facts joining drops as the room shrinks.
 */
#include "frontend/common/status_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace frontend {
namespace {

// The facts the terminal's title and host menu and the window's panel show
// when there is no status row.
TEST(StatusFactsTest, PanelLineAndSwitchesOneByOne) {
  machine::ScreenView view;
  view.lcd = "SYSTEM TEST     ";
  view.high_speed = true;
  view.keyclick = true;
  EXPECT_EQ(StatusFacts(view, false),
            (std::vector<std::wstring>{L"LCD \u2590SYSTEM TEST     \u258C",
                                       L"Speed: high  Keyclick: on"}));
  view.lcd.clear();
  EXPECT_EQ(StatusFacts(view, false), (std::vector<std::wstring>{L"Speed: high  Keyclick: on"}));
}

TEST(StatusFactsTest, LongWorkStandsBetweenThePanelAndTheSwitches) {
  machine::ScreenView view;
  view.lcd = "SYSTEM TEST     ";
  // Drive 0x80 reads as C:. Speed and keyclick are not set here, so the last expected line also
  // relies on the view's defaults.
  view.work = {.kind = machine::MachineWork::Kind::kFormat, .drive = 0x80, .cylinder = 12,
               .cylinders = 614, .elapsed = 5 * machine::kSecond};
  EXPECT_EQ(StatusFacts(view, true),
            (std::vector<std::wstring>{L"LCD \u2590SYSTEM TEST     \u258C",
                                       L"Formatting C: cylinder 12 of 614  0:05",
                                       L"Speed: standard  Keyclick: off  Turbo"}));
}

TEST(StatusFactsTest, FactsThatDoNotFitWholeAreLeftOutButTheFirstIsAlwaysThere) {
  const std::vector<std::wstring> facts = {L"aaaa", L"bbbbbbbb", L"cc"};
  EXPECT_EQ(JoinFacts(facts, 100), L"aaaa  bbbbbbbb  cc");
  // 4 + 2 + 8 + 2 + 2 makes 18, so one character less loses the last fact. At 13 the middle one,
  // needing 14, is passed over and the short one still goes in.
  EXPECT_EQ(JoinFacts(facts, 18), L"aaaa  bbbbbbbb  cc");
  EXPECT_EQ(JoinFacts(facts, 17), L"aaaa  bbbbbbbb");
  EXPECT_EQ(JoinFacts(facts, 13), L"aaaa  cc");
  EXPECT_EQ(JoinFacts(facts, 2), L"aaaa");
  EXPECT_EQ(JoinFacts({}, 10), L"");
}

}  // namespace
}  // namespace frontend
