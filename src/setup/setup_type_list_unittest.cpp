// The hard disk type list with a BIOS list of its own: every column of a
// line stays apart whatever the size of the drive.
#include <gtest/gtest.h>

#include <string>

#include "console/startup.h"
#include "setup/register_setup.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

void RunSetupProgram() {
  RegisterSetupScreen();
  Startup();
}

TEST(SetupTypeListTest, KeepsEveryCapacityApartFromTheTypeAndTheCylinders) {
  // 16383 × 16 × 34: 4351 MB, four digits; 65535 × 16 × 34: 17407 MB, five;
  // 65535 × 255 × 34: more than 16 bits of megabytes, shown as 65535.
  test_support::MachineFixture fixture(R"(
[[vendor.disk_type]]
type = 1
cylinders = 306
heads = 4
precompensation = 128
landing_zone = 305
sectors = 17
[[vendor.disk_type]]
type = 48
cylinders = 16383
heads = 16
precompensation = 65535
landing_zone = 16383
sectors = 34
[[vendor.disk_type]]
type = 60
cylinders = 65535
heads = 255
precompensation = 300
landing_zone = 65535
sectors = 34
[[vendor.disk_type]]
type = 255
cylinders = 65535
heads = 16
precompensation = 0
landing_zone = 65535
sectors = 34
)");
  const test_support::RunResult run =
      fixture.Run("key F1\nkey Down\nkey Down\nkey F7\nkey F2\nsnap list\n", RunSetupProgram);
  const test_support::Snapshot& list = run.Snap("list");
  ASSERT_EQ(list.Text(1, 22, 37), " Hard Disk Drive Field Help - Page 2 ");
  EXPECT_EQ(list.Text(3, 5, 33), "Type Capacity  Cyl  Heads Precomp");
  // Four digits and fewer keep their column (right edge at column 13).
  EXPECT_EQ(list.Text(4, 4, 32), "    1   10MB    306    4     128");
  EXPECT_EQ(list.Text(5, 4, 32), "   48 4351MB  16383   16   65535");
  // Five digits move into the blanks before the cylinders, which keep theirs.
  EXPECT_EQ(list.Text(6, 4, 32), "   60 65535MB 65535  255     300");
  EXPECT_EQ(list.Text(7, 4, 32), "  255 17407MB 65535   16       0");
  EXPECT_EQ(list.Text(8, 4, 32), std::string(32, ' '));
}

}  // namespace
}  // namespace fdu
