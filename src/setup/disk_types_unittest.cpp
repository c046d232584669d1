#include "setup/disk_types.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/pc.h"
#include "test_support/console_fixture.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

struct BuiltInType {
  uint8_t type;
  uint16_t cylinders;
  uint8_t heads;
  uint16_t precomp;
  uint16_t landing;
  uint8_t control;
  uint16_t megabytes;
};

// The whole built-in list, with the capacity each type is known by.
constexpr BuiltInType kBuiltIn[] = {
    {1, 306, 4, 128, 305, 0, 10},      {2, 615, 4, 300, 615, 0, 20},
    {3, 615, 6, 300, 615, 0, 30},      {4, 940, 8, 512, 940, 0, 62},
    {5, 940, 6, 512, 940, 0, 46},      {6, 615, 4, 0xFFFF, 615, 0, 20},
    {7, 462, 8, 256, 511, 0, 30},      {8, 733, 5, 0xFFFF, 733, 0, 30},
    {9, 900, 15, 0xFFFF, 901, 8, 111}, {10, 820, 3, 0xFFFF, 820, 0, 20},
    {11, 855, 5, 0xFFFF, 855, 0, 35},  {12, 855, 7, 0xFFFF, 855, 0, 49},
    {13, 306, 8, 128, 319, 0, 20},     {14, 733, 7, 0xFFFF, 733, 0, 42},
    {16, 612, 4, 0, 663, 0, 20},       {17, 977, 5, 300, 977, 0, 40},
    {18, 977, 7, 0xFFFF, 977, 0, 56},  {19, 1024, 7, 512, 1023, 0, 59},
    {20, 733, 5, 300, 732, 0, 30},     {21, 733, 7, 300, 733, 0, 42},
    {22, 733, 5, 300, 733, 0, 30},     {23, 306, 4, 0, 336, 0, 10},
};

void ExpectBuiltInTable() {
  for (const BuiltInType& k : kBuiltIn) {
    SCOPED_TRACE(+k.type);
    const DiskParameterRecord* r = FindDiskType(k.type);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Cylinders, k.cylinders);
    EXPECT_EQ(r->Heads, k.heads);
    EXPECT_EQ(r->PrecompCylinder, k.precomp);
    EXPECT_EQ(r->LandingZone, k.landing);
    EXPECT_EQ(r->SectorsPerTrack, 17);
    EXPECT_EQ(r->Control, k.control);
    EXPECT_EQ(r->ReducedWriteCylinder, 0);
    EXPECT_EQ(r->MaxEccBurst, 0);
    EXPECT_EQ(DiskCapacityMb(*r), k.megabytes);
  }
  for (int type : {0, 15, 24, 25, 100, 255}) {
    EXPECT_EQ(FindDiskType(static_cast<uint8_t>(type)), nullptr) << type;
  }
}

TEST(DiskTypeTableTest, BuiltInTableServesWhenTheBiosHasNoListOfItsOwn) {
  // The default machine answers 0407h with AL unchanged; a machine without
  // the vendor extensions does not answer at all.
  for (const char* profile : {"", "[vendor]\nextensions = false\n"}) {
    SCOPED_TRACE(profile);
    test_support::MachineFixture fixture(profile);
    fixture.RunCode([](int) { ExpectBuiltInTable(); });
  }
}

