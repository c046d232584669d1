/*
 * Checks how the setup record is packed into CMOS registers, decoded from them, compared with them
 * and saved, along with the clock, the checksum and the display and diskette texts. The code under
 * test works on shared records reached through Config(), SetupImage() and SetupFlags(), so a test
 * fills those or the CMOS first, makes one call, then looks at both sides. Tests that touch
 * registers, BIOS or DOS run inside MachineFixture::RunCode; pure packing needs just FreshRecords.
 * RunCode calls its lambda again after a restart with a higher start number, which lets the save
 * tests read back what survived the reboot.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "console/pc.h"
#include "console/startup_facts.h"
#include "setup/cmos_layout.h"
#include "setup/setup_clock.h"
#include "setup/setup_config.h"
#include "test_support/fresh_records.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

using Registers = std::vector<std::pair<uint8_t, uint8_t>>;

// Writes go out in list order, so a register listed twice ends up with the later value.
void WriteCmos(const Registers& registers) {
  for (auto [index, value] : registers) CmosWrite(index, value);
}

// A CMOS that holds exactly what the record would save for `config`, with a
// valid status: the state after a save.
void WriteSavedCmos(const SetupConfig& config) {
  // BuildCmosImage takes its input from the shared record, not from a parameter, so the wanted
  // values have to be in Config() before the call.
  Config() = config;
  BuildCmosImage();
  // The checksum registers 2Eh-2Fh are left as they were. That is enough here, because
  // ReadCmosConfig judges validity by register 0Eh and does not add up the bytes itself.
  for (size_t i = 0; i < kCmosImageSize; ++i) {
    CmosWrite(static_cast<uint8_t>(kCmosImageFirst + i), SetupImage()[i]);
  }
  // Taken from Config() and not from the parameter: BuildCmosImage has just set or cleared the GDA
  // bit there to match the display adapter.
  CmosWrite(kCmosSystemOptions, Config().SystemOptions);
  // Without a valid status the next ReadCmosConfig would load the defaults and ignore the
  // registers written above.
  CmosWrite(kCmosDiagnostic, 0x00);
}

TEST(CmosChecksumTest, IsTheSixteenBitSumOfTheImage) {
  CmosImage zero{};
  EXPECT_EQ(CmosChecksum(zero), 0x0000);
  CmosImage full;
  full.fill(0xFF);
  // 30 bytes of FFh add up to 7650 = 1DE2h, so a sum kept in eight bits would fail here.
  EXPECT_EQ(CmosChecksum(full), 30 * 0xFF);
  // Bytes are added as unsigned values: 80h counts as 128, not -128.
  CmosImage mixed{};
  mixed[0] = 0x80;
  mixed[29] = 0xA3;
  // 128 + 163 = 291 = 0123h. Sign-extended bytes would give -128 - 93 = -221 = FF23h, which has
  // the same low byte, so it is the high byte that tells the two apart.
  EXPECT_EQ(CmosChecksum(mixed), 0x0123);
}

TEST(BcdTest, ConvertsBothWays) {
  EXPECT_EQ(FromBcd(0x87), 87);
  EXPECT_EQ(FromBcd(0x00), 0);
  // The high digit counts ten times and the low digit is added as it is: 1 * 10 + 15 = 25, and for
  // A0h 10 * 10 + 0 = 100.
  EXPECT_EQ(FromBcd(0x1F), 25);  // digits are not checked
  EXPECT_EQ(FromBcd(0xA0), 100);
  EXPECT_EQ(ToBcd(87), 0x0087);
  EXPECT_EQ(ToBcd(1987), 0x1987);
  // The byte form keeps just the last two decimal digits, so a full year and its two-digit form
  // give the same result.
  EXPECT_EQ(ToBcdByte(1987), 0x87);
  EXPECT_EQ(ToBcdByte(5), 0x05);
}

// One record and the registers it must turn into; r10 to r1a are named after the hexadecimal
// register numbers. The options appear before and after because BuildCmosImage also rewrites the
// GDA bit in the record itself.
struct BuildCase {
  const char* name;
  uint8_t a, b, c, d, display, options_before;
  uint8_t r10, r12, r14, r19, r1a, options_after;
};

// Two worked rows. Type C = 23 is above 15, so its nibble becomes Fh and register 19h gets 17h;
// with D = 3 register 12h is F3h. Display 7 splits in two: its low bits 3 go to bits 4-5 of
// register 14h (30h, plus 41h for two diskettes = 71h), and its bit 2 becomes options bit 7,
// turning 05h into 85h.
TEST(BuildCmosImageTest, PacksTheRecordIntoTheRegisters) {
  const BuildCase cases[] = {
      {"extended C, plain D", 2, 1, 23, 3, 0, 0x00, 0x21, 0xF3, 0x41, 0x17, 0x00, 0x00},
      {"one drive A", 2, 0, 2, 0, 0, 0x00, 0x20, 0x20, 0x01, 0x00, 0x00, 0x00},
      {"only drive B", 0, 3, 0, 0, 0, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00},
      {"no diskettes", 0, 0, 1, 14, 3, 0x00, 0x00, 0x1E, 0x30, 0x00, 0x00, 0x00},
      {"both extended", 1, 1, 16, 255, 2, 0x81, 0x11, 0xFF, 0x61, 0x10, 0xFF, 0x01},
      {"GDA sets options bit 7", 2, 1, 2, 0, 7, 0x05, 0x21, 0x20, 0x71, 0x00, 0x00, 0x85},
      {"GDA colour 40", 2, 1, 2, 0, 5, 0x00, 0x21, 0x20, 0x51, 0x00, 0x00, 0x80},
      {"no GDA clears bit 7", 2, 1, 2, 0, 1, 0xFF, 0x21, 0x20, 0x51, 0x00, 0x00, 0x7F},
      // Type 15 would need the extended byte but does not get it: it reads back as 0.
      {"type 15", 0, 0, 15, 0, 0, 0x00, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00},
  };
  for (const BuildCase& k : cases) {
    SCOPED_TRACE(k.name);
    // A new set of records for each case: BuildCmosImage does not touch registers 11h, 13h or
    // 1Bh-2Dh in the image, so leftovers of the previous case would show up in the checks below.
    // No machine is needed, as the packing reads neither CMOS nor BIOS.
    const test_support::FreshRecords run;
    SetupImage()[0x11 - kCmosImageFirst] = 0x5A;  // not interpreted: kept as read
    SetupImage()[0x13 - kCmosImageFirst] = 0xA5;
    SetupConfig& config = Config();
    config.DisketteTypeA = k.a;
    config.DisketteTypeB = k.b;
    config.HardDiskTypeC = k.c;
    config.HardDiskTypeD = k.d;
    config.DisplayAdapter = k.display;
    config.SystemOptions = k.options_before;
    // 640 = 0280h and 15360 = 3C00h, stored low byte first: 80h, 02h in registers 15h-16h and 00h,
    // 3Ch in 17h-18h.
    config.BaseMemoryKb = 640;
    config.ExpansionMemoryKb = 15360;
    BuildCmosImage();
    const CmosImage& image = SetupImage();
    EXPECT_EQ(image[0x10 - kCmosImageFirst], k.r10);
    EXPECT_EQ(image[0x11 - kCmosImageFirst], 0x5A);
    EXPECT_EQ(image[0x12 - kCmosImageFirst], k.r12);
    EXPECT_EQ(image[0x13 - kCmosImageFirst], 0xA5);
    EXPECT_EQ(image[0x14 - kCmosImageFirst], k.r14);
    EXPECT_EQ(image[0x15 - kCmosImageFirst], 0x80);
    EXPECT_EQ(image[0x16 - kCmosImageFirst], 0x02);
    EXPECT_EQ(image[0x17 - kCmosImageFirst], 0x00);
    EXPECT_EQ(image[0x18 - kCmosImageFirst], 0x3C);
    EXPECT_EQ(image[0x19 - kCmosImageFirst], k.r19);
    EXPECT_EQ(image[0x1A - kCmosImageFirst], k.r1a);
    EXPECT_EQ(config.SystemOptions, k.options_after);
    for (size_t i = 0x1B - kCmosImageFirst; i < kCmosImageSize; ++i) EXPECT_EQ(image[i], 0);
  }
}

TEST(CmosAccessTest, ResetRtcStatusLeavesTheStatusRegistersAsTheClockNeedsThem) {
  test_support::MachineFixture fixture;
  fixture.RunCode([](int) {
    // All three start with values other than the expected ones, so the checks cannot pass on what
    // was there before.
    WriteCmos({{kCmosStatusA, 0x2F}, {kCmosStatusB, 0x72}, {kCmosDiagnostic, 0xF0}});
    ResetRtcStatus();
    EXPECT_EQ(CmosRead(kCmosStatusA) & 0x7F, 0x26);  // bit 7 is the chip's update flag
    EXPECT_EQ(CmosRead(kCmosStatusB), 0x02);
    EXPECT_EQ(CmosRead(kCmosDiagnostic), 0x00);
    // The index goes out with NMI enabled whatever the caller passes.
    CmosWrite(0x80 | 0x20, 0x99);
    // Reading back through the plain index 20h shows that bit 7 was dropped from the index and did
    // not select another register.
    EXPECT_EQ(CmosRead(0x20), 0x99);
  });
}

// Register contents and the record they must decode to. In the erased cases the expected values
// are the defaults, whatever the registers say. `erased` also serves as the expected ClockChanged,
// since the defaults take their clock from DOS.
struct ReadCase {
  const char* name;
  Registers cmos;
  uint8_t a, b, c, d, display, options;
  bool erased, memory_changed;
};

// A nibble of Fh in register 12h sends the reader to the extended byte: F3h with 17h in register
// 19h gives C = 23 and D = 3. With 20h the extended bytes 55h and 66h are ignored. In the last row
// the status D0h also has the memory bit 10h set, but ReadCmosConfig returns with the defaults
// before looking at it, so MemorySizeChanged stays false.
TEST(ReadCmosConfigTest, DecodesTheRegistersOrFallsBackToTheDefaults) {
  // The default machine: colour adapter, no option ROM, so the default display is 2.
  const ReadCase cases[] = {
      {"extended type C",
       {{0x10, 0x21},
        {0x12, 0xF3},
        {0x14, 0x21},
        {0x19, 0x17},
        {0x1A, 0x00},
        {0x3F, 0x05},
        {0x0E, 0x00}},
       2,
       1,
       23,
       3,
       2,
       0x05,
       false,
       false},
      {"both extended",
       {{0x10, 0x34},
        {0x12, 0xFF},
        {0x14, 0x01},
        {0x19, 0x30},
        {0x1A, 0xFE},
        {0x3F, 0x00},
        {0x0E, 0x00}},
       3,
       4,
       48,
       254,
       0,
       0x00,
       false,
       false},
      {"extended bytes ignored",
       {{0x10, 0x00},
        {0x12, 0x20},
        {0x14, 0x30},
        {0x19, 0x55},
        {0x1A, 0x66},
        {0x3F, 0x00},
        {0x0E, 0x00}},
       0,
       0,
       2,
       0,
       3,
       0x00,
       false,
       false},
      {"GDA from options bit 7",
       {{0x10, 0x21},
        {0x12, 0x20},
        {0x14, 0x31},
        {0x19, 0x00},
        {0x1A, 0x00},
        {0x3F, 0xDA},
        {0x0E, 0x00}},
       2,
       1,
       2,
       0,
       7,
       0xDA,
       false,
       false},
      {"memory size changed",
       {{0x10, 0x40},
        {0x12, 0x10},
        {0x14, 0x11},
        {0x19, 0x00},
        {0x1A, 0x00},
        {0x3F, 0x81},
        {0x0E, 0x10}},
       4,
       0,
       1,
       0,
       5,
       0x81,
       false,
       true},
      {"checksum bad",
       {{0x10, 0x33}, {0x12, 0x55}, {0x14, 0x31}, {0x3F, 0x7E}, {0x0E, 0x40}},
       2,
       1,
       2,
       0,
       2,
       0x81,
       true,
       false},
      {"power lost",
       {{0x10, 0x33}, {0x12, 0x55}, {0x14, 0x31}, {0x3F, 0x7E}, {0x0E, 0x80}},
       2,
       1,
       2,
       0,
       2,
       0x81,
       true,
       false},
      {"power lost and memory",
       {{0x10, 0x33}, {0x3F, 0x7E}, {0x0E, 0xD0}},
       2,
       1,
       2,
       0,
       2,
       0x81,
       true,
       false},
  };
  test_support::MachineFixture fixture;
  for (const ReadCase& k : cases) {
    SCOPED_TRACE(k.name);
    // ReadCmosConfig sets the flags but does not clear them, so the expected false values depend
    // on every run starting with cleared flags.
    fixture.RunCode([&](int) {
      WriteCmos(k.cmos);
      Config().BaseMemoryKb = 123;  // memory sizes are never taken from CMOS
      ReadCmosConfig();
      const SetupConfig& config = Config();
      EXPECT_EQ(config.DisketteTypeA, k.a);
      EXPECT_EQ(config.DisketteTypeB, k.b);
      EXPECT_EQ(config.HardDiskTypeC, k.c);
      EXPECT_EQ(config.HardDiskTypeD, k.d);
      EXPECT_EQ(config.DisplayAdapter, k.display);
      EXPECT_EQ(config.SystemOptions, k.options);
      EXPECT_EQ(config.BaseMemoryKb, 123);
      EXPECT_EQ(SetupFlags().ConfigErased, k.erased);
      EXPECT_EQ(SetupFlags().MemorySizeChanged, k.memory_changed);
      EXPECT_TRUE(SetupFlags().ClockRedraw);
      // An invalid CMOS has no clock worth reading: the date comes from DOS.
      EXPECT_EQ(SetupFlags().ClockChanged, k.erased);
    });
  }
}

TEST(ReadCmosConfigTest, KeepsTheUninterpretedBytesForTheNextSave) {
  test_support::MachineFixture fixture;
  fixture.RunCode([](int) {
    // The 00h in register 0Eh matters as much as the data: with an invalid status ReadCmosConfig
    // returns before it fills the image.
    WriteCmos({{0x11, 0x5A}, {0x13, 0xC3}, {0x1B, 0x77}, {0x2D, 0x88}, {0x0E, 0x00}});
    ReadCmosConfig();
    EXPECT_EQ(SetupImage()[0x11 - kCmosImageFirst], 0x5A);
    EXPECT_EQ(SetupImage()[0x13 - kCmosImageFirst], 0xC3);
    // 1Bh-2Dh are never read: they stay zero so that a save clears them.
    EXPECT_EQ(SetupImage()[0x1B - kCmosImageFirst], 0x00);
    EXPECT_EQ(SetupImage()[0x2D - kCmosImageFirst], 0x00);
  });
}

// A machine description and the display code LoadDefaultConfig must pick on it.
struct DefaultCase {
  const char* profile;
  uint8_t display;
};

// The monochrome bits of the BIOS equipment word are tested first, then the bytes 55h AAh at
// C000:0000. The last row shows that the option ROM decides and not the adapter: a colour machine
// with a ROM gets the same code 0 as an EGA.
TEST(LoadDefaultConfigTest, ChoosesTheDisplayFromTheMachine) {
  const DefaultCase cases[] = {
      {"[display]\nadapter = \"colour\"\n", 2},
      {"[display]\nadapter = \"monochrome\"\n", 3},
      {"[display]\nadapter = \"ega\"\noption_rom = true\n", 0},
      {"[display]\nadapter = \"colour\"\noption_rom = true\n", 0},
  };
  for (const DefaultCase& k : cases) {
    SCOPED_TRACE(k.profile);
    test_support::MachineFixture fixture(k.profile);
    fixture.RunCode([&](int) {
      SetupConfig& config = Config();
      // Marker values. LoadDefaultConfig must leave the memory sizes and LastSecondSeen alone but
      // replace the options 5Ch with 81h.
      config.BaseMemoryKb = 512;
      config.ExpansionMemoryKb = 777;
      config.LastSecondSeen = 42;
      config.SystemOptions = 0x5C;
      // DOS is asked before the call and again inside it, so the seconds may differ between the
      // two readings and are not compared below.
      const platform::DosDate dos_date = Pc().dos().GetDate();
      const platform::DosTime dos_time = Pc().dos().GetTime();
      LoadDefaultConfig();
      EXPECT_EQ(config.DisketteTypeA, 2);
      EXPECT_EQ(config.DisketteTypeB, 1);
      EXPECT_EQ(config.HardDiskTypeC, 2);
      EXPECT_EQ(config.HardDiskTypeD, 0);
      EXPECT_EQ(config.DisplayAdapter, k.display);
      EXPECT_EQ(config.SystemOptions, 0x81);
      EXPECT_EQ(config.BaseMemoryKb, 512);
      EXPECT_EQ(config.ExpansionMemoryKb, 777);
      // The clock comes from DOS, which started from the RTC on 1987-10-06.
      EXPECT_EQ(dos_date.year, 1987);
      // The record holds two-digit years, so 1987 becomes 87.
      EXPECT_EQ(config.Year, 87);
      EXPECT_EQ(config.Month, dos_date.month);
      EXPECT_EQ(config.Day, dos_date.day);
      EXPECT_EQ(config.Hours, dos_time.hour);
      EXPECT_EQ(config.Minutes, dos_time.minute);
      EXPECT_EQ(config.LastSecondSeen, 42);
      EXPECT_TRUE(SetupFlags().ClockRedraw);
      EXPECT_TRUE(SetupFlags().ClockChanged);
    });
  }
}

TEST(InitSetupConfigTest, TakesTheMemorySizesFromTheBios) {
  test_support::MachineFixture fixture("[memory]\nbase_kb = 512\nextended_kb = 2560\n");
  fixture.RunCode([](int) {
    // A new machine: its battery was never connected, so the defaults show.
    InitSetupConfig();
    // The sizes survive although the CMOS is invalid: InitSetupConfig stores them before it calls
    // ReadCmosConfig, and the defaults do not overwrite them.
    EXPECT_EQ(Config().BaseMemoryKb, 512);
    EXPECT_EQ(Config().ExpansionMemoryKb, 2560);
    EXPECT_TRUE(SetupFlags().ConfigErased);
    EXPECT_EQ(Config().SystemOptions, 0x81);
  });
}

// RTC registers and the clock LoadSetupClock must take from them. A row may list just some
// registers: one value out of range is enough to send the whole clock to DOS, so the others do not
// matter there.
struct ClockCase {
  const char* name;
  Registers clock;  // RTC registers 00h-09h, BCD
  bool from_rtc;    // else the values below are ignored: DOS's clock shows
  uint8_t year, month, day, hours, minutes, seconds;
};

// The range check works on converted values. Minutes 5Ah become 5 * 10 + 10 = 60 and fail, year
// A0h becomes 100 and fails, while month and day have no lower limit of 1.
TEST(LoadSetupClockTest, TakesTheRtcWhenInRangeElseDos) {
  // DOS keeps its own clock from the boot-time RTC: 1987-10-06 09:00.
  const ClockCase cases[] = {
      {"valid",
       {{0x09, 0x91}, {0x08, 0x12}, {0x07, 0x31}, {0x04, 0x23}, {0x02, 0x59}, {0x00, 0x58}},
       true,
       91,
       12,
       31,
       23,
       59,
       58},
      {"month and day 0 pass",
       {{0x09, 0x00}, {0x08, 0x00}, {0x07, 0x00}, {0x04, 0x00}, {0x02, 0x00}, {0x00, 0x00}},
       true,
       0,
       0,
       0,
       0,
       0,
       0},
      {"month 13", {{0x09, 0x88}, {0x08, 0x13}, {0x07, 0x01}}, false, 0, 0, 0, 0, 0, 0},
      {"day 32", {{0x09, 0x88}, {0x08, 0x01}, {0x07, 0x32}}, false, 0, 0, 0, 0, 0, 0},
      {"hours 24",
       {{0x09, 0x88}, {0x08, 0x01}, {0x07, 0x01}, {0x04, 0x24}},
       false,
       0,
       0,
       0,
       0,
       0,
       0},
      {"minutes not BCD",
       {{0x09, 0x88}, {0x08, 0x01}, {0x07, 0x01}, {0x04, 0x01}, {0x02, 0x5A}},
       false,
       0,
       0,
       0,
       0,
       0,
       0},
      {"year A0h is 100",
       {{0x09, 0xA0}, {0x08, 0x01}, {0x07, 0x01}, {0x04, 0x01}, {0x02, 0x01}, {0x00, 0x01}},
       false,
       0,
       0,
       0,
       0,
       0,
       0},
      // 1Fh converts to 25 without its digits being looked at, and 25 is in range.
      {"digits not checked",
       {{0x09, 0x86}, {0x08, 0x01}, {0x07, 0x02}, {0x04, 0x03}, {0x02, 0x04}, {0x00, 0x1F}},
       true,
       86,
       1,
       2,
       3,
       4,
       25},
  };
  test_support::MachineFixture fixture;
  for (const ClockCase& k : cases) {
    SCOPED_TRACE(k.name);
    fixture.RunCode([&](int) {
      // Freeze the clock while it is set, as the BIOS does.
      CmosWrite(kCmosStatusB, 0x82);
      WriteCmos(k.clock);
      CmosWrite(kCmosStatusB, 0x82);  // keep it frozen: the test reads it back at once
      // With an invalid status LoadSetupClock would turn to DOS whatever the clock registers hold,
      // and the rows expecting the RTC would fail.
      CmosWrite(kCmosDiagnostic, 0x00);
      // No clock shows second 77, so finding it afterwards proves that LastSecondSeen was not
      // written.
      Config().LastSecondSeen = 77;
      const platform::DosDate dos_date = Pc().dos().GetDate();
      const platform::DosTime dos_time = Pc().dos().GetTime();
      LoadSetupClock();
      const SetupConfig& config = Config();
      if (k.from_rtc) {
        EXPECT_EQ(config.Year, k.year);
        EXPECT_EQ(config.Month, k.month);
        EXPECT_EQ(config.Day, k.day);
        EXPECT_EQ(config.Hours, k.hours);
        EXPECT_EQ(config.Minutes, k.minutes);
        EXPECT_EQ(config.Seconds, k.seconds);
      } else {
        EXPECT_EQ(config.Year, dos_date.year % 100);
        EXPECT_EQ(config.Month, dos_date.month);
        EXPECT_EQ(config.Day, dos_date.day);
        EXPECT_EQ(config.Hours, dos_time.hour);
        EXPECT_EQ(config.Minutes, dos_time.minute);
      }
      // Taking the RTC also records its second as the last one seen; the DOS path leaves the field
      // as it was.
      EXPECT_EQ(config.LastSecondSeen, k.from_rtc ? k.seconds : 77);
      EXPECT_TRUE(SetupFlags().ClockRedraw);
      EXPECT_EQ(SetupFlags().ClockChanged, !k.from_rtc);
    });
  }
}

TEST(LoadSetupClockTest, AnInvalidCmosMeansTheDosClock) {
  test_support::MachineFixture fixture;
  fixture.RunCode([](int) {
    // A clock that says 1991 is not believed when the CMOS lost its power.
    CmosWrite(kCmosStatusB, 0x82);
    // Both values are in range, so it is the status byte alone that turns the clock down.
    WriteCmos({{0x09, 0x91}, {0x04, 0x17}});
    CmosWrite(kCmosDiagnostic, 0x80);
    const platform::DosTime dos_time = Pc().dos().GetTime();
    LoadSetupClock();
    EXPECT_EQ(Config().Year, 87);
    EXPECT_EQ(Config().Hours, dos_time.hour);
    EXPECT_TRUE(SetupFlags().ClockChanged);
  });
}

// One change made after a clean load. `change` is a plain function pointer, so its lambdas cannot
// capture and reach their targets through Config(), SetupFlags() and CmosWrite.
struct DiffersCase {
  const char* name;
  void (*change)();
  bool differs;
};

// The values have to agree with each other: adapter 6 contains the GDA bit, so the options 89h
// carry bit 7. The memory sizes are left out because InitSetupConfig takes them from the BIOS; a
// test copies the BIOS sizes in before saving, or the record would differ at once.
const SetupConfig kSaved = [] {
  SetupConfig c;
  c.DisketteTypeA = 2;
  c.DisketteTypeB = 1;
  c.HardDiskTypeC = 40;
  c.DisplayAdapter = 6;
  c.SystemOptions = 0x89;
  return c;
}();

// Going from adapter 6 to 2 leaves register 14h unchanged, as both have the low bits 2; the change
// is found through options bit 7, which BuildCmosImage clears. Registers 1Bh and 2Dh count because
// the image holds zero there. Status 10h is not among the invalid bits, and 2Eh lies behind the
// compared range.
TEST(ConfigDiffersFromCmosTest, FindsEveryKindOfUnsavedChange) {
  const DiffersCase cases[] = {
      {"nothing", [] {}, false},
      {"diskette", [] { Config().DisketteTypeB = 0; }, true},
      {"hard disk", [] { Config().HardDiskTypeC = 41; }, true},
      {"GDA to CGA", [] { Config().DisplayAdapter = 2; }, true},
      {"an option", [] { Config().SystemOptions ^= kOptionKeyclickOn; }, true},
      {"an uninterpreted option bit in CMOS", [] { CmosWrite(0x3F, 0x89 | 0x40); }, true},
      {"register 1Bh", [] { CmosWrite(0x1B, 0x01); }, true},
      {"register 2Dh", [] { CmosWrite(0x2D, 0x80); }, true},
      {"memory size", [] { Config().ExpansionMemoryKb = 512; }, true},
      {"clock typed", [] { SetupFlags().ClockChanged = true; }, true},
      {"checksum bad", [] { CmosWrite(kCmosDiagnostic, 0x40); }, true},
      {"memory message only", [] { CmosWrite(kCmosDiagnostic, 0x10); }, false},
      {"checksum bytes are not compared", [] { CmosWrite(0x2E, 0xAA); }, false},
  };
  test_support::MachineFixture fixture;
  for (const DiffersCase& k : cases) {
    SCOPED_TRACE(k.name);
    fixture.RunCode([&](int) {
      SetupConfig config = kSaved;
      config.BaseMemoryKb = Pc().bios().BaseMemoryKb();
      config.ExpansionMemoryKb = Pc().bios().ExtendedMemoryKb();
      WriteSavedCmos(config);
      InitSetupConfig();
      // An erased configuration would make ConfigDiffersFromCmos return true before comparing
      // anything, and the rows expecting true would prove nothing.
      ASSERT_FALSE(SetupFlags().ConfigErased);
      k.change();
      EXPECT_EQ(ConfigDiffersFromCmos(), k.differs);
    });
  }
}

TEST(SaveConfigAndRebootTest, SavesRestartsAndReadsBackTheSameRecord) {
  test_support::MachineFixture fixture("[memory]\nbase_kb = 640\nextended_kb = 1536\n");
  // Lives outside the lambda because it has to outlast the restart.
  int starts = 0;
  const test_support::RunResult result = fixture.RunCode([&](int start) {
    starts = start + 1;
    if (start == 0) {
      // A new machine: CMOS lost its power; leftovers in the machine bytes.
      InitSetupConfig();
      ASSERT_TRUE(SetupFlags().ConfigErased);
      // Written after InitSetupConfig, which skipped the registers because of the invalid status.
      // The image therefore still holds zeros, and the save must overwrite 11h, 1Bh and 2Ch with
      // them and clear 3Dh and 3Eh.
      WriteCmos({{0x11, 0x5A}, {0x1B, 0x77}, {0x2C, 0x01}, {0x3D, 0x12}, {0x3E, 0x34}});
      SetupConfig& c = Config();
      c.DisketteTypeA = 3;
      c.DisketteTypeB = 0;
      c.HardDiskTypeC = 40;
      c.HardDiskTypeD = 3;
      c.DisplayAdapter = 6;
      c.SystemOptions = kOptionHighSpeed | kOptionKeyclickOn | 0x08;  // bit 3 kept as is
      c.Year = 79;
      c.Month = 12;
      c.Day = 31;
      c.Hours = 23;
      c.Minutes = 58;
      // The clock runs on after the save. Starting at 30 leaves half a minute before the minute
      // changes, and the seconds are not compared after the restart.
      c.Seconds = 30;
      // Does not return, so the checks below are reached in the second start.
      SaveConfigAndReboot();
    }
    // After the restart the record comes back from CMOS as it was saved.
    InitSetupConfig();
    const SetupConfig& c = Config();
    EXPECT_FALSE(SetupFlags().ConfigErased);
    EXPECT_FALSE(SetupFlags().MemorySizeChanged);
    EXPECT_EQ(c.DisketteTypeA, 3);
    EXPECT_EQ(c.DisketteTypeB, 0);
    EXPECT_EQ(c.HardDiskTypeC, 40);
    EXPECT_EQ(c.HardDiskTypeD, 3);
    EXPECT_EQ(c.DisplayAdapter, 6);
    // Bit 7 was not set by the test: it comes from adapter 6, whose GDA bit BuildCmosImage copies
    // into the options.
    EXPECT_EQ(c.SystemOptions, 0x80 | kOptionHighSpeed | kOptionKeyclickOn | 0x08);
    EXPECT_EQ(c.Year, 79);
    EXPECT_EQ(c.Month, 12);
    EXPECT_EQ(c.Day, 31);
    EXPECT_EQ(c.Hours, 23);
    EXPECT_EQ(c.Minutes, 58);
    EXPECT_FALSE(SetupFlags().ClockChanged);
    // Year 79 is taken as 2079.
    EXPECT_EQ(Pc().bios().ReadRtcDate().century_bcd, 0x20);
    EXPECT_FALSE(ConfigDiffersFromCmos());
  });
  EXPECT_EQ(starts, 2);

  const std::array<uint8_t, 64>& cmos = result.cmos;
  const std::array<uint8_t, 11> expected = {
      0x30,        // 10h: A = 720 KB, B none
      0x00,        // 11h: never read, as the CMOS was invalid
      0xF3,        // 12h: C extended, D = 3
      0x00,        // 13h
      0x21,        // 14h: one drive; display bits 10b
      0x80, 0x02,  // 15h-16h: 640 KB
      0x00, 0x06,  // 17h-18h: 1536 KB
      40,   0x00,  // 19h-1Ah
  };
  // Added up from the registers as stored, not through CmosChecksum. The expected bytes sum to 48
  // + 243 + 33 + 128 + 2 + 6 + 40 = 500 = 01F4h, so 2Eh holds 01h and 2Fh holds F4h.
  uint16_t sum = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(cmos[0x10 + i], expected[i]) << "register " << std::hex << 0x10 + i;
  }
  for (uint8_t r = 0x1B; r <= 0x2D; ++r) EXPECT_EQ(cmos[r], 0) << "register " << std::hex << +r;
  for (uint8_t r = 0x10; r <= 0x2D; ++r) sum = static_cast<uint16_t>(sum + cmos[r]);
  EXPECT_EQ(cmos[0x2E], sum >> 8);
  EXPECT_EQ(cmos[0x2F], sum & 0xFF);
  EXPECT_EQ(cmos[0x3D], 0x00);  // cleared: the configuration was invalid at the save
  EXPECT_EQ(cmos[0x3E], 0x00);
  EXPECT_EQ(cmos[0x3F], 0x8D);
  EXPECT_EQ(cmos[0x0A] & 0x7F, 0x26);
  EXPECT_EQ(cmos[0x0B], 0x02);
}

TEST(SaveConfigAndRebootTest, KeepsTheMachineBytesOfAValidConfigurationAndPicksTheCentury) {
  struct Case {
    uint8_t year;
    uint8_t century;
  };
  // 79 and 80 lie on either side of the century change, 0 and 99 are the ends of the two-digit
  // range.
  for (Case k : {Case{80, 0x19}, Case{79, 0x20}, Case{0, 0x20}, Case{99, 0x19}}) {
    SCOPED_TRACE(+k.year);
    test_support::MachineFixture fixture;
    const test_support::RunResult result = fixture.RunCode([&](int start) {
      if (start == 0) {
        SetupConfig config = kSaved;
        config.BaseMemoryKb = Pc().bios().BaseMemoryKb();
        config.ExpansionMemoryKb = Pc().bios().ExtendedMemoryKb();
        WriteSavedCmos(config);
        // The status is valid at the save, so these two bytes must stay; they are cleared just for
        // an invalid configuration.
        WriteCmos({{0x3D, 0x12}, {0x3E, 0x34}});
        InitSetupConfig();
        // Set after InitSetupConfig, which loads the date from the clock and would overwrite them.
        Config().Year = k.year;
        Config().Month = 6;
        Config().Day = 15;
        SaveConfigAndReboot();
      }
      platform::RtcDate date = Pc().bios().ReadRtcDate();
      EXPECT_EQ(date.century_bcd, k.century);
      EXPECT_EQ(date.year_bcd, ToBcdByte(k.year));
      EXPECT_EQ(date.month_bcd, 0x06);
      EXPECT_EQ(date.day_bcd, 0x15);
    });
    const std::array<uint8_t, 64>& cmos = result.cmos;
    EXPECT_EQ(cmos[0x3D], 0x12);
    EXPECT_EQ(cmos[0x3E], 0x34);
  }
}

TEST(SaveConfigAndRebootTest, RestartsThroughPostWhateverShutdownCodeWasLeft) {
  // A shutdown code that resumes (as the expansion memory test leaves one
  // before each block move) must not turn the restart into a jump through
  // 0040:0067h.
  for (uint8_t left : std::to_array<uint8_t>({0x00, 0x05, 0x0A})) {
    SCOPED_TRACE(+left);
    test_support::MachineFixture fixture;
    int starts = 0;
    bool resumed = false;
    fixture.RunCode([&](int start) {
      starts = start + 1;
      if (start > 0) return;
      InitSetupConfig();
      // If the BIOS followed the resume address, this handler would run and set the flag. The far
      // pointer is stored offset first at 0040:0067h, then the segment at 0040:0069h.
      const platform::FarPtr resume = Pc().cpu().InstallHandler([&] { resumed = true; });
      Pc().memory().WriteWord({0x40, 0x67}, resume.offset);
      Pc().memory().WriteWord({0x40, 0x69}, resume.segment);
      // Planted last, so that the code is still in register 0Fh when the save begins and the save
      // itself has to replace it.
      WriteCmos({{0x0F, left}});
      SaveConfigAndReboot();
    });
    EXPECT_EQ(starts, 2);
    EXPECT_FALSE(resumed);
  }
}

TEST(RegisterCmosRecordTest, HooksTheRecordIntoStartUp) {
  const test_support::FreshRecords run;
  // The hook must be empty beforehand, or the check after RegisterCmosRecord would not show who
  // set it.
  ASSERT_EQ(RegisteredStartupHooks().init_setup_config, nullptr);
  RegisterCmosRecord();
  EXPECT_EQ(RegisteredStartupHooks().init_setup_config, &InitSetupConfig);
}

// Diskette codes fill a nibble, hence 16 of them, and a code without a drive type such as 9 gives
// 42 blanks. Display codes have three bits, hence 8. The shorter texts are compared up to their
// last letter, and the size checks cover the rest of the width.
TEST(SetupTextsTest, EveryCodeHasAFullWidthText) {
  EXPECT_EQ(DisketteTypeText(1), " 5.25\" 360KB Double-density diskette drive");
  EXPECT_EQ(DisketteTypeText(3).substr(0, 33), " 3.5\"  720KB Micro diskette drive");
  EXPECT_EQ(DisplayAdapterText(7).substr(0, 23), " GDA in monochrome mode");
  for (uint8_t code = 0; code < 16; ++code) EXPECT_EQ(DisketteTypeText(code).size(), 42u);
  EXPECT_EQ(DisketteTypeText(9), std::string(42, ' '));
  for (uint8_t code = 0; code < 8; ++code) EXPECT_EQ(DisplayAdapterText(code).size(), 37u);
}

}  // namespace
}  // namespace fdu
