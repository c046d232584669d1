#include "frontend/common/host_menu.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

TEST(HostMenuTest, KeysOnBothKeyboards) {
  struct Case {
    std::vector<machine::KeyId> keys;
    HostAction last;
    int selected_before_last;
  };
  const Case cases[] = {
      {{0xE050, 0xE050, 0x1C}, HostAction::kButton1, 2},      // grey Down twice, Enter
      {{0x50, 0x50, 0x50, 0xE01C}, HostAction::kButton2, 3},  // keypad Down, keypad Enter
      {{0x48, 0x1C}, HostAction::kSendKey, 7},                // keypad Up wraps
      {{0xE048, 0xE048, 0xE048, 0x1C}, HostAction::kSpeedSwitch, 5},
      {{0x01}, HostAction::kClose, 0},
      {{0x08}, HostAction::kTurbo, 0},  // the 7 key
      {{0x09}, HostAction::kSendKey, 0},  // the 8 key
  };
  for (const Case& c : cases) {
    HostMenu menu;
    menu.Open();
    HostAction action = HostAction::kNone;
    int selected = -1;
    for (machine::KeyId key : c.keys) {
      selected = menu.selected();
      action = menu.Press(KeyCombo{{}, key});
    }
    EXPECT_EQ(action, c.last);
    EXPECT_EQ(selected, c.selected_before_last);
    EXPECT_FALSE(menu.open());
  }
}

TEST(HostMenuTest, ShiftedDigitIsNotAChoiceAndClosedMenuIgnoresKeys) {
  HostMenu menu;
  EXPECT_EQ(menu.Press(KeyCombo{{}, 0x02}), HostAction::kNone);  // not open
  menu.Open();
  EXPECT_EQ(menu.Press(KeyCombo{{0x2A}, 0x02}), HostAction::kNone);  // "!"
  EXPECT_TRUE(menu.open());
  EXPECT_EQ(menu.Press(KeyCombo{{}, 0x02}), HostAction::kPowerOff);
  // Opening again starts at the top.
  menu.Open();
  menu.Press(KeyCombo{{}, 0xE050});
  menu.Open();
  EXPECT_EQ(menu.selected(), 0);
}

TEST(HostMenuTest, AHostsOwnItemsComeAfterTheCommonOnesAndZeroIsTheTenth) {
  const HostMenuItem extra[] = {{L"Fullscreen", HostAction::kFullscreen}, {L"Scaling", HostAction::kScaling}};
  HostMenu menu(extra);
  ASSERT_EQ(menu.items().size(), HostMenu::Items().size() + 2);
  EXPECT_EQ(menu.items().back().action, HostAction::kScaling);
  menu.Open();
  EXPECT_EQ(menu.Press(KeyCombo{{}, 0x0A}), HostAction::kFullscreen);  // the 9 key
  menu.Open();
  EXPECT_EQ(menu.Press(KeyCombo{{}, 0x0B}), HostAction::kScaling);  // the 0 key
  // Up from the top wraps to the last of them.
  menu.Open();
  EXPECT_EQ(menu.Press(KeyCombo{{}, 0xE048}), HostAction::kNone);
  EXPECT_EQ(menu.Press(KeyCombo{{}, 0x1C}), HostAction::kScaling);
  // Without them, 9 and 0 choose nothing.
  HostMenu plain;
  plain.Open();
  EXPECT_EQ(plain.Press(KeyCombo{{}, 0x0A}), HostAction::kNone);
  EXPECT_EQ(plain.Press(KeyCombo{{}, 0x0B}), HostAction::kNone);
  EXPECT_TRUE(plain.open());
}

}  // namespace
}  // namespace frontend