TEST(DiskTypeTableTest, IsLaidOutAsTheBiosKeepsIt) {
  // Directory: one run 1-23 at offset 8, then the end entry.
  EXPECT_EQ(DiskTypeTable[0], 1);
  EXPECT_EQ(DiskTypeTable[1], 23);
  EXPECT_EQ(DiskTypeTable[2] | DiskTypeTable[3] << 8, 8);
  EXPECT_EQ(DiskTypeTable[4], 0);
  // Type 9's record: 900 cylinders (0384h), 15 heads, no precompensation,
  // control 08h, landing zone 901 (0385h), 17 sectors.
  const std::array<uint8_t, 16> type9 = {0x84, 0x03, 0x0F, 0x00, 0x00, 0xFF, 0xFF, 0x00,
                                         0x08, 0x00, 0x00, 0x00, 0x85, 0x03, 0x11, 0x00};
  for (size_t i = 0; i < type9.size(); ++i) EXPECT_EQ(DiskTypeTable[8 + 8 * 16 + i], type9[i]);
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(DiskTypeTable[8 + 14 * 16 + i], 0) << i;  // type 15
  const DiskParameterRecord r = DiskParameterRecord::FromBytes(type9);
  EXPECT_EQ(r.ToBytes(), type9);
}

TEST(DiskCapacityMbTest, CountsAllButTheLastCylinder) {
  struct Case {
    uint16_t cylinders;
    uint8_t heads, sectors;
    uint16_t megabytes;
  };
  const Case cases[] = {
      {306, 4, 17, 10},           // 305 × 68 = 20740 sectors
      {900, 15, 17, 111},         // 899 × 255 = 229245
      {1, 16, 63, 0},             // one cylinder: nothing counted
      {0, 16, 63, 0},             // no geometry at all
      {2, 16, 128, 1},            // exactly 2048 sectors
      {2, 16, 127, 0},            // one short of a megabyte
      {16385, 16, 64, 8192},      // 2^24 sectors: past 13 bits, still exact
      {65535, 255, 255, 0xFFFF},  // more than 16 bits hold: the largest value
  };
  for (const Case& k : cases) {
    DiskParameterRecord r;
    r.Cylinders = k.cylinders;
    r.Heads = k.heads;
    r.SectorsPerTrack = k.sectors;
    EXPECT_EQ(DiskCapacityMb(r), k.megabytes)
        << k.cylinders << "/" << +k.heads << "/" << +k.sectors;
  }
}

// One [[vendor.disk_type]] table of the profile.
std::string Type(int type, int cylinders, int heads) {
  return "[[vendor.disk_type]]\ntype = " + std::to_string(type) +
         "\ncylinders = " + std::to_string(cylinders) + "\nheads = " + std::to_string(heads) +
         "\nprecompensation = " + std::to_string(cylinders / 2) +
         "\nlanding_zone = " + std::to_string(cylinders + 1) + "\nsectors = 26\n";
}

TEST(DiskTypeTableTest, UsesTheBiosListWhenTheBiosHasOne) {
  // Runs 1-14 and 16-47: type 15 is missing.
  std::string profile;
  for (int t = 1; t <= 47; ++t) {
    if (t == 15) continue;
    profile += Type(t, 100 * t, t % 16 + 1);
  }
  test_support::MachineFixture fixture(profile);
  fixture.RunCode([](int) {
    const platform::VendorResult v = Pc().bios().Vendor(0x0407);
    ASSERT_NE(v.al(), 0x07);
    // The second run's entry points at type 16; type 40 lies 24 records on.
    const platform::FarPtr entry{v.es_bx.segment, static_cast<uint16_t>(v.es_bx.offset + 4)};
    ASSERT_EQ(Pc().memory().ReadByte(entry), 16);
    ASSERT_EQ(Pc().memory().ReadByte({entry.segment, uint16_t(entry.offset + 1)}), 47);
    const uint16_t run = Pc().memory().ReadWord({entry.segment, uint16_t(entry.offset + 2)});
    EXPECT_EQ(Pc().memory().ReadWord({v.es_bx.segment, uint16_t(run + 24 * 16)}), 4000);

    const DiskParameterRecord* r = FindDiskType(40);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Cylinders, 4000);
    EXPECT_EQ(r->Heads, 40 % 16 + 1);
    EXPECT_EQ(r->PrecompCylinder, 2000);
    EXPECT_EQ(r->LandingZone, 4001);
    EXPECT_EQ(r->SectorsPerTrack, 26);
    EXPECT_EQ(r->Control, 0x08);  // 9 heads
    r = FindDiskType(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Cylinders, 100);
    EXPECT_EQ(r->Control, 0x00);  // 2 heads
    EXPECT_EQ(FindDiskType(15), nullptr);
    EXPECT_EQ(FindDiskType(48), nullptr);
    EXPECT_EQ(FindDiskType(0), nullptr);
    ASSERT_NE(FindDiskType(47), nullptr);
    EXPECT_EQ(FindDiskType(47)->Cylinders, 4700);
    // Types the built-in table has are gone when the BIOS list lacks them.
    ASSERT_NE(FindDiskType(23), nullptr);
    EXPECT_EQ(FindDiskType(23)->Cylinders, 2300);
  });
}

