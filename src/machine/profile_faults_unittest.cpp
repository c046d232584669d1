// Faults put into the hardware by a profile ([faults.*]).
#include <gtest/gtest.h>

#include <string>

#include "machine/profile.h"

namespace machine {
namespace {

RtcFaultsProfile Parse(std::string_view text) { return ParseProfile(text, "f.toml").rtc_faults; }

TEST(ParseFaultsTest, ReadsEachRtcFault) {
  struct Case {
    std::string_view text;
    RtcFaultsProfile expected;
  };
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
  const Case cases[] = {
      {"faults = 3\n", "f.toml: faults: expected a table, got an integer"},
      {"[faults]\nrtc = true\n", "f.toml: faults.rtc: expected a table, got a boolean"},
      {"[faults.disk]\n", "f.toml: faults.disk: unknown key"},
      {"[faults.rtc]\nslow = true\n", "f.toml: faults.rtc.slow: unknown key"},
      {"[faults.rtc]\nstopped = 1\n",
       "f.toml: faults.rtc.stopped: expected a boolean, got an integer"},
      {"[faults.rtc]\nfast = \"yes\"\n",
       "f.toml: faults.rtc.fast: expected a boolean, got a string"},
      {"[faults.rtc]\nstopped = true\nfast = true\n",
       "f.toml: faults.rtc.fast: cannot be true together with faults.rtc.stopped"},
      {"[faults.rtc]\n\"a\\u0001b\" = true\n", "f.toml: faults.rtc.a\\x01b: unknown key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    try {
      Parse(c.text);
      ADD_FAILURE() << "no error";
    } catch (const ProfileError& e) {
      EXPECT_EQ(e.what(), std::string(c.message));
    }
  }
}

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

// A printer port's faults sit in a table after its own entry, so each port
// of a machine with several carries its own.
TEST(ParseFaultsTest, ReadsEachParallelPortFaultIntoItsPort) {
  struct Case {
    std::string text;
    ParallelPortFaults first;
    ParallelPortFaults second;
  };
  const std::string two = "[[parallel]]\nbase = 0x378\n[[parallel]]\nbase = 0x278\n";
  const std::string first = "[[parallel]]\nbase = 0x378\n[parallel.faults]\n";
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
    ASSERT_EQ(p.parallel.size(), 2u);
    EXPECT_EQ(p.parallel[0].faults, c.first);
    EXPECT_EQ(p.parallel[1].faults, c.second);
  }
}

TEST(ParseFaultsTest, BadParallelPortFaultsNameThePortAndTheKey) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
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
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    try {
      ParseProfile(c.text, "f.toml");
      ADD_FAILURE() << "no error";
    } catch (const ProfileError& e) {
      EXPECT_EQ(e.what(), std::string(c.message));
    }
  }
}

}  // namespace
}  // namespace machine
