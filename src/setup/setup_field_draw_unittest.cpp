// The value texts of the speed and hard disk fields.
#include "setup/setup_field_draw.h"

#include <gtest/gtest.h>

#include "console/pc.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

TEST(SystemSpeedTextTest, NamesTheSpeedOrSaysWhichOneWithoutCodes) {
  struct Case {
    uint8_t codes;
    bool high;
    const char* text;
  };
  const Case cases[] = {
      {0x31, false, "   8 Mhz"},
      {0x31, true, "12.5 Mhz"},
      {0x40, false, "   6 Mhz"},
      {0x40, true, "  16 Mhz"},
      {0x22, true, "  10 Mhz"},
      // A code of 5 or more in either half: the BIOS does not name its speeds.
      {0x51, true, "High    "},
      {0x51, false, "Standard"},
      {0x15, true, "High    "},
      {0x15, false, "Standard"},
      {0xFF, false, "Standard"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SystemSpeedText(c.codes, c.high), c.text)
        << std::hex << int(c.codes) << " high " << c.high;
  }
}

TEST(HardDiskTextTest, ShowsTheTypeAndItsGeometryOrNotInstalled) {
  test_support::MachineFixture fixture;
  fixture.RunCode([&](int) {
    EXPECT_EQ(HardDiskTypeText(0), "  0");
    EXPECT_EQ(HardDiskTypeText(23), " 23");
    EXPECT_EQ(HardDiskTypeText(255), "255");
    EXPECT_EQ(HardDiskDetailsText(0), std::string(9, ' ') + "Not installed" + std::string(24, ' '));
    EXPECT_EQ(HardDiskDetailsText(9), "     111 Mbytes   Cylinders:  900   Heads: 15");
    EXPECT_EQ(HardDiskDetailsText(19), "      59 Mbytes   Cylinders: 1024   Heads:  7");
  });
}

}  // namespace
}  // namespace fdu
