#include "console/startup.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/console_state.h"
#include "console/startup_facts.h"
#include "test_support/console_fixture.h"

namespace fdu {
namespace {

using test_support::ConsoleTest;
using test_support::ExitCalled;
using test_support::FakePc;
using test_support::OutOfKeys;

constexpr platform::FarPtr kKeyclickByte{0x0040, 0x0015};

// The vendor BIOS of a machine with the given features, keeping the keyclick
// bit in the BIOS data area when it follows the keyclick functions.
struct Vendor {
  bool terminal = false;
  bool front_panel = true;
  // 02h passes start-up's FEh mask, so by default the speed can be switched.
  uint8_t speed_al = 0x02;
  bool keyclick_follows = true;

  // The stored function keeps pointers to this Vendor and to `pc`, so both must outlive the
  // start-up that calls it.
  void Attach(FakePc& pc) const {
    pc.bios_.vendor_ = [this, &pc](uint16_t ax, uint8_t) -> platform::VendorResult {
      // Replaces AL and keeps AH: 0707h answered with FFh gives 07FFh.
      auto al = [ax](uint8_t value) {
        return platform::VendorResult{static_cast<uint16_t>((ax & 0xFF00) | value), {}};
      };
      uint8_t byte = pc.memory_.ReadByte(kKeyclickByte);
      switch (ax) {
        case 0x0707:
          return al(terminal ? 0xFF : 0x00);
        case 0x0705:
          return al(front_panel ? 0x00 : 0x01);
        case 0x0404:
          return al(speed_al);
        case 0x0409:
          // Only bit 7 moves, as in 7Fh to FFh, so a test can tell whether the other seven bits
          // survive the probe.
          if (keyclick_follows) pc.memory_.WriteByte(kKeyclickByte, byte | 0x80);
          return al(0x09);
        case 0x040A:
          if (keyclick_follows) pc.memory_.WriteByte(kKeyclickByte, byte & 0x7F);
          return al(0x0A);
        // An unknown function returns AX as it came, like a BIOS that lacks it.
        default:
          return {ax, {}};
      }
    };
  }
};

class StartupTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // A model start-up accepts; tests that call Reset themselves have to write it again.
    pc_.memory_.WriteByte({0xF000, 0xFFFE}, 0xFC);
    pc_.video_.shape_ = 0x0607;
  }
  // Runs start-up into the main menu, which stops at its first key read. The
  // stand-in display never retraces; a clock that ticks at every read keeps
  // its measurement short.
  void StartToMenu() {
    // A clock the test has already set is kept, since one test uses its own to look at the screen.
    if (!pc_.bios_.ticks_) pc_.bios_.ticks_ = [n = 0u]() mutable { return ++n; };
    // OutOfKeys shows that the menu was reached, so every start-up step before it has run.
    EXPECT_THROW(Startup(), OutOfKeys);
  }
};

