/*
 * Drives HostMenu with sequences of key codes and checks the action returned, the selection and
 * whether the menu is still open. The cases cover both sets of arrow and Enter keys, digits,
 * modifiers, reopening and a host's lettered items. Several steps rely on the menu being left open
 * by a key that chose nothing, so the order of presses within a test matters.
 */
#include "frontend/common/host_menu.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

TEST(HostMenuTest, KeysOnBothKeyboards) {
  struct Case {
    std::vector<machine::KeyId> keys;
    HostAction last;
    // The selection as it stood when the last key arrived, which shows where the earlier keys had
    // moved it.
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
      // Read before each press, so the loop ends with the value before the last key: Up then Enter
      // reads 0, then 7.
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
  // Moves off the first item, or the check after reopening would pass without a reset.
  menu.Press(KeyCombo{{}, 0xE050});
  menu.Open();
  EXPECT_EQ(menu.selected(), 0);
}

TEST(HostMenuTest, AHostsOwnItemsComeLastAndAreChosenByTheirLettersNeverByDigits) {
  const HostMenuItem extra[] = {{L"Fullscreen", HostAction::kFullscreen, 'F'},
                                {L"Scaling", HostAction::kScaling, 'S'}};
  constexpr machine::KeyId kF = 0x21, kS = 0x1F, kShift = 0x2A, kCtrl = 0x1D;
  constexpr machine::KeyId kNine = 0x0A, kZero = 0x0B;
  // The common part has 8 items without a hunt and 9 with one, so the host's first item is tried
  // at index 8 and at index 9.
  for (HuntItem hunt : {HuntItem::kNone, HuntItem::kNameFault}) {
    HostMenu menu(extra);
    menu.Open(hunt);
    const size_t common = HostMenu::Items(hunt).size();
    ASSERT_EQ(menu.items().size(), common + 2);
    EXPECT_EQ(menu.items()[common].action, HostAction::kFullscreen);
    EXPECT_EQ(menu.items().back().action, HostAction::kScaling);
    EXPECT_EQ(MenuRowText(menu.items()[common], common), L"F  Fullscreen");
    EXPECT_EQ(MenuRowText(menu.items()[7], 7), L"8  Send a PC key");
    EXPECT_EQ(menu.Press(KeyCombo{{}, kF}), HostAction::kFullscreen);
    menu.Open(hunt);
    EXPECT_EQ(menu.Press(KeyCombo{{kShift}, kS}), HostAction::kScaling) << "a capital S too";
    menu.Open(hunt);
    // Ctrl+S must not choose or close anything; the press of 9 that follows needs the menu still
    // open.
    EXPECT_EQ(menu.Press(KeyCombo{{kCtrl}, kS}), HostAction::kNone);
    // 9 is the hunt's item or nothing, whatever the host adds; 0 nothing.
    EXPECT_EQ(menu.Press(KeyCombo{{}, kNine}),
              hunt == HuntItem::kNone ? HostAction::kNone : HostAction::kNameFault);
    // In a hunt the 9 has just closed the menu, so it is opened again for the next keys.
    menu.Open(hunt);
    EXPECT_EQ(menu.Press(KeyCombo{{}, kZero}), HostAction::kNone);
    EXPECT_TRUE(menu.open());
    // Up from the top wraps to the last of them.
    EXPECT_EQ(menu.Press(KeyCombo{{}, 0xE048}), HostAction::kNone);
    // Enter proves where Up landed: without a hunt that is index 9 of 10 items, the host's second.
    EXPECT_EQ(menu.Press(KeyCombo{{}, 0x1C}), HostAction::kScaling);
  }
  // Without them, their letters choose nothing.
  HostMenu plain;
  // With no items of its own, the menu has nothing for the F key to match, so it stays open.
  plain.Open();
  EXPECT_EQ(plain.Press(KeyCombo{{}, 0x21}), HostAction::kNone);
  EXPECT_TRUE(plain.open());
  EXPECT_EQ(plain.items().size(), HostMenu::Items().size());
}

}  // namespace
}  // namespace frontend
