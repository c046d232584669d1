// The vendor extensions answered from the profile, and a plain AT BIOS that
// leaves AX alone.
#include <gtest/gtest.h>

#include "machine/core/real_mode_memory.h"
#include "machine/board/board.h"
#include "machine/system/machine.h"

namespace machine {
namespace {

// One call and its answer: `ax` goes in whole, function in the high byte and subfunction in the
// low, and only AL is compared. Where a function leaves AX alone, the expected value is therefore
// the low byte of `ax` itself.
struct Case {
  const char* name;
  const char* profile;
  uint16_t ax;
  uint8_t expected_al;
};

class VendorBiosTest : public ::testing::TestWithParam<Case> {};

TEST_P(VendorBiosTest, AnswersFromTheProfile) {
  const Case& c = GetParam();
  Machine m(ParseProfile(c.profile, "test"), {}, nullptr);
  m.PowerOn();
  EXPECT_EQ(m.platform().bios().Vendor(c.ax, 0, {}).al(), c.expected_al) << c.name;
}

// 86h is the standard speed code 6 with bit 7 for the enabled switch; disabling the switch leaves
// 06h. Function 0405h without a selectable speed and 0407h without a type list return their own
// subfunction number, the sign that nothing answered.
INSTANTIATE_TEST_SUITE_P(
    Functions, VendorBiosTest,
    ::testing::Values(
        Case{"standard speed, switch enabled", "", 0x0402, 0x86},
        Case{"speed selectable", "", 0x0404, 0x02},
        Case{"speed codes", "", 0x0405, 0x31},
        Case{"no disk type directory", "", 0x0407, 0x07},
        Case{"front panel present", "", 0x0705, 0x00},
        Case{"keyboard console", "", 0x0707, 0x00},
        Case{"terminal console", "[vendor]\nconsole = \"terminal\"", 0x0707, 0xFF},
        Case{"no front panel", "[vendor]\nfront_panel = false", 0x0705, 0x01},
        Case{"speed not selectable", "[vendor]\nspeed_selectable = false", 0x0404, 0x00},
        Case{"no speed codes", "[vendor]\nspeed_selectable = false", 0x0405, 0x05},
        Case{"switch disabled", "[vendor]\nspeed_switch = false", 0x0402, 0x06},
        // Without the extensions every function leaves AX as it was.
        Case{"plain AT 0405h", "[vendor]\nextensions = false", 0x0405, 0x05},
        Case{"plain AT 0407h", "[vendor]\nextensions = false", 0x0407, 0x07},
        Case{"plain AT 0705h", "[vendor]\nextensions = false", 0x0705, 0x05},
        Case{"plain AT 0707h", "[vendor]\nextensions = false", 0x0707, 0x07},
        Case{"plain AT 0404h", "[vendor]\nextensions = false", 0x0404, 0x04}),
    [](const auto& each) {
      // GoogleTest accepts only letters, digits and underscores in these names, and they must be
      // unique in the suite, so two case names may not differ in punctuation alone.
      std::string n = each.param.name;
      for (char& ch : n) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

TEST(VendorBiosKeyclick, FollowsTheDataBitOnlyWhenTheBiosDoes) {
  // With the option off, SetKeyclick returns before it touches the data byte, so 0409h leaves the
  // keyclick off; 040Ah must end with it off either way.
  for (bool follows : {true, false}) {
    Machine m(ParseProfile(follows ? "" : "[vendor]\nkeyclick_follows_bios_bit = false", "test"),
              {}, nullptr);
    m.PowerOn();
    m.platform().bios().Vendor(0x0409, 0, {});
    EXPECT_EQ(m.Screen().keyclick, follows);
    m.platform().bios().Vendor(0x040A, 0, {});
    EXPECT_FALSE(m.Screen().keyclick);
  }
}

TEST(VendorBiosLcd, LineAndCharacterFunctions) {
  Machine m(DefaultProfile(), {}, nullptr);
  m.PowerOn();
  const char* line = "Corvex 286 ready";
  // Seventeen bytes are the 16 characters and the closing zero.
  for (int i = 0; i < 17; ++i) RealModeMemory(m.board().memory()).Write8(0x0080, static_cast<uint16_t>(i), static_cast<uint8_t>(line[i]));
  m.platform().bios().Vendor(0x0601, 0, {0x0080, 0});
  EXPECT_EQ(m.Screen().lcd, "Corvex 286 ready");
  RealModeMemory(m.board().memory()).Write8(0x0080, 0, '!');
  RealModeMemory(m.board().memory()).Write8(0x0080, 1, 0);
  m.platform().bios().Vendor(0x0600, 0, {0x0080, 0});
  // A single character enters at the right and pushes the leftmost one, the C, off the line.
  EXPECT_EQ(m.Screen().lcd, "orvex 286 ready!");
}

TEST(VendorBiosSpeed, SwitchTogglesTheReportedSpeed) {
  // Codes 31h: standard code 1 (8 MHz), high code 3 (12.5 MHz).
  Machine m(DefaultProfile(), {}, nullptr);
  m.PowerOn();
  // The mask removes bit 7, the switch state, and leaves the speed code. The codes 6 and 8 are
  // fixed labels and not the clock rate, which is 8 or 12.5 MHz here.
  EXPECT_EQ(m.platform().bios().Vendor(0x0402, 0, {}).al() & 0x0F, 6);
  EXPECT_DOUBLE_EQ(m.board().processor().clock_hz(), 8'000'000.0);
  m.host().SpeedSwitch();
  EXPECT_EQ(m.platform().bios().Vendor(0x0402, 0, {}).al() & 0x0F, 8);
  EXPECT_DOUBLE_EQ(m.board().processor().clock_hz(), 12'500'000.0);
}

}  // namespace
}  // namespace machine

namespace machine {
namespace {

TEST(VendorBiosPanel, StateControlAndThePutBackOfTheSpeed) {
  Machine m(DefaultProfile(), {}, nullptr);
  m.PowerOn();
  const uint8_t saved = m.platform().bios().Vendor(0x0700).al();
  EXPECT_EQ(saved, 0x00);  // control 0, standard speed
  // What the front panel tests do: set bit 1 of the control value.
  m.platform().bios().Vendor(0x0701, static_cast<uint8_t>((saved >> 2) | 0x02));
  // The state byte is the control value shifted left by two with the speed in bit 0: control 02h
  // gives 08h, and the high speed then makes it 09h.
  EXPECT_EQ(m.platform().bios().Vendor(0x0700).al(), 0x08);
  m.host().SpeedSwitch();  // pressed during the test
  EXPECT_EQ(m.platform().bios().Vendor(0x0700).al(), 0x09);
  EXPECT_DOUBLE_EQ(m.board().processor().clock_hz(), 12'500'000.0);
  // 0702h puts back the speed the saved state was taken at, 0701h the control.
  m.platform().bios().Vendor(0x0702, saved);
  // The shift drops the speed bit and bit 1, since 0701h takes the bare control value while 0702h
  // takes the state byte as it was saved.
  m.platform().bios().Vendor(0x0701, static_cast<uint8_t>(saved >> 2));
  EXPECT_EQ(m.platform().bios().Vendor(0x0700).al(), 0x00);
  EXPECT_EQ(m.platform().bios().Vendor(0x0402).al(), 0x86);
  EXPECT_DOUBLE_EQ(m.board().processor().clock_hz(), 8'000'000.0);
  // Control values keep their six bits only.
  m.platform().bios().Vendor(0x0701, 0xFF);
  // FFh is cut to 3Fh and shifted to FCh; bit 0 stays clear because the standard speed is in
  // force.
  EXPECT_EQ(m.platform().bios().Vendor(0x0700).al(), 0xFC);
}

TEST(VendorBiosPanel, WithoutThePanelOrASelectableSpeedNothingMoves) {
  for (const char* profile : {"[vendor]\nfront_panel = false\n",
                              "[vendor]\nspeed_selectable = false\n"}) {
    SCOPED_TRACE(profile);
    Machine m(ParseProfile(profile, "test"), {}, nullptr);
    m.PowerOn();
    // Bit 0 of BL asks for the high speed. Function 0702h needs both the panel and a selectable
    // speed, and each profile takes away one of them, so the speed code must stay at 6.
    m.platform().bios().Vendor(0x0702, 0x01);
    EXPECT_EQ(m.platform().bios().Vendor(0x0402).al() & 0x0F, 6);
  }
}

TEST(VendorBiosLcd, EachScrollStepIsHeldLongEnoughToReadAndADeadLcdStaysBlank) {
  for (bool dead : {false, true}) {
    SCOPED_TRACE(dead ? "dead LCD" : "sound LCD");
    Machine m(ParseProfile(dead ? "[faults.front_panel]\ndead_lcd = true\n" : "", "test"), {},
              nullptr);
    m.PowerOn();
    RealModeMemory(m.board().memory()).Write8(0x0080, 0, 'A');
    RealModeMemory(m.board().memory()).Write8(0x0080, 1, 0);
    const Nanos start = m.Now();
    // Each call sends one character and then holds for 200 ms, so five calls take one second. The
    // ROM does not ask whether the display works, so a dead one costs the same time.
    for (int i = 0; i < 5; ++i) m.platform().bios().Vendor(0x0600, 0, {0x0080, 0});
    // Five characters a second, so the line can be followed as it moves.
    EXPECT_NEAR(static_cast<double>(m.Now() - start) / kSecond, 1.0, 0.01);
    // The line starts as 16 blanks and every character shifts it by one, so five calls leave
    // eleven blanks before the letters.
    EXPECT_EQ(m.Screen().lcd, dead ? std::string(16, ' ') : "           AAAAA");
    for (int i = 0; i < 17; ++i) RealModeMemory(m.board().memory()).Write8(0x0080, static_cast<uint16_t>(i), "Corvex 286 ready"[i]);
    // The whole-line function sends 16 characters in a row, enough to push out all that stood
    // there before, without the hold between steps.
    m.platform().bios().Vendor(0x0601, 0, {0x0080, 0});
    EXPECT_EQ(m.Screen().lcd, dead ? std::string(16, ' ') : "Corvex 286 ready");
  }
}

}  // namespace
}  // namespace machine