// The walk itself, on directories laid out by hand in a stand-in machine.
class DiskTypeDirectoryTest : public test_support::ConsoleTest {
 protected:
  static constexpr platform::FarPtr kDirectory{0x5000, 0x0100};

  void SetUp() override {
    ConsoleTest::SetUp();
    pc_.bios_.vendor_ = [](uint16_t ax, uint8_t) -> platform::VendorResult {
      if (ax != 0x0407) return {ax, {}};
      return {0x0400, kDirectory};
    };
  }
  void Entry(int index, uint8_t first, uint8_t last, uint16_t records) {
    const uint16_t at = static_cast<uint16_t>(kDirectory.offset + 4 * index);
    pc_.memory_.WriteByte({kDirectory.segment, at}, first);
    pc_.memory_.WriteByte({kDirectory.segment, uint16_t(at + 1)}, last);
    pc_.memory_.WriteWord({kDirectory.segment, uint16_t(at + 2)}, records);
  }
  void Record(uint16_t offset, uint16_t cylinders) {
    pc_.memory_.WriteWord({kDirectory.segment, offset}, cylinders);
    pc_.memory_.WriteByte({kDirectory.segment, uint16_t(offset + 2)}, 4);
    pc_.memory_.WriteByte({kDirectory.segment, uint16_t(offset + 14)}, 17);
  }
};

TEST_F(DiskTypeDirectoryTest, StopsAtARunThatStartsAboveTheType) {
  // The first run starts at 2; a later, out-of-order run claims type 1 but
  // is never looked at.
  Entry(0, 2, 3, 0x0200);
  Entry(1, 1, 1, 0x0300);
  Entry(2, 0, 0, 0);
  Record(0x0200, 500);
  Record(0x0210, 600);
  Record(0x0300, 999);
  EXPECT_EQ(FindDiskType(1), nullptr);
  ASSERT_NE(FindDiskType(3), nullptr);
  EXPECT_EQ(FindDiskType(3)->Cylinders, 600);
  EXPECT_EQ(FindDiskType(4), nullptr);  // past every run: the second run starts lower
}

TEST_F(DiskTypeDirectoryTest, ARecordWithoutCylindersIsNoType) {
  Entry(0, 5, 6, 0x0400);
  Entry(1, 0, 0, 0);
  Record(0x0400, 0);
  Record(0x0410, 820);
  EXPECT_EQ(FindDiskType(5), nullptr);
  ASSERT_NE(FindDiskType(6), nullptr);
  EXPECT_EQ(FindDiskType(6)->Cylinders, 820);
  // The list is asked for on every lookup.
  const size_t calls = pc_.bios_.vendor_calls_.size();
  (void)FindDiskType(6);
  EXPECT_EQ(pc_.bios_.vendor_calls_.size(), calls + 1);
}

TEST_F(DiskTypeDirectoryTest, ADirectoryWithoutAnEndIsCutOff) {
  // Memory full of runs 1-1 never ends the list, and type 2 is in none.
  for (int i = 0; i < 0x4000; ++i) Entry(i, 1, 1, 0x0000);
  EXPECT_EQ(FindDiskType(2), nullptr);
}

}  // namespace
}  // namespace fdu
