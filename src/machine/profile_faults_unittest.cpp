// Faults put into the hardware by a profile ([faults.*]).
#include <gtest/gtest.h>

#include "machine/profile.h"

#include <string>

namespace machine {
namespace {

// Returns only the clock faults, but the whole text is parsed, so mistakes under [faults.hdc] or
// [faults.fdb] throw from here as well.
RtcFaultsProfile Parse(std::string_view text) { return ParseProfile(text, "f.toml").rtc_faults; }

TEST(ParseFaultsTest, ReadsEachRtcFault) {
  struct Case {
    std::string_view text;
    RtcFaultsProfile expected;
  };
  // The expected values are in the order stopped, fast, alarm_not_wired. A missing table, an empty
  // one and explicit false values must all come out as no fault.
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
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(Parse(c.text), c.expected);
  }
}

TEST(ParseFaultsTest, BadEntriesNameTheFileTheKeyAndTheProblem) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  // The sector cases use the drives of the default machine: a hard disk of 615 cylinders, 4 heads
  // and 17 sectors, and a 360K drive B of 40, 2 and 9. Cylinders count from 0 and sectors from 1,
  // so cylinder 615 and sector 10 are each the first one past the end. Two entries for one sector
  // clash by position alone, even when their kinds of defect differ.
  const Case cases[] = {
      {"faults = 3\n", "f.toml: faults: expected a table, got an integer"},
      {"[faults]\nrtc = true\n", "f.toml: faults.rtc: expected a table, got a boolean"},
      {"[faults.disk]\n", "f.toml: faults.disk: unknown key"},
      {"[faults.hdc]\nno_track0 = true\n",
       "f.toml: faults.hdc.no_track0: only diskette drives have a track 0 sensor"},
      {"[[faults.hdc.sector]]\ncylinder = 1\nhead = 0\nsector = 1\n",
       "f.toml: faults.hdc.sector[0].sector: needs exactly one of failing_reads, unreadable = "
       "true or flipped_bits"},
      {"[[faults.hdc.sector]]\ncylinder = 1\nhead = 0\nsector = 1\nunreadable = true\n"
       "flipped_bits = 1\n",
       "f.toml: faults.hdc.sector[0].sector: needs exactly one of failing_reads, unreadable = "
       "true or flipped_bits"},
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
  };
  for (const Case& c : cases) {
    // Copied into a string for the trace, which then names the failing case.
    SCOPED_TRACE(std::string(c.text));
    try {
      Parse(c.text);
      // Without this line a text that is wrongly accepted would pass, since no other check would
      // run.
      ADD_FAILURE() << "no error";
    } catch (const ProfileError& e) {
      EXPECT_EQ(e.what(), std::string(c.message));
    }
  }
}

// The whole struct is compared, so each file must set its own fault and leave the other two off.
TEST(ParseFaultsTest, ShippedFaultProfilesEachCarryTheirFault) {
  struct Case {
    const char* file;
    RtcFaultsProfile expected;
  };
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
  // The defects below are positions on this disk type; with another type they might not exist on
  // the drive.
  EXPECT_EQ(hd.hard_disk_c, 2);
  using Kind = SectorDefect::Kind;
  // Each entry gives cylinder, head, sector, kind, number of failing reads and flipped bits. Only
  // the figure that belongs to the kind is set: 2 failing reads for the weak sector, bit 0x01 for
  // the flipped one, neither for the unreadable one. Comparing the vectors checks the order of the
  // entries too.
  EXPECT_EQ(hd.hdc_faults.sectors,
            (std::vector<SectorDefect>{{1, 1, 5, Kind::kWeak, 2, 0},
                                       {2, 2, 9, Kind::kUnreadable, 0, 0},
                                       {3, 0, 2, Kind::kFlippedBits, 0, 0x01}}));
  Profile fd = LoadProfileFile(dir + "faulty-fd-b-no-track0.toml");
  EXPECT_EQ(fd.diskette_b, DisketteType::k360K);
  EXPECT_TRUE(fd.fdb_faults.no_track0);
  // Shows that the fault stays with drive B and is not applied to both drives.
  EXPECT_FALSE(fd.fda_faults.no_track0);
}

}  // namespace
}  // namespace machine
