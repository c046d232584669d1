// Faults put into the hardware by a profile ([faults.*]).
#include <gtest/gtest.h>

#include "machine/profile/profile.h"
#include "machine/profile/profile_testing.h"

#include <string>
#include <vector>

namespace machine {
namespace {

// Keeps only the real-time clock's faults from a parsed profile, for tests that compare nothing
// else. The profile comes from the text itself; "f.toml" is the name that error messages start
// with.
Mc146818::Faults Parse(std::string_view text) { return ParseProfile(text, "f.toml").rtc_faults; }

TEST(ParseFaultsTest, ReadsEachRtcFault) {
  struct Case {
    std::string_view text;
    Mc146818::Faults expected;
  };
  // The expected values are positional: stopped, fast, alarm_not_wired. No table, an empty
  // [faults] or [faults.rtc] table and keys set to false must all compare equal to {}, so spelling
  // out a healthy clock changes nothing. Stopped and fast never appear together as true here,
  // because the parser refuses that pair.
  const Case cases[] = {
      {"", {}},
      {"[faults]\n", {}},
      {"[faults.rtc]\n", {}},
      {"[faults.rtc]\nstopped = true\n", {true, false, false}},
      {"[faults.rtc]\nfast = true\n", {false, true, false}},
      {"[faults.rtc]\nalarm_not_wired = true\n", {false, false, true}},
      {"[faults.rtc]\nfast = true\nalarm_not_wired = true\n", {false, true, true}},
      {"[faults.rtc]\nstopped = false\nfast = false\n", {}},
  };
  for (const Case& c : cases) {
    // The trace adds the profile text to a failure message, which otherwise would not tell which
    // row of the table failed. EXPECT_EQ does not end the test, so the later rows still run.
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(Parse(c.text), c.expected);
  }
}

TEST(ParseFaultsTest, ReadsTheFrontPanelAndClockSelectFaults) {
  struct Case {
    std::string_view text;
    FrontPanelFaults panel;
    ClockSelectFaults clock;
  };
  // The panel values are positional: stuck_button, then dead_lcd. Button 0 stands for no stuck
  // button, so the row with stuck_button = 0 and dead_lcd = false must equal a default
  // FrontPanelFaults. Real buttons are therefore 1 to 3.
  const Case cases[] = {
      {"", {}, {}},
      {"[faults.front_panel]\n", {}, {}},
      {"[faults.front_panel]\nstuck_button = 3\n", {3, false}, {}},
      {"[faults.front_panel]\nstuck_button = 1\ndead_lcd = true\n", {1, true}, {}},
      {"[faults.front_panel]\nstuck_button = 0\ndead_lcd = false\n", {}, {}},
      {"[faults.clock_select]\nstuck_standard = true\n", {}, {true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    // One parse feeds both comparisons, so each row also checks that a fault in one table leaves
    // the other table's faults at their defaults.
    const Profile p = ParseProfile(c.text, "f.toml");
    EXPECT_EQ(p.front_panel_faults, c.panel);
    EXPECT_EQ(p.clock_select_faults, c.clock);
  }
}

// Each row pairs a profile text with the whole message it must be refused with: file name, dotted
// key path, then the problem. The wording is compared too, so a change to a message in the parser
// needs the same change here. Entries of an array of tables are numbered from 0 in the path.
TEST(ParseFaultsTest, BadEntriesNameTheFileTheKeyAndTheProblem) {
  using Case = RefusedProfile;
  const Case cases[] = {
      {"faults = 3\n", "f.toml: faults: expected a table, got an integer"},
      {"[faults]\nrtc = true\n", "f.toml: faults.rtc: expected a table, got a boolean"},
      {"[faults.disk]\n", "f.toml: faults.disk: unknown key"},
      {"[faults.hdc]\nno_track0 = true\n",
       "f.toml: faults.hdc.no_track0: only diskette drives have a track 0 sensor"},
      {"[[faults.hdc.sector]]\ncylinder = 1\nhead = 0\nsector = 1\n",
       "f.toml: faults.hdc.sector[0].sector: needs exactly one of failing_reads, unreadable = "
       "true, unwritable = true or flipped_bits"},
      {"[[faults.hdc.sector]]\ncylinder = 1\nhead = 0\nsector = 1\nunreadable = true\n"
       "flipped_bits = 1\n",
       "f.toml: faults.hdc.sector[0].sector: needs exactly one of failing_reads, unreadable = "
       "true, unwritable = true or flipped_bits"},
      {"[[faults.hdc.sector]]\nhead = 0\nsector = 1\nunreadable = true\n",
       "f.toml: faults.hdc.sector[0].cylinder: missing (every defective sector needs it)"},
      {"[[faults.hdc.sector]]\ncylinder = 615\nhead = 0\nsector = 1\nunreadable = true\n",
       "f.toml: faults.hdc.sector[0].sector: cylinder 615, head 0, sector 1 is not on this drive "
       "(615 cylinders, 4 heads, 17 sectors)"},
      {"[[faults.fdb.sector]]\ncylinder = 0\nhead = 0\nsector = 10\nfailing_reads = 1\n",
       "f.toml: faults.fdb.sector[0].sector: cylinder 0, head 0, sector 10 is not on this drive "
       "(40 cylinders, 2 heads, 9 sectors)"},
      {"[[faults.hdc.sector]]\ncylinder = 1\nhead = 0\nsector = 1\nfailing_reads = 0\n",
       "f.toml: faults.hdc.sector[0].failing_reads: must be 1 to 1000000, got 0"},
      {"[[faults.hdc.sector]]\ncylinder = 1\nhead = 0\nsector = 1\nunreadable = true\n"
       "[[faults.hdc.sector]]\ncylinder = 1\nhead = 0\nsector = 1\nflipped_bits = 0x80\n",
       "f.toml: faults.hdc.sector[1].sector: is the same sector as entry 0"},
      {"[faults.rtc]\nslow = true\n", "f.toml: faults.rtc.slow: unknown key"},
      {"[faults.rtc]\nstopped = 1\n", "f.toml: faults.rtc.stopped: expected a boolean, got an integer"},
      {"[faults.rtc]\nfast = \"yes\"\n", "f.toml: faults.rtc.fast: expected a boolean, got a string"},
      {"[faults.rtc]\nstopped = true\nfast = true\n",
       "f.toml: faults.rtc.fast: cannot be true together with faults.rtc.stopped"},
      {"[faults.rtc]\n\"a\\u0001b\" = true\n", "f.toml: faults.rtc.a\\x01b: unknown key"},
      {"[faults.front_panel]\nstuck_button = 4\n",
       "f.toml: faults.front_panel.stuck_button: must be 0 to 3, got 4"},
      {"[faults.front_panel]\nstuck_button = true\n",
       "f.toml: faults.front_panel.stuck_button: expected an integer, got a boolean"},
      {"[faults.front_panel]\ndead_lcd = \"yes\"\n",
       "f.toml: faults.front_panel.dead_lcd: expected a boolean, got a string"},
      {"[faults.front_panel]\nstuck_led = 1\n", "f.toml: faults.front_panel.stuck_led: unknown key"},
      {"[vendor]\nfront_panel = false\n[faults.front_panel]\ndead_lcd = true\n",
       "f.toml: faults.front_panel.dead_lcd: the machine has no front panel (vendor.front_panel)"},
      {"[vendor]\nextensions = false\n[faults.front_panel]\nstuck_button = 2\n",
       "f.toml: faults.front_panel.stuck_button: the machine has no front panel "
       "(vendor.front_panel)"},
      {"[faults.clock_select]\nstuck_standard = 1\n",
       "f.toml: faults.clock_select.stuck_standard: expected a boolean, got an integer"},
      {"[vendor]\nspeed_selectable = false\n[faults.clock_select]\nstuck_standard = true\n",
       "f.toml: faults.clock_select.stuck_standard: the machine has one speed only "
       "(vendor.speed_selectable = false)"},
  };
  ExpectRefused(cases);
}

TEST(ParseFaultsTest, ShippedSpeedAndPanelProfilesAreTheMachinesTheirNamesSay) {
  // Reads the profiles from the source tree through the FDU_SOURCE_DIR macro, so the result does
  // not depend on the directory the test is started in.
  auto load = [](const char* file) {
    return LoadProfileFile(std::string(FDU_SOURCE_DIR) + "/profiles/" + file);
  };
  // Both profiles must describe the same two-speed machine without a front panel; the clock select
  // fault is the one checked value in which they differ.
  for (const char* file : {"speed-no-codes.toml", "faulty-speed-stuck-standard.toml"}) {
    SCOPED_TRACE(file);
    const Profile p = load(file);
    EXPECT_FALSE(p.front_panel);
    EXPECT_TRUE(p.speed_selectable && p.speed_switch_enabled);
    EXPECT_EQ(p.speed_codes, 0x05);
    // The second argument picks the speed: false gives the low one, true the high one. Exact
    // comparison of the floating-point results works because 6.0 and 10.0 have exact binary
    // representations.
    EXPECT_EQ(ProcessorMhz(p, false), 6.0);
    EXPECT_EQ(ProcessorMhz(p, true), 10.0);
    // The expected fault is derived from the file name: "speed-no-codes.toml" does not start with
    // "faulty" and must have a working clock select, while "faulty-speed-stuck-standard.toml" must
    // have it stuck. A file added to this loop has to follow the same naming.
    EXPECT_EQ(p.clock_select_faults.stuck_standard, std::string(file).starts_with("faulty"));
  }
  // The parentheses around the braced value are needed: the preprocessor does not treat braces as
  // grouping, so the comma inside would split the value into two macro arguments.
  EXPECT_EQ(load("faulty-panel-stuck-button.toml").front_panel_faults, (FrontPanelFaults{3, false}));
  EXPECT_EQ(load("faulty-panel-dead-lcd.toml").front_panel_faults, (FrontPanelFaults{0, true}));
}

TEST(ParseFaultsTest, ShippedFaultProfilesEachCarryTheirFault) {
  struct Case {
    const char* file;
    Mc146818::Faults expected;
  };
  // Values are again in the order stopped, fast, alarm_not_wired. Since the whole struct is
  // compared, a profile that carried a second clock fault beside its own would fail as well.
  const Case cases[] = {
      {"faulty-rtc-stopped.toml", {true, false, false}},
      {"faulty-rtc-fast.toml", {false, true, false}},
      {"faulty-rtc-no-alarm.toml", {false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string(FDU_SOURCE_DIR) + "/profiles/" + c.file;
    EXPECT_EQ(LoadProfileFile(path).rtc_faults, c.expected);
  }
}

TEST(ParseFaultsTest, ShippedDiskFaultProfilesCarryTheirDefects) {
  const std::string dir = std::string(FDU_SOURCE_DIR) + "/profiles/";
  Profile hd = LoadProfileFile(dir + "faulty-hd-bad-sectors.toml");
  // The drive type is checked along with the defects because the drive's geometry decides which
  // cylinders, heads and sectors a defect may name.
  EXPECT_EQ(hd.hard_disk_c, 2);
  using Kind = SectorDefect::Kind;
  // Fields run cylinder, head, sector, kind, number of failing reads, mask of flipped bits. The
  // last two hold 0 unless the kind uses them: the weak sector fails 2 reads, and the third sector
  // has mask 0x01, which is bit 0. Vector equality also compares order, so moving entries around
  // in the profile breaks this check.
  EXPECT_EQ(hd.hdc_faults.sectors,
            (std::vector<SectorDefect>{{1, 1, 5, Kind::kWeak, 2, 0},
                                       {2, 2, 9, Kind::kUnreadable, 0, 0},
                                       {3, 0, 2, Kind::kFlippedBits, 0, 0x01}}));
  using TrackKind = TrackDefect::Kind;
  Profile tracks = LoadProfileFile(dir + "faulty-hd-format-bad-tracks.toml");
  EXPECT_EQ(tracks.hard_disk_c, 2);
  EXPECT_EQ(tracks.hard_disk_d, 2);
  // A track defect is cylinder, head, kind and number of failing formats. The count belongs to the
  // weak kind, here 1 for cylinder 20, head 3; an unformattable track keeps it at 0.
  EXPECT_EQ(tracks.hdc_faults.tracks,
            (std::vector<TrackDefect>{{12, 1, TrackKind::kUnformattable, 0},
                                      {20, 3, TrackKind::kWeak, 1},
                                      {300, 0, TrackKind::kUnformattable, 0}}));
  // This profile has two hard disks, each with its own fault table. Comparing D's list separately
  // shows that the defects of one drive do not end up on the other.
  EXPECT_EQ(tracks.hdd_faults.tracks,
            (std::vector<TrackDefect>{{40, 2, TrackKind::kUnformattable, 0}}));
  EXPECT_EQ(LoadProfileFile(dir + "faulty-hd-format-cyl0.toml").hdc_faults.tracks,
            (std::vector<TrackDefect>{{0, 1, TrackKind::kUnformattable, 0}}));
  EXPECT_EQ(LoadProfileFile(dir + "faulty-hd-sector0-write.toml").hdc_faults.sectors,
            (std::vector<SectorDefect>{{0, 0, 1, Kind::kUnwritable, 0, 0}}));
  Profile heads = LoadProfileFile(dir + "faulty-hd-format-15-heads.toml");
  // The default drive has 4 heads, numbered 0 to 3, so a defect on head 10 would be refused there.
  // This profile must therefore select another drive type for its defects to be accepted.
  EXPECT_EQ(heads.hard_disk_c, 9);
  // Cylinder 500 comes before cylinder 100 on purpose of the comparison: the parsed list keeps
  // this order and is not sorted by position.
  EXPECT_EQ(heads.hdc_faults.tracks,
            (std::vector<TrackDefect>{{500, 2, TrackKind::kUnformattable, 0},
                                      {100, 10, TrackKind::kUnformattable, 0}}));
  Profile many = LoadProfileFile(dir + "faulty-hd-format-many-bad-tracks.toml");
  // ASSERT rather than EXPECT, because the loop below indexes 100 entries; with a shorter list it
  // would read past the end of the vector.
  ASSERT_EQ(many.hdc_faults.tracks.size(), 100u);
  for (uint16_t i = 0; i < 100; ++i) {
    // Entry i must be cylinder 100 + i on head 0, so the bad tracks run from cylinder 100 to 199
    // without a gap. The sum is an int after promotion, and the cast is needed because braces do
    // not allow it to narrow to uint16_t implicitly.
    EXPECT_EQ(many.hdc_faults.tracks[i], (TrackDefect{static_cast<uint16_t>(100 + i), 0,
                                                      TrackKind::kUnformattable, 0}));
  }
  Profile fd = LoadProfileFile(dir + "faulty-fd-b-no-track0.toml");
  EXPECT_EQ(fd.diskette_b, DisketteType::k360K);
  // The fault belongs to drive B alone, so A is checked as well: a parser that mixed up the two
  // diskette tables would fail one of these two lines.
  EXPECT_TRUE(fd.fdb_faults.no_track0);
  EXPECT_FALSE(fd.fda_faults.no_track0);
}

TEST(ParseFaultsTest, BadTrackDefectsNameTheKeyAndTheProblem) {
  using Case = RefusedProfile;
  // An entry must state exactly one kind of defect, so neither none nor two will do, and the same
  // track may not be listed twice even with different kinds. Tracks are checked against cylinders
  // and heads only, hence the shorter geometry in the message. The fda rows ask for faults that
  // only hard disks can have. The last row is a sector entry that combines unwritable with
  // unreadable, which breaks the same rule of one kind per entry.
  const Case cases[] = {
      {"[[faults.hdc.track]]\ncylinder = 1\nhead = 0\n",
       "f.toml: faults.hdc.track[0].track: needs exactly one of failing_formats or "
       "unformattable = true"},
      {"[[faults.hdc.track]]\ncylinder = 1\nhead = 0\nunformattable = true\nfailing_formats = 1\n",
       "f.toml: faults.hdc.track[0].track: needs exactly one of failing_formats or "
       "unformattable = true"},
      {"[[faults.hdc.track]]\nhead = 0\nunformattable = true\n",
       "f.toml: faults.hdc.track[0].cylinder: missing (every defective track needs it)"},
      {"[[faults.hdc.track]]\ncylinder = 615\nhead = 0\nunformattable = true\n",
       "f.toml: faults.hdc.track[0].track: cylinder 615, head 0 is not on this drive (615 "
       "cylinders, 4 heads)"},
      {"[[faults.hdc.track]]\ncylinder = 3\nhead = 1\nunformattable = true\n"
       "[[faults.hdc.track]]\ncylinder = 3\nhead = 1\nfailing_formats = 2\n",
       "f.toml: faults.hdc.track[1].track: is the same track as entry 0"},
      {"[[faults.fda.track]]\ncylinder = 3\nhead = 1\nunformattable = true\n",
       "f.toml: faults.fda.track[0].track: only hard disks have defective tracks"},
      {"[[faults.fda.sector]]\ncylinder = 3\nhead = 1\nsector = 1\nunwritable = true\n",
       "f.toml: faults.fda.sector[0].unwritable: is a fault of a hard disk's write circuit; "
       "diskettes have none"},
      {"[[faults.hdc.sector]]\ncylinder = 3\nhead = 1\nsector = 1\nunwritable = true\n"
       "unreadable = true\n",
       "f.toml: faults.hdc.sector[0].sector: needs exactly one of failing_reads, unreadable = "
       "true, unwritable = true or flipped_bits"},
  };
  ExpectRefused(cases);
}

// Keeps only the coprocessor's faults from a parsed profile, as Parse does for the clock. A
// refused text throws ProfileError out of this call.
I80287Faults Coprocessor(std::string_view text) {
  return ParseProfile(text, "f.toml").coprocessor_faults;
}

// Builds the expected value for a stuck register bit. The register, bit and level only make sense
// together, so they are set as a group, and the remaining faults stay at their defaults. In the
// profile, stuck_at = 1 corresponds to high = true and stuck_at = 0 to false.
I80287Faults StuckBit(int reg, int bit, bool high) {
  I80287Faults f;
  f.stuck_register = reg;
  f.stuck_bit = bit;
  f.stuck_high = high;
  return f;
}

TEST(ParseFaultsTest, ReadsEachCoprocessorFault) {
  struct Case {
    std::string_view text;
    I80287Faults expected;
  };
  // The rows touch the edges of the ranges: register 0 is a valid choice, and bit 79 is the top
  // bit of an 80-bit register. The designated initializers set one fault and leave the others at
  // their defaults, so each comparison also proves that no other coprocessor fault was switched
  // on. A key set to false equals no fault.
  const Case cases[] = {
      {"", {}},
      {"[faults.coprocessor]\n", {}},
      {"[faults.coprocessor]\nstuck_register = 4\nstuck_bit = 62\nstuck_at = 0\n",
       StuckBit(4, 62, false)},
      {"[faults.coprocessor]\nstuck_register = 0\nstuck_bit = 79\nstuck_at = 1\n",
       StuckBit(0, 79, true)},
      {"[faults.coprocessor]\nsqrt_operand_bit = 53\n", {.sqrt_operand_bit = 53}},
      {"[faults.coprocessor]\nerror_not_wired = true\n", {.error_not_wired = true}},
      {"[faults.coprocessor]\ninit_leaves_bit8_clear = true\n", {.init_leaves_bit8_clear = true}},
      {"[faults.coprocessor]\nerror_not_wired = false\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(Coprocessor(c.text), c.expected);
  }
}

TEST(ParseFaultsTest, BadCoprocessorFaultsNameTheKeyAndTheProblem) {
  using Case = RefusedProfile;
  // Each number is tried one past its upper limit: register 8 of 0 to 7, bit 80 of 0 to 79, level
  // 2 of 0 to 1, operand bit 64 of 0 to 63. A stuck register needs both of its companion keys, and
  // the message is attached to stuck_register, not to the absent key. A stuck_bit on its own is
  // refused too, because it names no register.
  const Case cases[] = {
      {"[faults]\ncoprocessor = 1\n", "f.toml: faults.coprocessor: expected a table, got an integer"},
      {"[faults.coprocessor]\nstuck = true\n", "f.toml: faults.coprocessor.stuck: unknown key"},
      {"[faults.coprocessor]\nstuck_register = 8\nstuck_bit = 1\nstuck_at = 1\n",
       "f.toml: faults.coprocessor.stuck_register: must be 0 to 7, got 8"},
      {"[faults.coprocessor]\nstuck_register = 1\nstuck_bit = 80\nstuck_at = 1\n",
       "f.toml: faults.coprocessor.stuck_bit: must be 0 to 79, got 80"},
      {"[faults.coprocessor]\nstuck_register = 1\nstuck_bit = 3\nstuck_at = 2\n",
       "f.toml: faults.coprocessor.stuck_at: must be 0 to 1, got 2"},
      {"[faults.coprocessor]\nstuck_register = 1\nstuck_at = 1\n",
       "f.toml: faults.coprocessor.stuck_register: needs stuck_bit (0..79) beside it"},
      {"[faults.coprocessor]\nstuck_register = 1\nstuck_bit = 3\n",
       "f.toml: faults.coprocessor.stuck_register: needs stuck_at (0 or 1) beside it"},
      {"[faults.coprocessor]\nstuck_bit = 3\n",
       "f.toml: faults.coprocessor.stuck_bit: says nothing without stuck_register (0..7)"},
      {"[faults.coprocessor]\nsqrt_operand_bit = 64\n",
       "f.toml: faults.coprocessor.sqrt_operand_bit: must be 0 to 63, got 64"},
      {"[faults.coprocessor]\nerror_not_wired = 1\n",
       "f.toml: faults.coprocessor.error_not_wired: expected a boolean, got an integer"},
      {"[coprocessor]\npresent = false\n[faults.coprocessor]\nerror_not_wired = true\n",
       "f.toml: faults.coprocessor.error_not_wired: the profile has no coprocessor "
       "(coprocessor.present = false)"},
  };
  ExpectRefused(cases);
}

TEST(ParseFaultsTest, ShippedCoprocessorFaultProfilesEachCarryTheirFault) {
  struct Case {
    const char* file;
    I80287Faults expected;
  };
  // The expected values repeat ones from ReadsEachCoprocessorFault, so the shipped files are held
  // to the same results as the inline texts.
  const Case cases[] = {
      {"faulty-coprocessor-stuck-bit.toml", StuckBit(4, 62, false)},
      {"faulty-coprocessor-sqrt-1733.toml", {.sqrt_operand_bit = 53}},
      {"faulty-coprocessor-no-irq13.toml", {.error_not_wired = true}},
      {"faulty-coprocessor-control-word.toml", {.init_leaves_bit8_clear = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string(FDU_SOURCE_DIR) + "/profiles/" + c.file;
    const Profile p = LoadProfileFile(path);
    EXPECT_EQ(p.coprocessor_faults, c.expected);
    // The fault is only accepted on a machine that has a coprocessor, and the clock must stay
    // healthy so that the coprocessor is the thing at fault in these profiles.
    EXPECT_TRUE(p.coprocessor);
    EXPECT_EQ(p.rtc_faults, Mc146818::Faults{});
  }
}

using Kind = MemoryFault::Kind;

TEST(ParseFaultsTest, ReadsMemoryFaults) {
  struct Case {
    std::string_view text;
    std::vector<MemoryFault> expected;
  };
  // Fields run kind, address, size, bit, stuck level; the last two matter for stuck bits only.
  // Ranges may touch the end of the 24-bit address space: 0xFFFF00 plus 0x100 is 0x1000000, so the
  // last byte covered is 0xFFFFFF. In the last row, 16 bytes from 0x1000 end at 0x100F, so the
  // third entry overlaps the first on its final byte and is accepted because bit 1 is stuck at 1
  // in both.
  const Case cases[] = {
      {"", {}},
      {"[faults]\nmemory = []\n", {}},
      {"[[faults.memory]]\nkind = \"parity\"\naddress = 0x150000\nsize = 0x10000\n",
       {{Kind::kParity, 0x150000, 0x10000}}},
      {"[[faults.memory]]\nkind = \"channel_check\"\naddress = 0x200000\n",
       {{Kind::kChannelCheck, 0x200000, 1}}},  // one byte when no size is given
      {"[[faults.memory]]\nkind = \"stuck_bit\"\naddress = 0x1C0000\nsize = 0x10000\n"
       "bit = 5\nstuck_at = 1\n",
       {{Kind::kStuckBit, 0x1C0000, 0x10000, 5, true}}},
      {"[[faults.memory]]\nkind = \"stuck_bit\"\naddress = 0\nbit = 0\nstuck_at = 0\n",
       {{Kind::kStuckBit, 0, 1, 0, false}}},
      // The last byte of the address space, and two faults over one range.
      {"[[faults.memory]]\nkind = \"parity\"\naddress = 0xFFFFFF\n"
       "[[faults.memory]]\nkind = \"stuck_bit\"\naddress = 0xFFFF00\nsize = 0x100\n"
       "bit = 7\nstuck_at = 0\n",
       {{Kind::kParity, 0xFFFFFF, 1}, {Kind::kStuckBit, 0xFFFF00, 0x100, 7, false}}},
      // Different bits, or the same bit at the same value, may overlap.
      {"[[faults.memory]]\nkind = \"stuck_bit\"\naddress = 0x1000\nsize = 16\nbit = 1\n"
       "stuck_at = 1\n[[faults.memory]]\nkind = \"stuck_bit\"\naddress = 0x1008\nbit = 2\n"
       "stuck_at = 0\n[[faults.memory]]\nkind = \"stuck_bit\"\naddress = 0x100F\nbit = 1\n"
       "stuck_at = 1\n",
       {{Kind::kStuckBit, 0x1000, 16, 1, true},
        {Kind::kStuckBit, 0x1008, 1, 2, false},
        {Kind::kStuckBit, 0x100F, 1, 1, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    // The entries are compared as a list, so they must come out in the order in which the profile
    // gives them, overlapping ones included, and must not be merged.
    EXPECT_EQ(ParseProfile(c.text, "f.toml").memory_faults.entries, c.expected);
  }
}

TEST(ParseFaultsTest, ReadsKeyboardControllerFaults) {
  struct Case {
    const char* text;
    I8042Faults expected;
  };
  // Values are positional: a20_stuck, then output_port_write_hangs. The two faults are
  // independent, and the last row shows that both may be set at once.
  const Case cases[] = {
      {"", {}},
      {"[faults.kbc]\n", {}},
      {"[faults.kbc]\na20_stuck = true\n", {true, false}},
      {"[faults.kbc]\noutput_port_write_hangs = true\n", {false, true}},
      {"[faults.kbc]\na20_stuck = true\noutput_port_write_hangs = true\n", {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseProfile(c.text, "f.toml").kbc_faults, c.expected);
  }
}

TEST(ParseFaultsTest, BadMemoryAndControllerFaultsAreNamed) {
  using Case = RefusedProfile;
  // Holds the table header that most rows start with. It is a std::string because two string
  // literals cannot be joined with +; starting from a string makes the whole chain work.
  const std::string entry = "[[faults.memory]]\n";
  // From 0xFFFF00 there are 0x100 bytes left in the address space, so a size of 0x101 is one too
  // many. Addresses and sizes are reported in hexadecimal, even a negative one as -0x1. In the
  // three-entry row, entry 0 holds bit 3 at 0 from 0x1000 to 0x100F and entry 2 wants it at 1 on
  // 0x100F. The parity entry between them counts in the numbering, so the conflict is reported at
  // index 2 against index 0.
  const Case cases[] = {
      {"[faults.memory]\nkind = \"parity\"\n",
       "f.toml: faults.memory: expected an array of tables, got a table"},
      {entry + "kind = \"flaky\"\naddress = 0\n",
       "f.toml: faults.memory[0].kind: must be one of \"stuck_bit\", \"parity\", "
       "\"channel_check\", got \"flaky\""},
      {entry + "kind = 1\n", "f.toml: faults.memory[0].kind: expected a string, got an integer"},
      {entry + "address = 0x1000\n",
       "f.toml: faults.memory[0].kind: missing (every memory fault needs it)"},
      {entry + "kind = \"parity\"\n",
       "f.toml: faults.memory[0].address: missing (every memory fault needs it)"},
      {entry + "kind = \"parity\"\naddress = 0x1000000\n",
       "f.toml: faults.memory[0].address: must be 0x0 to 0xFFFFFF, got 0x1000000"},
      {entry + "kind = \"parity\"\naddress = -1\n",
       "f.toml: faults.memory[0].address: must be 0x0 to 0xFFFFFF, got -0x1"},
      {entry + "kind = \"parity\"\naddress = 0xFFFF00\nsize = 0x101\n",
       "f.toml: faults.memory[0].size: 0x101 bytes from 0xFFFF00 run past the end of the "
       "address space (0xFFFFFF)"},
      {entry + "kind = \"parity\"\naddress = 0\nsize = 0\n",
       "f.toml: faults.memory[0].size: must be 0x1 to 0x1000000, got 0x0"},
      {entry + "kind = \"stuck_bit\"\naddress = 0\nbit = 8\nstuck_at = 1\n",
       "f.toml: faults.memory[0].bit: must be 0 to 7, got 8"},
      {entry + "kind = \"stuck_bit\"\naddress = 0\nbit = 3\nstuck_at = 2\n",
       "f.toml: faults.memory[0].stuck_at: must be 0 to 1, got 2"},
      {entry + "kind = \"stuck_bit\"\naddress = 0\nstuck_at = 1\n",
       "f.toml: faults.memory[0].bit: missing (a stuck bit needs it)"},
      {entry + "kind = \"stuck_bit\"\naddress = 0\nbit = 3\n",
       "f.toml: faults.memory[0].stuck_at: missing (a stuck bit needs it)"},
      {entry + "kind = \"parity\"\naddress = 0\nbit = 3\n",
       "f.toml: faults.memory[0].bit: only a stuck bit has it"},
      {entry + "kind = \"channel_check\"\naddress = 0\nstuck_at = 0\n",
       "f.toml: faults.memory[0].stuck_at: only a stuck bit has it"},
      {entry + "kind = \"parity\"\naddress = 0\nvalue = 1\n",
       "f.toml: faults.memory[0].value: unknown key"},
      {entry + "kind = \"stuck_bit\"\naddress = 0x1000\nsize = 16\nbit = 3\nstuck_at = 0\n" +
           entry + "kind = \"parity\"\naddress = 0\n" + entry +
           "kind = \"stuck_bit\"\naddress = 0x100F\nbit = 3\nstuck_at = 1\n",
       "f.toml: faults.memory[2].stuck_at: bit 3 is stuck at 0 there by faults.memory[0]"},
      {"[faults.kbc]\na20_stuck = 1\n",
       "f.toml: faults.kbc.a20_stuck: expected a boolean, got an integer"},
      {"[faults.kbc]\na20 = true\n", "f.toml: faults.kbc.a20: unknown key"},
      {"[faults]\nkbc = []\n", "f.toml: faults.kbc: expected a table, got an array"},
  };
  ExpectRefused(cases);
  std::string many;
  // Builds 65 entries, one more than the limit of 64. They are all the same valid parity fault, so
  // the number of entries is the only thing to complain about.
  for (int i = 0; i < 65; ++i) many += entry + "kind = \"parity\"\naddress = 0\n";
  EXPECT_EQ(ProfileErrorOf(many), "f.toml: faults.memory: at most 64 entries, got 65");
}

TEST(ParseFaultsTest, ShippedMemoryAndControllerFaultProfiles) {
  struct Case {
    const char* file;
    std::vector<MemoryFault> memory;
    I8042Faults kbc;
  };
  // A dead board is described as eight stuck-bit faults, one for each bit of a byte, all at 0 over
  // the same range: 0x80000 bytes from 0x180000, ending at 0x1FFFFF. The entries are compared in
  // order, so the profile must list the bits from 0 to 7.
  std::vector<MemoryFault> dead_board;
  for (uint8_t bit = 0; bit < 8; ++bit) {
    dead_board.push_back({Kind::kStuckBit, 0x180000, 0x80000, bit, false});
  }
  // The two A20 profiles differ: "faulty-gate-a20.toml" sets a20_stuck, while
  // "faulty-memory-a20-stuck.toml" sets output_port_write_hangs and leaves a20_stuck off. Swapping
  // them because of their names would break the test.
  const Case cases[] = {
      {"faulty-parity.toml", {{Kind::kParity, 0x150000, 0x10000}}, {}},
      {"faulty-stuck-bit.toml", {{Kind::kStuckBit, 0x1C0000, 0x10000, 5, true}}, {}},
      {"faulty-gate-a20.toml", {}, {true, false}},
      {"faulty-memory-stuck-bit.toml", {{Kind::kStuckBit, 0x1F1234, 1, 0, false}}, {}},
      {"faulty-memory-parity-bank.toml", {{Kind::kParity, 0x120000, 0x10000}}, {}},
      {"faulty-memory-a20-stuck.toml", {}, {false, true}},
      {"faulty-memory-bad-board.toml", dead_board, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Profile p = LoadProfileFile(std::string(FDU_SOURCE_DIR) + "/profiles/" + c.file);
    // Memory and keyboard controller faults are both compared in each row, so a memory profile
    // must leave the controller healthy and the other way round.
    EXPECT_EQ(p.memory_faults.entries, c.memory);
    EXPECT_EQ(p.kbc_faults, c.kbc);
    EXPECT_EQ(p.rtc_faults, Mc146818::Faults{});
  }
}

}  // namespace

// A printer port's faults sit in a table after its own entry, so each port
// of a machine with several carries its own.
TEST(ParseFaultsTest, ReadsEachParallelPortFaultIntoItsPort) {
  struct Case {
    std::string text;
    ParallelPortFaults first;
    ParallelPortFaults second;
  };
  // In TOML, [parallel.faults] belongs to the most recent [[parallel]] entry. Text appended to two
  // therefore reaches the second port, while first opens the table of the first port before a
  // second port is declared.
  const std::string two = "[[parallel]]\nbase = 0x378\n[[parallel]]\nbase = 0x278\n";
  const std::string first = "[[parallel]]\nbase = 0x378\n[parallel.faults]\n";
  // The stuck masks have one bit per line. A port may have lines stuck high and others stuck low
  // at once, as in the last row, where 0xF0 and 0x0F share no bit. 0x1F is the largest control
  // mask the parser takes.
  const Case cases[] = {
      {two, {}, {}},
      {first + "data_stuck_high = 0x81\n[[parallel]]\nbase = 0x278\n",
       {.data_stuck_high = 0x81},
       {}},
      {first + "data_stuck_low = 0x01\n[[parallel]]\nbase = 0x278\n", {.data_stuck_low = 0x01}, {}},
      {two + "[parallel.faults]\ncontrol_stuck_low = 0x02\n", {}, {.control_stuck_low = 0x02}},
      {two + "[parallel.faults]\ncontrol_stuck_high = 0x1F\n", {}, {.control_stuck_high = 0x1F}},
      {two + "[parallel.faults]\nirq_not_wired = true\n", {}, {.irq_not_wired = true}},
      {first + "data_stuck_high = 0xF0\ndata_stuck_low = 0x0F\n[[parallel]]\nbase = 0x278\n",
       {.data_stuck_high = 0xF0, .data_stuck_low = 0x0F},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Profile p = ParseProfile(c.text, "f.toml");
    // ASSERT stops the test before parallel[1] is read from a list that is too short. Both ports
    // are then compared, so a fault put on the wrong port shows up twice.
    ASSERT_EQ(p.parallel.size(), 2u);
    EXPECT_EQ(p.parallel[0].faults, c.first);
    EXPECT_EQ(p.parallel[1].faults, c.second);
  }
}

TEST(ParseFaultsTest, BadParallelPortFaultsNameThePortAndTheKey) {
  using Case = RefusedProfile;
  // Data masks go up to 0xFF and control masks up to 0x1F, so 0x100 and 0x20 are the first values
  // refused. A line cannot be stuck both ways, and the message names just the shared bits: 0x03
  // and 0x06 have 0x02 in common. The conflict is reported on the low mask, and the port's index
  // appears in the path, as in parallel[1].
  const Case cases[] = {
      {"[[parallel]]\nfaults = 1\n",
       "f.toml: parallel[0].faults: expected a table, got an integer"},
      {"[[parallel]]\n[parallel.faults]\nstuck = 1\n",
       "f.toml: parallel[0].faults.stuck: unknown key"},
      {"[[parallel]]\n[parallel.faults]\ndata_stuck_high = 0x100\n",
       "f.toml: parallel[0].faults.data_stuck_high: must be 0x0 to 0xFF, got 0x100"},
      {"[[parallel]]\n[parallel.faults]\ncontrol_stuck_low = 0x20\n",
       "f.toml: parallel[0].faults.control_stuck_low: must be 0x0 to 0x1F, got 0x20"},
      {"[[parallel]]\n[parallel.faults]\ndata_stuck_high = 0x03\ndata_stuck_low = 0x06\n",
       "f.toml: parallel[0].faults.data_stuck_low: bits 0x2 are also in data_stuck_high"},
      {"[[parallel]]\n[[parallel]]\nbase = 0x278\n[parallel.faults]\n"
       "control_stuck_high = 0x10\ncontrol_stuck_low = 0x10\n",
       "f.toml: parallel[1].faults.control_stuck_low: bits 0x10 are also in control_stuck_high"},
      {"[[parallel]]\n[parallel.faults]\nirq_not_wired = 1\n",
       "f.toml: parallel[0].faults.irq_not_wired: expected a boolean, got an integer"},
  };
  ExpectRefused(cases);
}

}  // namespace machine

namespace machine {
namespace {

TEST(ParseFaultsTest, ReadsTheColourCardsDeadLines) {
  struct Case {
    std::string_view text;
    uint8_t dead;
  } cases[] = {
      {"", 0},
      {"[faults.display]\nred_dead = true\n", TextVideoFaults::kRed},
      {"[faults.display]\ngreen_dead = true\nblue_dead = true\n",
       TextVideoFaults::kGreen | TextVideoFaults::kBlue},
      {"[faults.display]\nintensity_dead = true\nred_dead = false\n", TextVideoFaults::kIntensity},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseProfile(c.text, "f.toml").display_faults.dead_lines, c.dead) << c.text;
  }
  // The monochrome card drives other lines, and no card none at all.
  for (const char* adapter : {"monochrome", "ega", "none"}) {
    // All three adapters must give the same message, which names the key that was set and the one
    // adapter that accepts it. The adapter name is streamed into the failure text to tell the
    // rounds apart.
    EXPECT_EQ(ProfileErrorOf(std::string("[display]\nadapter = \"") + adapter +
                             "\"\nrefresh_hz = 50\ndisplayed_lines = 350\ntotal_lines = 370\n"
                             "[faults.display]\nblue_dead = true\n"),
              "f.toml: faults.display.blue_dead: only the colour card "
              "(display.adapter = \"colour\") has it")
        << adapter;
  }
  // These two check only that a wrong type and an unknown key are refused with ProfileError; the
  // wording of the message is left open.
  EXPECT_THROW(ParseProfile("[faults.display]\nred_dead = 1\n", "f.toml"), ProfileError);
  EXPECT_THROW(ParseProfile("[faults.display]\nviolet_dead = true\n", "f.toml"), ProfileError);
}

}  // namespace
}  // namespace machine
