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

}  // namespace
}  // namespace frontend
