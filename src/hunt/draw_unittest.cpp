#include "hunt/draw.h"

#include <gtest/gtest.h>

#include <set>

#include "hunt/machine_parts.h"

namespace hunt {
namespace {

machine::Profile Machine(const char* toml) { return machine::ParseProfile(toml, "t.toml"); }

// The kinds a draw may take are those of the parts the machine has: a
// machine without COM2 never gets a COM2 fault, one without a coprocessor
// no coprocessor fault, and so on, over many seeds.
TEST(DrawFaults, DrawsOnlyWhatTheMachineHasAndEachPartOnce) {
  struct Case {
    const char* toml;
    std::vector<std::string> absent;  // parts that must never be drawn
  } cases[] = {
      {"[[serial]]\nbase = 0x3F8\nloopback = true\n", {"COM2", "COM2 loopback plug"}},
      {"[coprocessor]\npresent = false\n", {"Coprocessor"}},
      {"[display]\nadapter = \"monochrome\"\nrefresh_hz = 50\ndisplayed_lines = 350\n"
       "total_lines = 370\n",
       {"Display adapter"}},
      {"[vendor]\nfront_panel = false\n", {"Front panel", "Multiport board 1"}},
      {"[memory]\nextended_kb = 0\n", {"Expansion memory", "Keyboard controller"}},
      {"[hard_disk]\nc = 0\n", {"Hard disk C", "Hard disk D"}},
  };
  for (const Case& c : cases) {
    const machine::Profile p = Machine(c.toml);
    for (uint64_t seed = 0; seed < 200; ++seed) {
      const std::vector<DrawnFault> faults = DrawFaults(p, seed, 3);
      ASSERT_EQ(faults.size(), 3u);
      std::set<std::string> parts;
      for (const DrawnFault& f : faults) {
        for (const std::string& absent : c.absent) EXPECT_NE(f.kind->part, absent) << c.toml;
        EXPECT_TRUE(f.kind->fits(p));
        parts.insert(f.kind->part);
      }
      EXPECT_EQ(parts.size(), 3u) << "three faults of three parts";
    }
  }
}

TEST(DrawFaults, TheSameSeedDrawsTheSameMachine) {
  const machine::Profile p = machine::DefaultProfile();
  for (uint64_t seed : {0ull, 1ull, 99ull, 18446744073709551615ull}) {
    const auto a = DrawFaults(p, seed, 2);
    const auto b = DrawFaults(p, seed, 2);
    EXPECT_EQ(RevealListing(a), RevealListing(b));
    EXPECT_EQ(WithFaults(p, a), WithFaults(p, b));
    EXPECT_NE(WithFaults(p, a), p) << "the faults are in the machine";
  }
  // A fixed draw: the algorithm is the documented one, and a change to it
  // (or to the catalogue's order) changes what instructors' seeds mean.
  EXPECT_EQ(RevealListing(DrawFaults(p, 4, 3)),
            "display-colour-line\tDisplay adapter\tgreen\npanel-dead-lcd\tFront panel\tLCD\n"
            "rtc-stopped\tReal time clock\t\n");
}

TEST(DrawFaults, DrawnParametersStayInsideTheMachine) {
  const machine::Profile p = machine::DefaultProfile();
  for (uint64_t seed = 0; seed < 300; ++seed) {
    for (const DrawnFault& f : DrawFaults(p, seed, 3)) {
      machine::Profile q = p;
      f.apply(q);
      for (const machine::MemoryFault& m : q.memory_faults.entries) {
        EXPECT_GE(m.address, 0x100000u);
        EXPECT_LE(m.address + m.size, 0x100000u + p.extended_memory_kb * 1024u) << f.detail;
      }
      for (const machine::SectorDefect& d : q.hdc_faults.sectors) {
        EXPECT_GE(d.cylinder, 1) << "cylinder 0 keeps the bad track list";
        EXPECT_LT(d.cylinder, 615);
        EXPECT_LT(d.head, 4);
        EXPECT_GE(d.sector, 1);
        EXPECT_LE(d.sector, 17);
      }
    }
  }
}

TEST(DrawFaults, RefusesWhatNoMachineCanCarry) {
  EXPECT_THROW(DrawFaults(machine::DefaultProfile(), 1, 0), DrawError);
  EXPECT_THROW(DrawFaults(machine::DefaultProfile(), 1, 4), DrawError);
}

// COM and LPT numbers follow the order POST finds the ports in, whatever
// order the profile lists them.
TEST(MachineParts, NumbersPortsAsTheBiosFindsThem) {
  const machine::Profile p = Machine(
      "[[serial]]\nbase = 0x2F8\n[[serial]]\nbase = 0x3F8\n[[parallel]]\nbase = 0x278\n"
      "[[parallel]]\nbase = 0x3BC\n[[multiport]]\nbank = 0x0D\n[[multiport]]\nbank = 0x0C\n");
  EXPECT_EQ(SerialEntryOf(p, 1), 1u);
  EXPECT_EQ(SerialEntryOf(p, 2), 0u);
  EXPECT_EQ(SerialEntryOf(p, 3), std::nullopt);
  EXPECT_EQ(ParallelEntryOf(p, 1), 1u);
  EXPECT_EQ(ParallelEntryOf(p, 2), 0u);
  EXPECT_EQ(MultiportEntryOf(p, 1), 1u);
  EXPECT_EQ(MultiportEntryOf(p, 2), 0u);
  EXPECT_EQ(MultiportEntryOf(p, 3), std::nullopt);
  EXPECT_EQ(HardDiskOf(p, 0)->cylinders, 615);
  EXPECT_EQ(HardDiskOf(p, 1), std::nullopt);
}

}  // namespace
}  // namespace hunt
