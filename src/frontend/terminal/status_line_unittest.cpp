/*
 * Pins down the exact text of the status row, the terminal title and the two kinds of notice. The
 * row tests build the expected facts, pad them to 68 columns and add the 12 of the host key, so a
 * change to the width, the key's text or the wording of a fact shows up here. The last test also
 * ties the notice's wording to the order of the host menu.
 */
#include "frontend/terminal/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/common/host_menu.h"

namespace frontend {
namespace {

TEST(StatusLineTest, ShowsPanelSwitchesAndHostKey) {
  struct Case {
    std::string lcd;
    bool high_speed;
    bool keyclick;
    bool turbo;
    std::wstring text;
  };
  auto row = [](std::wstring left) {
    left.resize(kStatusWidth - 12, L' ');
    return left + L"Ctrl-] menu ";
  };
  // Byte DB of the LCD text comes out as the full block U+2588. Turbo is named only when on, while
  // speed and keyclick are given either way.
  const Case cases[] = {
      {"SYSTEM TEST     ", false, true, false,
       row(L" LCD \u2590SYSTEM TEST     \u258C  Speed: standard  Keyclick: on")},
      {std::string("ERR \xDB\xDB", 6) + "          ", true, false, true,
       row(L" LCD \u2590ERR \u2588\u2588          \u258C  Speed: high  Keyclick: off  Turbo")},
      {"", false, false, false, row(L" Speed: standard  Keyclick: off")},  // no front panel
  };
  for (const Case& c : cases) {
    machine::ScreenView view;
    view.lcd = c.lcd;
    view.high_speed = c.high_speed;
    view.keyclick = c.keyclick;
    EXPECT_EQ(StatusLineText(view, c.turbo), c.text);
  }
}

TEST(StatusLineTest, ARunningPassTakesThePlaceOfTheSwitchesAndTheTitleHasAll) {
  machine::ScreenView view;
  // Track 412 of 614 is 67%, and 65 seconds read 1:05. The facts have 66 columns: the LCD and the
  // disk work take 59, and two blanks with "Speed: standard" would make 76, so the switches drop
  // out.
  view.lcd = "DISK TEST       ";
  view.work = {.kind = machine::MachineWork::Kind::kDisk, .drive = 0x80, .cylinder = 412, .head = 3,
               .cylinders = 614, .elapsed = 65 * machine::kSecond};
  std::wstring left = L" LCD \u2590DISK TEST       \u258C  Disk C: track 412 head 3  67%  1:05";
  left.resize(kStatusWidth - 12, L' ');
  EXPECT_EQ(StatusLineText(view, false), left + L"Ctrl-] menu ");
  // Without a front panel, shorter work leaves room for the switches too.
  machine::ScreenView memory;
  // Here the work takes 32 columns, the speed 17 more and the keyclick 15, blanks included: 64 of
  // 66, so both stay.
  memory.work = {.kind = machine::MachineWork::Kind::kMemory, .bank = 0x1A, .elapsed = 10 * machine::kSecond};
  left = L" Expansion memory: bank 1Ah  0:10  Speed: standard  Keyclick: off";
  left.resize(kStatusWidth - 12, L' ');
  EXPECT_EQ(StatusLineText(memory, false), left + L"Ctrl-] menu ");
  // The title has no width limit, so the switches missing from the row appear here.
  EXPECT_EQ(StatusTitleText(view, false),
            L"fdu  LCD \u2590DISK TEST       \u258C  Disk C: track 412 head 3  67%  1:05  "
            L"Speed: standard  Keyclick: off  Ctrl-] menu");
}

TEST(StatusLineTest, OverlongLcdKeepsTheRowAndTheHostKey) {
  machine::ScreenView view;
  view.lcd = std::string(200, 'X');
  std::wstring text = StatusLineText(view, true);
  EXPECT_EQ(text.size(), static_cast<size_t>(kStatusWidth));
  EXPECT_EQ(text.substr(text.size() - 12), L"Ctrl-] menu ");
}

TEST(StatusLineTest, TitleCarriesTheFactsWhenTheRowIsFolded) {
  machine::ScreenView view;
  view.lcd = "SYSTEM TEST     ";
  view.high_speed = true;
  view.keyclick = true;
  EXPECT_EQ(StatusTitleText(view, true),
            L"fdu  LCD \u2590SYSTEM TEST     \u258C  Speed: high  Keyclick: on  Turbo  Ctrl-] menu");
}

TEST(StatusLineTest, NoticeFillsTheRowAndIsCutWhenLonger) {
  // The leading blank and the text are 13 characters; 67 blanks fill up the 80.
  EXPECT_EQ(NoticeLineText(L"cannot write"), (L" cannot write" + std::wstring(67, L' ')));
  EXPECT_EQ(NoticeLineText(std::wstring(100, L'x')).size(), static_cast<size_t>(kStatusWidth));
}

TEST(StatusLineTest, ALongNoticeKeepsItsReasonAndShortensItsPath) {
  // This message has 95 characters and the row takes 79 after its leading blank, so directories in
  // the middle of the path must go.
  const std::wstring text = NoticeLineText(
      L"cannot write /home/technician/.local/state/fdu/corvex-286/cmos.bin.tmp: No space left "
      L"on device");
  EXPECT_EQ(text.size(), static_cast<size_t>(kStatusWidth));
  EXPECT_TRUE(text.starts_with(L" cannot write /home/.../")) << std::string(text.begin(), text.end());
  EXPECT_NE(text.find(L"/corvex-286/cmos.bin.tmp: No space left on device"), std::wstring::npos);
}

TEST(StatusLineTest, KeysNoticeFitsBesideTheHostKeyAndNamesTheItemThatSendsKeys) {
  // Whole, and at least one space before the host key.
  std::wstring left = L" " + std::wstring(kNoModifiersNotice);
  // Checked before the resize, which would cut a longer notice just as the row does and let the
  // comparison below pass.
  ASSERT_LT(left.size(), static_cast<size_t>(kStatusWidth - 12));
  left.resize(kStatusWidth - 12, L' ');
  EXPECT_EQ(KeysNoticeLineText(), left + L"Ctrl-] menu ");
  // The notice tells which host menu item to choose; it must be that one.
  auto items = HostMenu::Items();
  size_t send = 0;
  while (send < items.size() && items[send].action != HostAction::kSendKey) ++send;
  ASSERT_LT(send, items.size());
  // Items are numbered from 1, so index 7 is "8"; the blank after the number keeps 1 from matching
  // 12.
  EXPECT_NE(kNoModifiersNotice.find(L"Ctrl-] " + std::to_wstring(send + 1) + L" "),
            std::wstring_view::npos);
}

}  // namespace
}  // namespace frontend
