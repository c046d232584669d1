// The disk test end to end on the simulated machine: what the operations
// leave in the hard disk image, what the diskette reset writes, and the
// interrupt vectors the test leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

#include "console/pc.h"
#include "disktest/disk_data_area.h"
#include "disktest/disk_errors.h"
#include "disktest/disk_test_settings.h"
#include "disktest/diskette_seek_test.h"
#include "console/startup.h"
#include "program/program.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

// The image holds cylinder after cylinder, each with 4 heads of 17 sectors of 512 bytes. Cylinder
// 1, head 2 thus starts at (1 * 4 + 2) * 17 * 512 = 52,224.
std::vector<uint8_t> ImageTrack(const std::string& path, uint16_t cylinder, uint8_t head) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>((cylinder * 4 + head) * 17 * 512));
  std::vector<uint8_t> bytes(17 * 512);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// C limited to tracks 0-2, then `line` answered with Y.
std::string Script(std::string_view before, std::string_view line) {
  // Y is typed in every script, so `line` has to be a command that raises the warning, and
  // `before` has to end back at the menu prompt.
  return "key F3\ntext \"D C\"\nkey Enter\ntext \"P\"\nkey Enter\ntext \"T\"\nkey Enter\n"
         "text \"0000 0002\"\nkey Enter\nkey Esc\n" +
         std::string(before) + "text \"" + std::string(line) + "\"\nkey Enter\nkey Y\nsnap done\n";
}

TEST(DiskTestImageTest, WriteLeavesThePositionPatternInEveryTrack) {
  test_support::MachineFixture fixture;
  fixture.RunProgram(Script("", "W"));
  const std::string image = fixture.state_dir() + "/hdc.img";
  for (uint16_t c : std::to_array<uint16_t>({0, 1, 2})) {
    for (uint8_t h = 0; h < 4; ++h) {
      SCOPED_TRACE(c * 10 + h);
      std::vector<uint8_t> track = ImageTrack(image, c, h);
      // Word k of the track is track + sector (1) + head + k.
      for (size_t k = 0; k < track.size() / 2; k += 97) {
        uint16_t want = static_cast<uint16_t>(c + 1 + h + k);
        ASSERT_EQ(track[2 * k] | track[2 * k + 1] << 8, want) << k;
      }
    }
  }
  // Track 3 was outside the range.
  EXPECT_EQ(ImageTrack(image, 3, 0), std::vector<uint8_t>(17 * 512, 0));
}

TEST(DiskTestImageTest, CombinationWithAFixedWordLeavesThatWordInEverySector) {
  test_support::MachineFixture fixture;
  const test_support::RunResult run =
      fixture.RunProgram(Script("text \"D F\"\nkey Enter\ntext \"a5C3\"\nkey Enter\n", "C"));
  const std::string image = fixture.state_dir() + "/hdc.img";
  for (uint16_t c : std::to_array<uint16_t>({0, 1, 2})) {
    for (uint8_t h = 0; h < 4; ++h) {
      std::vector<uint8_t> track = ImageTrack(image, c, h);
      for (size_t i = 0; i < track.size(); i += 2) {
        ASSERT_EQ(track[i] | track[i + 1] << 8, 0xA5C3) << c << "/" << int(h) << "/" << i;
      }
    }
  }
  EXPECT_TRUE(run.Snap("done").Contains("Drive C: is selected."));
}

TEST(DiskTestImageTest, AWriteDeclinedInContinuousTestingStaysSkippedInEveryRepetition) {
  // N to the warning for W; the R after it runs in every repetition of the
  // line, the W in none.
  test_support::MachineFixture fixture;
  const test_support::RunResult run = fixture.RunProgram(
      "key F3\ntext \"D C\"\nkey Enter\ntext \"P\"\nkey Enter\ntext \"T\"\nkey Enter\n"
      "text \"0000 0002\"\nkey Enter\nkey Esc\ntext \"L\"\nkey Enter\n"
      "text \"W,R\"\nkey Enter\nkey N\nwait 20s\nnow key Esc\nsnap done\n");
  EXPECT_TRUE(run.Snap("done").Contains("Enter your selection >"));
  const std::string image = fixture.state_dir() + "/hdc.img";
  for (uint16_t c : std::to_array<uint16_t>({0, 1, 2})) {
    for (uint8_t h = 0; h < 4; ++h) {
      const std::vector<uint8_t> track = ImageTrack(image, c, h);
      EXPECT_TRUE(std::all_of(track.begin(), track.end(), [](uint8_t b) { return b == 0; }))
          << "track " << c << ", head " << int(h) << " written";
    }
  }
  test_support::LookAt look(run);
  EXPECT_EQ(DiskErrorCounts()[kDriveC][kEventOperation][kOpWrite - 1], 0u);
  EXPECT_GE(DiskErrorCounts()[kDriveC][kEventOperation][kOpRead - 1], 2u);
}

TEST(DiskTestVectorTest, LeavingTheTestPutsBackEveryVectorItsCommandsTouched) {
  // P and I D set up a diskette before any operation has run; vectors 0
  // to 2 and 1Eh must read after the test as they did before it.
  struct Case {
    const char* name;
    const char* keys;
  };
  const Case cases[] = {
      {"P first", "text \"P\"\nkey Enter\nkey Esc\n"},
      {"I D with a diskette", "text \"D A\"\nkey Enter\ntext \"I D\"\nkey Enter\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    test_support::MachineFixture fixture;
    constexpr uint16_t kTableBytes = 4 * 0x1F;  // vectors 0 to 1Eh
    std::array<uint8_t, kTableBytes> before{}, after{};
    fixture.Run(
        "key F3\n" + std::string(k.keys) + "key Esc\nkey F8\n",
        [&] {
          for (uint16_t i = 0; i < kTableBytes; ++i) before[i] = Pc().memory().ReadByte({0, i});
          ComposeProgram();
          Startup();
        },
        [&](platform::Platform& pc) {
          for (uint16_t i = 0; i < kTableBytes; ++i) after[i] = pc.memory().ReadByte({0, i});
        });
    EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 12),
              std::vector<uint8_t>(before.begin(), before.begin() + 12));
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + 4 * 0x1E, after.end()),
              std::vector<uint8_t>(before.begin() + 4 * 0x1E, before.end()));
  }
}

TEST(DisketteResetTest, DriveWithoutTrack0FailsTheResetWithItsMessage) {
  test_support::MachineFixture fixture("[faults.fdb]\nno_track0 = true\n");
  DisketteResult bad, good;
  const test_support::RunResult run = fixture.Run("snap end\n", [&] {
    Pc().video().SetMode(3);
    PlaceDataArea();  // as the test's entry does
    bad = DisketteReset(kDriveB);
    good = DisketteReset(kDriveA);
    Pc().cpu().Idle();
  });
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.error, 0x0D);
  EXPECT_TRUE(good.ok);
  EXPECT_EQ(run.Snap("end").Text(1, 1, 23), "Failed to recaliberate ");
  EXPECT_EQ(run.Snap("end").Text(2, 1, 5), "     ");
}

}  // namespace
}  // namespace fdu
