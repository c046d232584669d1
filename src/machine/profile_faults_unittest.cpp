// Faults put into the hardware by a profile ([faults.*]).
#include <gtest/gtest.h>

#include "machine/profile.h"

#include <string>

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

I80287Faults Coprocessor(std::string_view text) {
  return ParseProfile(text, "f.toml").coprocessor_faults;
}

I80287Faults StuckBit(int reg, int bit, bool high) {
  I80287Faults f;
  f.stuck_register = reg;
  f.stuck_bit = bit;
  f.stuck_high = high;
  return f;
}

TEST(ParseFaultsTest, ReadsEachCoprocessorFault) {
  I80287Faults sqrt;
  sqrt.sqrt_operand_bit = 53;
  I80287Faults wire;
  wire.error_not_wired = true;
  I80287Faults init;
  init.init_leaves_bit8_clear = true;
  struct Case {
    std::string_view text;
    I80287Faults expected;
  };
  const Case cases[] = {
      {"", {}},
      {"[faults.coprocessor]\n", {}},
      {"[faults.coprocessor]\nstuck_register = 4\nstuck_bit = 62\nstuck_at = 0\n",
       StuckBit(4, 62, false)},
      {"[faults.coprocessor]\nstuck_register = 0\nstuck_bit = 79\nstuck_at = 1\n",
       StuckBit(0, 79, true)},
      {"[faults.coprocessor]\nsqrt_operand_bit = 53\n", sqrt},
      {"[faults.coprocessor]\nerror_not_wired = true\n", wire},
      {"[faults.coprocessor]\ninit_leaves_bit8_clear = true\n", init},
      {"[faults.coprocessor]\nerror_not_wired = false\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(Coprocessor(c.text), c.expected);
  }
}

TEST(ParseFaultsTest, BadCoprocessorFaultsNameTheKeyAndTheProblem) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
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
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    try {
      Coprocessor(c.text);
      ADD_FAILURE() << "no error";
    } catch (const ProfileError& e) {
      EXPECT_EQ(e.what(), std::string(c.message));
    }
  }
}

TEST(ParseFaultsTest, ShippedCoprocessorFaultProfilesEachCarryTheirFault) {
  I80287Faults sqrt;
  sqrt.sqrt_operand_bit = 53;
  I80287Faults wire;
  wire.error_not_wired = true;
  I80287Faults init;
  init.init_leaves_bit8_clear = true;
  struct Case {
    const char* file;
    I80287Faults expected;
  };
  const Case cases[] = {
      {"faulty-coprocessor-stuck-bit.toml", StuckBit(4, 62, false)},
      {"faulty-coprocessor-sqrt-1733.toml", sqrt},
      {"faulty-coprocessor-no-irq13.toml", wire},
      {"faulty-coprocessor-control-word.toml", init},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string(FDU_SOURCE_DIR) + "/profiles/" + c.file;
    const Profile p = LoadProfileFile(path);
    EXPECT_EQ(p.coprocessor_faults, c.expected);
    EXPECT_TRUE(p.coprocessor);
    EXPECT_EQ(p.rtc_faults, RtcFaultsProfile{});
  }
}

}  // namespace
}  // namespace machine
