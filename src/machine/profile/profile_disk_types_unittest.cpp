// The BIOS's own hard disk type list in a profile ([[vendor.disk_type]]).
#include <gtest/gtest.h>

#include "machine/profile/profile.h"

#include <string>

namespace machine {
namespace {

// Feeds each TOML snippet to ParseProfile under the fixed source name test.toml; the tests then
// check either the resulting vendor_disk_types or the text of the ProfileError. The expected
// messages begin with that source name, so a change to it here breaks the exact comparisons below.
Profile Parse(std::string_view text) { return ParseProfile(text, "test.toml"); }

// The text gives type 48 before type 24, so finding 24 at index 0 shows that the reader sorts and
// does not keep file order.
TEST(ParseVendorDiskTypesTest, ReadsTheTablesSortedByType) {
  Profile p = Parse(R"(
[vendor]
extensions = true
[[vendor.disk_type]]
type = 48
cylinders = 1024
heads = 16
precompensation = 512
landing_zone = 1023
sectors = 34
[[vendor.disk_type]]
type = 24
cylinders = 820
heads = 6
)");
  // ASSERT ends the test on a wrong count, before the indexing below could run past the end of the
  // vector.
  ASSERT_EQ(p.vendor_disk_types.size(), 2u);
  const DiskTypeProfile& a = p.vendor_disk_types[0];
  EXPECT_EQ(a.type, 24);
  EXPECT_EQ(a.cylinders, 820);
  EXPECT_EQ(a.heads, 6);
  EXPECT_EQ(a.precompensation, 0xFFFF);  // none unless given
  // The entry gives no landing_zone, and the expected value is its cylinder count, 820, not the 0
  // that DiskTypeProfile starts with.
  EXPECT_EQ(a.landing_zone, 820);
  EXPECT_EQ(a.sectors, 17);
  const DiskTypeProfile& b = p.vendor_disk_types[1];
  EXPECT_EQ(b, (DiskTypeProfile{48, 1024, 16, 512, 1023, 34}));
}

TEST(ParseVendorDiskTypesTest, NoTablesLeaveTheListAlone) {
  EXPECT_TRUE(Parse("").vendor_disk_types.empty());
  EXPECT_TRUE(Parse("[vendor]\nextensions = false\n").vendor_disk_types.empty());
}

TEST(ParseVendorDiskTypesTest, NamesTheFileTheKeyAndTheProblem) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Messages are compared whole, and entry indexes in them count from 0. In the last case the
  // types are 5, 7 and 5, so entry 2 is reported against entry 0 although another type lies
  // between them.
  const Case cases[] = {
      {"[vendor]\ndisk_type = 3\n",
       "test.toml: vendor.disk_type: expected an array of tables, got an integer"},
      {"[vendor]\ndisk_type = [1]\n",
       "test.toml: vendor.disk_type[0]: expected a table, got an integer"},
      {"[[vendor.disk_type]]\ncylinders = 10\nheads = 2\n",
       "test.toml: vendor.disk_type[0].type: missing (every disk type needs it)"},
      {"[[vendor.disk_type]]\ntype = 0\ncylinders = 10\nheads = 2\n",
       "test.toml: vendor.disk_type[0].type: must be 1 to 255, got 0"},
      {"[[vendor.disk_type]]\ntype = 256\ncylinders = 10\nheads = 2\n",
       "test.toml: vendor.disk_type[0].type: must be 1 to 255, got 256"},
      {"[[vendor.disk_type]]\ntype = 5\ncylinders = 0\nheads = 2\n",
       "test.toml: vendor.disk_type[0].cylinders: must be 1 to 65535, got 0"},
      {"[[vendor.disk_type]]\ntype = 5\ncylinders = 10\nheads = \"two\"\n",
       "test.toml: vendor.disk_type[0].heads: expected an integer, got a string"},
      {"[[vendor.disk_type]]\ntype = 5\ncylinders = 10\nheads = 2\nsectors = 0\n",
       "test.toml: vendor.disk_type[0].sectors: must be 1 to 34, got 0"},
      // Longer tracks than the disk test's track buffers hold.
      {"[[vendor.disk_type]]\ntype = 5\ncylinders = 10\nheads = 2\nsectors = 35\n",
       "test.toml: vendor.disk_type[0].sectors: must be 1 to 34, got 35"},
      {"[[vendor.disk_type]]\ntype = 48\ncylinders = 1024\nheads = 16\nsectors = 63\n",
       "test.toml: vendor.disk_type[0].sectors: must be 1 to 34, got 63"},
      {"[[vendor.disk_type]]\ntype = 5\ncylinders = 10\nheads = 2\nprecompensation = -1\n",
       "test.toml: vendor.disk_type[0].precompensation: must be 0 to 65535, got -1"},
      {"[[vendor.disk_type]]\ntype = 5\ncylinders = 10\nheads = 2\nlanding = 9\n",
       "test.toml: vendor.disk_type[0].landing: unknown key"},
      {"[[vendor.disk_type]]\ntype = 5\ncylinders = 10\nheads = 2\n"
       "[[vendor.disk_type]]\ntype = 7\ncylinders = 10\nheads = 2\n"
       "[[vendor.disk_type]]\ntype = 5\ncylinders = 20\nheads = 4\n",
       "test.toml: vendor.disk_type[2].type: 5 is already given by vendor.disk_type[0]"},
  };
  for (const Case& k : cases) {
    try {
      Parse(k.text);
      // Reached only when Parse did not throw. ADD_FAILURE records this without leaving the loop,
      // so the remaining cases still run.
      ADD_FAILURE() << "accepted: " << k.text;
    } catch (const ProfileError& e) {
      EXPECT_EQ(std::string(e.what()), k.message);
    }
  }
}

TEST(ParseVendorDiskTypesTest, AtMostOneEntryPerType) {
  std::string text;
  // 256 entries are one over the limit. They also all repeat type 1, so the expected message shows
  // that the count is refused before the duplicate types are.
  for (int i = 0; i < 256; ++i) {
    text += "[[vendor.disk_type]]\ntype = 1\ncylinders = 1\nheads = 1\n";
  }
  try {
    Parse(text);
    ADD_FAILURE() << "accepted 256 entries";
  } catch (const ProfileError& e) {
    EXPECT_EQ(std::string(e.what()), "test.toml: vendor.disk_type: at most 255 entries, got 256");
  }
}

}  // namespace
}  // namespace machine
