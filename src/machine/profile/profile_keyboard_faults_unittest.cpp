// The keyboard's faults in a profile ([faults.keyboard]) and the shipped
// keyboard profiles.
#include <gtest/gtest.h>

#include <string>

#include "machine/profile/profile.h"
#include "machine/profile/profile_testing.h"

namespace machine {
namespace {

TEST(ParseKeyboardFaultsTest, ReadsEachFault) {
  struct Case {
    std::string_view text;
    KeyboardFaults expected;
  };
  // Values are positional: ignores_identify, no_led_ack, dead_key, stuck_key, with 0 for no key.
  // Keys are scan codes, and an extended key carries its E0 prefix in the high byte, as in 0xE01D.
  // Which codes exist depends on keyboard.type, so 0x56 needs the 102-key type to be set first.
  const Case cases[] = {
      {"", {}},
      {"[faults.keyboard]\n", {}},
      {"[faults.keyboard]\nignores_identify = true\n", {true, false, 0, 0}},
      {"[faults.keyboard]\nno_led_ack = true\n", {false, true, 0, 0}},
      {"[faults.keyboard]\ndead_key = 0x24\nstuck_key = 0x25\n", {false, false, 0x24, 0x25}},
      {"[faults.keyboard]\nstuck_key = 0xE01D\n", {false, false, 0, 0xE01D}},
      {"[keyboard]\ntype = \"102\"\n[faults.keyboard]\ndead_key = 0x56\n", {false, false, 0x56, 0}},
      {"[keyboard]\ntype = \"84\"\n[faults.keyboard]\ndead_key = 0x54\n", {false, false, 0x54, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(ParseProfile(c.text, "f.toml").keyboard_faults, c.expected);
  }
}

TEST(ParseKeyboardFaultsTest, BadFaultsAreNamed) {
  using Case = RefusedProfile;
  // Without keyboard.type the 101-key keyboard applies, so 0x56, accepted on the 102-key one, is
  // refused here. The range and the key's existence are separate checks: 0x10000 does not fit in
  // 16 bits, while 0x9E fits but is no key. One key cannot be both dead and stuck.
  const Case cases[] = {
      {"[faults.keyboard]\ndead_key = true\n",
       "f.toml: faults.keyboard.dead_key: expected an integer, got a boolean"},
      {"[faults.keyboard]\ndead_key = 0x10000\n",
       "f.toml: faults.keyboard.dead_key: must be 0x0 to 0xFFFF, got 0x10000"},
      {"[faults.keyboard]\ndead_key = 0x9E\n",
       "f.toml: faults.keyboard.dead_key: the 101-key keyboard (keyboard.type) has no key 0x9E"},
      {"[faults.keyboard]\nstuck_key = 0x56\n",
       "f.toml: faults.keyboard.stuck_key: the 101-key keyboard (keyboard.type) has no key 0x56"},
      {"[keyboard]\ntype = \"84\"\n[faults.keyboard]\nstuck_key = 0xE048\n",
       "f.toml: faults.keyboard.stuck_key: the 84-key keyboard (keyboard.type) has no key 0xE048"},
      {"[faults.keyboard]\ndead_key = 0x25\nstuck_key = 0x25\n",
       "f.toml: faults.keyboard.stuck_key: is the same key as faults.keyboard.dead_key"},
      {"[faults.keyboard]\nno_led_ack = 1\n",
       "f.toml: faults.keyboard.no_led_ack: expected a boolean, got an integer"},
      {"[faults.keyboard]\nno_id = true\n", "f.toml: faults.keyboard.no_id: unknown key"},
  };
  ExpectRefused(cases);
}

TEST(ParseKeyboardFaultsTest, ShippedKeyboardProfilesAreTheMachinesTheirNamesSay) {
  struct Case {
    const char* file;
    KeyboardType type;
    KeyboardFaults faults;
  };
  // The faulty profiles all use the 101-key keyboard, and the two that only select another
  // keyboard must have no faults.
  const Case cases[] = {
      {"faulty-keyboard-no-id.toml", KeyboardType::kMf101, {true, false, 0, 0}},
      {"faulty-keyboard-no-led-ack.toml", KeyboardType::kMf101, {false, true, 0, 0}},
      {"faulty-keyboard-dead-key.toml", KeyboardType::kMf101, {false, false, 0x24, 0}},
      {"faulty-keyboard-stuck-key.toml", KeyboardType::kMf101, {false, false, 0, 0x25}},
      {"keyboard-84.toml", KeyboardType::kAt84, {}},
      {"keyboard-102.toml", KeyboardType::kMf102, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Profile p = LoadProfileFile(std::string(FDU_SOURCE_DIR) + "/profiles/" + c.file);
    EXPECT_EQ(p.keyboard, c.type);
    EXPECT_EQ(p.keyboard_faults, c.faults);
    // The name inside a profile must equal its file name without ".toml", so renaming a file means
    // changing its name entry too.
    EXPECT_EQ(p.name + ".toml", c.file);
  }
}

}  // namespace
}  // namespace machine
