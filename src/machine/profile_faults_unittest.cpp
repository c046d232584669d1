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

TEST(ParseFaultsTest, ReadsTheFrontPanelAndClockSelectFaults) {
  struct Case {
    std::string_view text;
    FrontPanelFaults panel;
    ClockSelectFaults clock;
  };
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
    const Profile p = ParseProfile(c.text, "f.toml");
    EXPECT_EQ(p.front_panel_faults, c.panel);
    EXPECT_EQ(p.clock_select_faults, c.clock);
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

TEST(ParseFaultsTest, ShippedSpeedAndPanelProfilesAreTheMachinesTheirNamesSay) {
  auto load = [](const char* file) {
    return LoadProfileFile(std::string(FDU_SOURCE_DIR) + "/profiles/" + file);
  };
  for (const char* file : {"speed-no-codes.toml", "faulty-speed-stuck-standard.toml"}) {
    SCOPED_TRACE(file);
    const Profile p = load(file);
    EXPECT_FALSE(p.front_panel);
    EXPECT_TRUE(p.speed_selectable && p.speed_switch_enabled);
    EXPECT_EQ(p.speed_codes, 0x05);
    EXPECT_EQ(ProcessorMhz(p, false), 6.0);
    EXPECT_EQ(ProcessorMhz(p, true), 10.0);
    EXPECT_EQ(p.clock_select_faults.stuck_standard, std::string(file).starts_with("faulty"));
  }
  EXPECT_EQ(load("faulty-panel-stuck-button.toml").front_panel_faults, (FrontPanelFaults{3, false}));
  EXPECT_EQ(load("faulty-panel-dead-lcd.toml").front_panel_faults, (FrontPanelFaults{0, true}));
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

}  // namespace
}  // namespace machine
