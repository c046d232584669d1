// Serial ports in a profile: IRQ lines, the loopback plug and its wires,
// the board's wiring and the UART's faults.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "machine/profile/profile.h"
#include "machine/profile/profile_testing.h"

namespace machine {
namespace {

// Checks how [[serial]] entries become SerialPortProfile values, which texts are refused, and
// whether the shipped profiles match their descriptions. Accepted texts are parsed and compared as
// whole structs, so a field the text leaves out must hold its default or the value derived from
// the base address. Refused texts are matched against full messages. The shipped files are
// compared with a default Profile to which each row applies its own small change.
TEST(ProfileSerialTest, ReadsEachPortsWiringPlugAndFaults) {
  struct Case {
    std::string_view text;
    SerialPortProfile expected;
  };
  // Starts from the default plug and opens one wire, so the row also checks that the other wires
  // stay connected.
  SerialLoopbackPlug rts_open;
  rts_open.rts_to_cts = false;
  SerialLoopbackPlug only_data;
  // The matching text cuts four wires and never mentions tx_rx, so the data wire has to be
  // connected by default.
  only_data = {true, false, false, false, false};
  // The two fault numbers are mask and value. Bit 5 gives the mask 1 << 5 = 0x20, and with no
  // stuck_at the level is high, so the value is 0x20 too; bit 0 stuck at 0 gives 0x01 and 0x00.
  // Rows without a base expect 0x3F8 and therefore IRQ 4.
  const Case cases[] = {
      // The usual IRQ line of each usual address.
      {"[[serial]]\nbase = 0x3F8\n", {0x3F8, 4, false, {}, {}}},
      {"[[serial]]\nbase = 0x2F8\n", {0x2F8, 3, false, {}, {}}},
      {"[[serial]]\nbase = 0x3E8\n", {0x3E8, 4, false, {}, {}}},
      {"[[serial]]\nbase = 0x2E8\n", {0x2E8, 3, false, {}, {}}},
      {"[[serial]]\nbase = 0x300\nirq = 5\n", {0x300, 5, false, {}, {}}},
      {"[[serial]]\nbase = 0x2F8\nirq = 4\n", {0x2F8, 4, false, {}, {}}},
      {"[[serial]]\nloopback = true\n[serial.faults]\nirq_not_wired = true\n",
       {0x3F8, 4, true, {}, {.irq_not_wired = true}}},
      {"[[serial]]\nloopback = true\n[serial.plug]\nrts_cts = false\n",
       {0x3F8, 4, true, rts_open, {}}},
      {"[[serial]]\nloopback = true\n[serial.plug]\nrts_cts = false\ndtr_dsr = false\n"
       "dtr_dcd = false\ndtr_ri = false\n",
       {0x3F8, 4, true, only_data, {}}},
      {"[[serial]]\n[serial.faults]\nreceived_bit_stuck = 5\n",
       {0x3F8, 4, false, {}, {0x20, 0x20}}},
      {"[[serial]]\n[serial.faults]\nreceived_bit_stuck = 0\nstuck_at = 0\n",
       {0x3F8, 4, false, {}, {0x01, 0x00}}},
      {"[[serial]]\n[serial.faults]\nreceived_bit_stuck = 7\nstuck_at = 1\n",
       {0x3F8, 4, false, {}, {0x80, 0x80}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const Profile p = ParseProfile(c.text, "s.toml");
    // Stops here on a wrong count, because the next line reads entry 0.
    ASSERT_EQ(p.serial.size(), 1u);
    EXPECT_EQ(p.serial[0], c.expected);
  }
  // Each table belongs to the port before it.
  const Profile two = ParseProfile(
      "[[serial]]\nloopback = true\n[[serial]]\nbase = 0x2F8\nloopback = true\n"
      "[serial.plug]\nrts_cts = false\n",
      "s.toml");
  ASSERT_EQ(two.serial.size(), 2u);
  // The plug table follows the second [[serial]], so the first port keeps all its wires although
  // both have a plug fitted.
  EXPECT_EQ(two.serial[0].plug, SerialLoopbackPlug{});
  EXPECT_EQ(two.serial[1].plug, rts_open);
}

// Covers three stages of refusal: a bad value or unknown key in one table, keys of one port that
// contradict each other, and a port range that collides with the board's own.
TEST(ProfileSerialTest, BadSerialValuesNameTheKeyAndTheProblem) {
  using Case = RefusedProfile;
  // An empty [serial.plug] is refused too, as the table's presence alone counts as describing a
  // plug. The overlap rows give an IRQ because a missing one would be reported first. A UART takes
  // eight ports, so base 0x288 reaches 0x28F and covers the front panel's 0x28D, and 0x3D8 to
  // 0x3DF meets the display's 0x3D0 to 0x3DB.
  const Case cases[] = {
      {"[[serial]]\nbase = 0x300\n",
       "s.toml: serial[0].irq: missing: 0x300 is not a usual serial port address, so its IRQ "
       "line must be given"},
      {"[[serial]]\nirq = 8\n",
       "s.toml: serial[0].irq: 8 is the board's own line (8 clock, 13 coprocessor, 14 hard "
       "disk)"},
      {"[[serial]]\nirq = 14\n",
       "s.toml: serial[0].irq: 14 is the board's own line (8 clock, 13 coprocessor, 14 hard "
       "disk)"},
      {"[[serial]]\nirq = 16\n", "s.toml: serial[0].irq: must be 3 to 15, got 16"},
      {"[[serial]]\n[serial.faults]\nirq_not_wired = 0\n",
       "s.toml: serial[0].faults.irq_not_wired: expected a boolean, got an integer"},
      // Where the fault was once written: the message says where it is now.
      {"[[serial]]\nirq_wired = false\n",
       "s.toml: serial[0].irq_wired: has moved: write [serial.faults] irq_not_wired = true for a "
       "port whose interrupt the board does not carry"},
      {"[[serial]]\n[serial.plug]\n",
       "s.toml: serial[0].plug: describes a plug, but loopback = false says none is fitted"},
      {"[[serial]]\nloopback = true\n[serial.plug]\nrts_to_cts = false\n",
       "s.toml: serial[0].plug.rts_to_cts: unknown key"},
      {"[[serial]]\nloopback = true\nplug = true\n",
       "s.toml: serial[0].plug: expected a table, got a boolean"},
      {"[[serial]]\n[serial.faults]\nreceived_bit_stuck = 8\n",
       "s.toml: serial[0].faults.received_bit_stuck: must be 0 to 7, got 8"},
      {"[[serial]]\n[serial.faults]\nreceived_bit_stuck = 1\nstuck_at = 2\n",
       "s.toml: serial[0].faults.stuck_at: must be 0 to 1, got 2"},
      {"[[serial]]\n[serial.faults]\nstuck_at = 1\n",
       "s.toml: serial[0].faults.stuck_at: needs received_bit_stuck"},
      {"[[serial]]\n[serial.faults]\nbroken = true\n",
       "s.toml: serial[0].faults.broken: unknown key"},
      // Where a card's ports would fall on the board's own.
      {"[[serial]]\nbase = 0x3D8\nirq = 5\n",
       "s.toml: serial[0].base: 0x3D8 overlaps the display adapter's ports (0x3D0)"},
      {"[display]\nadapter = \"monochrome\"\n[[serial]]\nbase = 0x3B0\nirq = 5\n",
       "s.toml: serial[0].base: 0x3B0 overlaps the display adapter's ports (0x3B0)"},
      {"[[serial]]\nbase = 0x288\nirq = 5\n",
       "s.toml: serial[0].base: 0x288 overlaps the front panel's ports (0x28D)"},
  };
  ExpectRefused(cases, "s.toml");
  // Without the adapter and the panel those ports are free.
  EXPECT_NO_THROW(ParseProfile("[display]\nadapter = \"none\"\n[vendor]\nfront_panel = false\n"
                               "[[serial]]\nbase = 0x3D8\nirq = 5\n[[serial]]\nbase = 0x288\n"
                               "irq = 10\n",
                               "s.toml"));
}

// Each row names a file and edits a default Profile into what that file should describe, so a
// change to the defaults can affect every row.
TEST(ProfileSerialTest, ShippedSerialProfilesDescribeTheirMachines) {
  struct Case {
    const char* file;
    std::function<void(Profile&)> change;  // what differs from the default
  };
  // These edits assume that the default Profile has two serial ports, as some rows index entry 1
  // or remove the first or last one.
  const Case cases[] = {
      {"no-ports.toml",
       [](Profile& p) {
         p.serial.clear();
         p.parallel.clear();
       }},
      {"only-com1.toml", [](Profile& p) { p.serial.pop_back(); }},
      {"only-com2.toml", [](Profile& p) { p.serial.erase(p.serial.begin()); }},
      {"faulty-serial-no-plug.toml",
       [](Profile& p) {
         p.serial[0].loopback = false;
         p.serial[1].loopback = false;
       }},
      {"faulty-serial-rts-cts-open.toml", [](Profile& p) { p.serial[0].plug.rts_to_cts = false; }},
      {"faulty-serial-irq-not-wired.toml",
       [](Profile& p) { p.serial[0].faults.irq_not_wired = true; }},
      {"faulty-serial-data-bit-stuck.toml",
       [](Profile& p) { p.serial[0].faults = {0x20, 0x20}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Made anew for each row, so that one row's edit cannot reach the next.
    Profile expected;
    const std::string name = c.file;
    // Drops the five characters of ".toml": "only-com1.toml" becomes "only-com1". Each file in the
    // table must end that way.
    expected.name = name.substr(0, name.size() - 5);
    c.change(expected);
    // The whole Profile is compared, so a shipped file that also differs in something unrelated to
    // serial ports fails here.
    EXPECT_EQ(LoadProfileFile(std::string(FDU_SOURCE_DIR) + "/profiles/" + c.file), expected);
  }
}

}  // namespace
}  // namespace machine
