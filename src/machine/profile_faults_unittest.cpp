// Faults put into the hardware by a profile ([faults.*]).
#include <gtest/gtest.h>

#include "machine/profile.h"

#include <string>

namespace machine {
namespace {

Mc146818::Faults Parse(std::string_view text) { return ParseProfile(text, "f.toml").rtc_faults; }

TEST(ParseFaultsTest, ReadsEachRtcFault) {
  struct Case {
    std::string_view text;
    Mc146818::Faults expected;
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
      {"[faults.rtc]\nstopped = 1\n", "f.toml: faults.rtc.stopped: expected a boolean, got an integer"},
      {"[faults.rtc]\nfast = \"yes\"\n", "f.toml: faults.rtc.fast: expected a boolean, got a string"},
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
    Mc146818::Faults expected;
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

}  // namespace
}  // namespace machine