TEST_F(StartupTest, RefusesOnlyModelFE) {
  for (uint8_t model : std::to_array<uint8_t>({0xFC, 0xFF, 0xFD, 0xF8})) {
    SCOPED_TRACE(int(model));
    Reset();
    pc_.memory_.WriteByte({0xF000, 0xFFFE}, model);
    StartToMenu();
    EXPECT_EQ(pc_.video_.TextAt(3, 36, 9), "Main Menu");
  }
  Reset();
  pc_.memory_.WriteByte({0xF000, 0xFFFE}, 0xFE);
  pc_.memory_.WriteByte({0x0040, 0x0015}, 0x80);
  try {
    Startup();
    FAIL() << "start-up went on";
  } catch (const ExitCalled& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  const std::string message = "This diagnostic diskette will run only on a Corvex system.";
  EXPECT_EQ(pc_.video_.TextAt(1, 1, message.size() + 1), message + " ");
  // The bright run is 57 columns long, so column 58 is expected in the normal attribute 07h.
  for (int column = 1; column <= 57; ++column) EXPECT_EQ(pc_.video_.AttrAt(1, column), 0x0F);
  EXPECT_EQ(pc_.video_.AttrAt(1, 58), 0x07);
  // Nothing else was touched: no vendor call, no memory taken.
  EXPECT_TRUE(pc_.bios_.vendor_calls_.empty());
  // The model check comes before ReserveExpansionBuffer, so DOS was not asked for a block.
  EXPECT_EQ(pc_.dos_.allocated_, 0);
}

TEST_F(StartupTest, LearnsTheMachineFromTheVendorBios) {
  struct Case {
    const char* name;
    Vendor vendor;
    bool terminal, front_panel, speed, keyclick;
    bool lcd_test, speed_row15, speed_row12;
  };
  // Vendor fields left out keep their defaults: {true} is a terminal with panel, speed switch and
  // keyclick. In the fixed speed cases AL is 01h or 00h, and both give 0 under the FEh mask.
  const Case cases[] = {
      {"full machine", {}, false, true, true, true, true, true, false},
      {"terminal", {true}, true, true, true, true, true, true, false},
      {"no panel", {false, false}, false, false, true, true, false, false, true},
      {"no panel, fixed speed",
       {false, false, 0x01},
       false,
       false,
       false,
       true,
       false,
       false,
       false},
      {"panel, fixed speed", {false, true, 0x00}, false, true, false, true, true, false, false},
      {"stuck keyclick bit",
       {false, true, 0x02, false},
       false,
       true,
       true,
       false,
       true,
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    pc_.memory_.WriteByte({0xF000, 0xFFFE}, 0xFC);
    c.vendor.Attach(pc_);
    // The hook is a plain function pointer and its lambda cannot capture, so the results go
    // through statics. They outlive a case, which is why `marked` is cleared for each one.
    static bool lcd, row15, row12;
    static int marked;
    marked = 0;
    // Registered after Reset, which empties the hooks, and before start-up, which calls them.
    RegisteredStartupHooks().mark_test_entries = [](bool a, bool b, bool d) {
      lcd = a, row15 = b, row12 = d, ++marked;
    };
    StartToMenu();
    EXPECT_EQ(Console().TerminalMode, c.terminal);
    EXPECT_EQ(Console().MenuKeyTable, c.terminal ? &kTerminalMenuKeys : &kKeyboardMenuKeys);
    EXPECT_EQ(Console().NavigationKeyTable,
              c.terminal ? &kTerminalNavigationKeys : &kKeyboardNavigationKeys);
    EXPECT_EQ(Facts().FrontPanelPresent, c.front_panel);
    EXPECT_EQ(Facts().SpeedSelectable, c.speed);
    EXPECT_EQ(Facts().KeyclickAvailable, c.keyclick);
    EXPECT_EQ(Facts().LcdPanelTestAvailable, c.lcd_test);
    EXPECT_EQ(Facts().SpeedSwitchTestRow15Available, c.speed_row15);
    EXPECT_EQ(Facts().SpeedSwitchTestRow12Available, c.speed_row12);
    // Exactly one call also proves that the three flags below come from this case and not the one
    // before.
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(lcd, c.lcd_test);
    EXPECT_EQ(row15, c.speed_row15);
    EXPECT_EQ(row12, c.speed_row12);
  }
}

TEST_F(StartupTest, MachineWithoutExtensionsIsAKeyboardConsoleWithoutPanel) {
  // Every function gives AX back unchanged.
  StartToMenu();
  // AL comes back as 07h, which is not the FFh of a terminal.
  EXPECT_FALSE(Console().TerminalMode);
  // AL comes back as 05h, and anything but 0 means no panel.
  EXPECT_FALSE(Facts().FrontPanelPresent);
  EXPECT_TRUE(Facts().SpeedSelectable);  // AL = 04h has bit 2 set
  // Nothing sets the keyclick bit, so the probe fails at its first check.
  EXPECT_FALSE(Facts().KeyclickAvailable);
  EXPECT_TRUE(Facts().SpeedSwitchTestRow12Available);
}

TEST_F(StartupTest, KeyclickProbeLeavesTheStateAsItWas) {
  for (bool follows : {true, false}) {
    // The four bytes cover bit 7 clear and set, each with the other seven bits all clear and all
    // set. With a BIOS that follows, 7Fh goes to FFh, back to 7Fh, and the restoring call leaves
    // it there.
    for (uint8_t initial : std::to_array<uint8_t>({0x00, 0x80, 0x7F, 0xFF})) {
      SCOPED_TRACE(testing::Message() << "follows " << follows << " byte " << int(initial));
      Reset();
      pc_.memory_.WriteByte({0xF000, 0xFFFE}, 0xFC);
      pc_.memory_.WriteByte(kKeyclickByte, initial);
      Vendor vendor;
      vendor.keyclick_follows = follows;
      vendor.Attach(pc_);
      StartToMenu();
      EXPECT_EQ(Facts().KeyclickAvailable, follows);
      EXPECT_EQ(pc_.memory_.ReadByte(kKeyclickByte), initial);
      // The last keyclick call is the one that restores the remembered state.
      uint16_t last = 0;
      // The log also holds the other vendor calls, so only the two keyclick functions count. The
      // restoring call is made even when the bit does not follow.
      for (uint16_t ax : pc_.bios_.vendor_calls_) {
        if (ax == 0x0409 || ax == 0x040A) last = ax;
      }
      EXPECT_EQ(last, (initial & 0x80) ? 0x0409 : 0x040A);
    }
  }
}

TEST_F(StartupTest, TellsSetupWhatExistsAndInitialisesItsRecordBeforeTheMenu) {
  Vendor vendor{false, false, 0x02, true};
  vendor.Attach(pc_);
  static std::string calls;
  calls.clear();
  RegisteredStartupHooks().configure_setup_fields = [](bool panel, bool speed, bool click) {
    calls += std::string("fields ") + (panel ? "P" : "p") + (speed ? "S" : "s") +
             (click ? "K" : "k") + ";";
  };
  RegisteredStartupHooks().init_setup_config = [] { calls += "init;"; };
  StartToMenu();
  // Lower case p is the missing panel. The string fixes the order too: the fields are configured
  // once, then the setup record is initialised once, both before the menu's first key read.
  EXPECT_EQ(calls, "fields pSK;init;");
}

TEST_F(StartupTest, ReservesTheExpansionBuffer) {
  StartToMenu();
  EXPECT_EQ(pc_.dos_.allocated_, 0x1001);
  ASSERT_TRUE(Facts().ExpansionTestBuffer.has_value());
  EXPECT_EQ(*Facts().ExpansionTestBuffer, 0x2000);
  // The pause belongs to the failure path alone.
  EXPECT_EQ(pc_.bios_.waited_, 0u);
}

TEST_F(StartupTest, GoesOnWithoutTheBufferWhenMemoryIsShort) {
  pc_.dos_.allocation_fails_ = true;
  // The warning is on screen only until the display mode is set, so look at
  // the screen when the display measurement first reads the clock.
  static FakePc* pc;
  // Static, so the clock function below can fill them without capturing them.
  static std::string row1, row2;
  pc = &pc_;
  row1.clear();
  row2.clear();
  pc_.bios_.ticks_ = [n = 0u]() mutable {
    // Only the first clock read takes the picture: a row is 80 characters, so row2 is no longer
    // empty afterwards and later reads, made once the screen has changed, leave it alone.
    if (row2.empty()) {
      row1 = pc->video_.Row(1);
      row2 = pc->video_.Row(2);
    }
    return ++n;
  };
  StartToMenu();
  EXPECT_FALSE(Facts().ExpansionTestBuffer.has_value());
  // 3FFFFFh microseconds, the full pause.
  EXPECT_EQ(pc_.bios_.waited_, 4194303u);
  // The warning starts with a line feed and a carriage return, so row 1 stays blank and the text
  // is on row 2.
  EXPECT_EQ(row1, std::string(80, ' '));
  const std::string warning = "--Not enough memory to run expansion memory test !";
  EXPECT_EQ(row2, warning + std::string(80 - warning.size(), ' '));
}

TEST_F(StartupTest, DisarmsCtrlCAndNotesTheOptionRom) {
  pc_.memory_.WriteWord({0xC000, 0}, 0xAA55);
  StartToMenu();
  // Vector 23h lies at 23h * 4 = 8Ch, its segment word two bytes on.
  const uint16_t offset = pc_.memory_.ReadWord({0, 0x8C});
  const uint16_t segment = pc_.memory_.ReadWord({0, 0x8E});
  ASSERT_EQ(pc_.cpu_.handlers_.size(), 1u);
  EXPECT_EQ(segment, 0xE000);
  EXPECT_EQ(offset, 16);
  EXPECT_TRUE(Console().OptionRomPresent);
  Reset();
  pc_.memory_.WriteByte({0xF000, 0xFFFE}, 0xFC);
  // The same two bytes in the wrong order must not pass for an option ROM.
  pc_.memory_.WriteWord({0xC000, 0}, 0x55AA);
  StartToMenu();
  EXPECT_FALSE(Console().OptionRomPresent);
}

TEST_F(StartupTest, DisplaySetUpForTerminalAndMonochromeAdapter) {
  struct Case {
    bool terminal;
    uint16_t equipment;
  };
  // In the BIOS equipment word 20h stands for an 80-column colour display and 30h for a monochrome
  // one. The first case therefore shows that a terminal gets the monochrome set-up even with a
  // colour adapter.
  for (const Case& c : {Case{true, 0x0020}, Case{false, 0x0030}}) {
    Reset();
    pc_.memory_.WriteByte({0xF000, 0xFFFE}, 0xFC);
    pc_.video_.shape_ = 0x0607;
    pc_.bios_.equipment_ = c.equipment;
    Vendor vendor{c.terminal};
    vendor.Attach(pc_);
    StartToMenu();
    EXPECT_EQ(pc_.video_.mode_, 2);
    EXPECT_EQ(Console().Palette, &MonochromePalette);
    EXPECT_EQ(Console().CursorShape, 0x0C0D);
    // Still the shape from before the mode was set, although the program's own cursor is now
    // 0C0Dh.
    EXPECT_EQ(Console().StartupCursorShape, 0x0607);
    EXPECT_EQ(pc_.video_.border_, 0);
  }
}

TEST_F(StartupTest, ExitPutsTheCursorBackAndReturnsToDosOrRestarts) {
  for (bool restart : {false, true}) {
    Reset();
    // Set by hand because Startup does not run here; ExitProgram needs only these two records.
    Console().StartupCursorShape = 0x0B0C;
    Facts().RestartOnExit = restart;
    // Position (4, 4) counts from 0, so the x lands in what Row counts as row 5, and the blank row
    // below shows the screen was cleared.
    pc_.video_.SetCursorPosition(4, 4);
    pc_.video_.Teletype('x');
    try {
      ExitProgram();
    } catch (const ExitCalled& exit) {
      EXPECT_EQ(exit.code, restart ? -1 : 0);
    }
    EXPECT_EQ(pc_.video_.shape_, 0x0B0C);
    EXPECT_EQ(pc_.video_.Row(5), std::string(80, ' '));
    EXPECT_EQ(pc_.video_.row_, 0);
    EXPECT_EQ(pc_.video_.column_, 0);
  }
}

}  // namespace
}  // namespace fdu
