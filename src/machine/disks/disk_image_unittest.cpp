/*
 * Exercises DiskImage on real files, judging it by what the file system shows as well as by what
 * the image object reports. Each test makes a temporary directory of its own and, where the
 * starting state matters, first plants a file of a chosen size there. From that state come the
 * outcomes of Open: a new image, a failed creation, a refusal, or an existing file taken as it is.
 * The later tests write through the image and compare the bytes, once through a separate stream
 * and once after reopening the file.
 */
#include "machine/disks/disk_image.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <fstream>
#include <vector>

#include "machine/core/temp_directory.h"

namespace machine {
namespace {

constexpr DiskGeometry kHd{615, 4, 17};
// Order matters: a missing diskette image is created with the first entry, 80 x 2 x 15 x 512 =
// 1,228,800 bytes, while an existing one may match either.
constexpr DiskGeometry kFloppies[] = {{80, 2, 15}, {40, 2, 9}};

// Gives -1 when stat fails, which the tests use to check that a file does not exist; an empty file
// gives 0 instead.
off_t FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// A file of `size` bytes (holes), as another program might have left it.
void MakeFile(const std::string& path, off_t size) {
  // The stream creates the file or empties an old one, since truncate on a path needs the file to
  // exist. Extending it from zero then leaves only holes, which read as zeros.
  std::ofstream(path, std::ios::binary | std::ios::trunc).close();
  ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

TEST(DiskImageTest, MissingImageIsCreatedSparseAtItsGeometry) {
  TempDirectory dir("fdu-test-");
  auto image = DiskImage::Open(dir.File("hdc.img"), std::span(&kHd, 1), "hard disk C");
  EXPECT_EQ(FileSize(dir.File("hdc.img")), 21'411'840);
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("hdc.img").c_str(), &st), 0);
  // st_blocks counts 512-byte units whatever the file system's block size, so this is the space
  // really allocated, not the length checked above.
  EXPECT_LT(st.st_blocks * 512, 1 << 20);  // holes, not 20 MB of zeros
  EXPECT_EQ(image->geometry(), kHd);
}

TEST(DiskImageTest, AnImageThatCannotBeMadeWholeLeavesNoneBehind) {
  TempDirectory dir("fdu-test-");
  const std::string path = dir.File("fda.img");
  // A file size limit below the image's size, with SIGXFSZ ignored as fdu
  // runs: the image's size cannot be set.
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // SIGXFSZ ends the process by default, so it has to be ignored before the limit drops; the
  // oversized request then fails with an error that Open can report.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_limit;
  // Only the soft limit is lowered. An unprivileged process may raise that again up to the hard
  // limit, which lets the old value be restored below.
  limit.rlim_cur = 100'000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::string message;
  try {
    DiskImage::Open(path, kFloppies, "diskette drive A");
  } catch (const DiskImageError& e) {
    message = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(message, path + ": the image of diskette drive A cannot be made: cannot make " + path +
                         ".tmp 1,228,800 bytes long: File too large");
  EXPECT_EQ(FileSize(path), -1);
  EXPECT_EQ(FileSize(path + ".tmp"), -1);

  // Without the limit the next run makes it, over what a killed one left.
  MakeFile(path + ".tmp", 4096);
  auto image = DiskImage::Open(path, kFloppies, "diskette drive A");
  EXPECT_EQ(FileSize(path), 1'228'800);
  EXPECT_EQ(FileSize(path + ".tmp"), -1);
}

TEST(DiskImageTest, ImageOfAnotherSizeIsRefusedAndLeftAsItIs) {
  TempDirectory dir("fdu-test-");
  // An empty file, one sector more than the smaller accepted size (369,152 bytes), and a size
  // larger than both.
  for (off_t size : {off_t{0}, off_t{368'640 + 512}, off_t{1'474'560}}) {
    SCOPED_TRACE(size);
    std::string path = dir.File("fda.img");
    MakeFile(path, size);
    try {
      DiskImage::Open(path, kFloppies, "diskette drive A");
      // Reached only when Open did not throw; without it an accepted image would pass unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const DiskImageError& e) {
      EXPECT_EQ(std::string(e.what()),
                path + ": the image of diskette drive A is " +
                    (size == 0 ? std::string("0") : size == 369'152 ? "369,152" : "1,474,560") +
                    " bytes, it must be 1,228,800 (80 x 2 x 15 x 512) or 368,640 (40 x 2 x 9 x "
                    "512) bytes; it was left as it is");
    }
    EXPECT_EQ(FileSize(path), size);
  }
}

TEST(DiskImageTest, EveryAcceptedSizeIsUsedAsFoundAndWritesReachTheFileAtOnce) {
  TempDirectory dir("fdu-test-");
  std::string path = dir.File("fda.img");
  MakeFile(path, 368'640);
  auto image = DiskImage::Open(path, kFloppies, "diskette drive A");
  EXPECT_EQ(image->geometry(), (DiskGeometry{40, 2, 9}));
  std::array<uint8_t, kSectorSize> sector;
  for (size_t i = 0; i < sector.size(); ++i) sector[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(image->WriteSectors(image->geometry().Index(3, 1, 4), sector));
  // Another reader of the file sees the sector now, before any flush.
  std::ifstream file(path, std::ios::binary);
  // Cylinder 3, head 1, sector 4 worked out independently of Index: 7 whole tracks of 9 sectors
  // precede it, plus 3 sectors, so sector 66 at byte 33,792.
  file.seekg(static_cast<std::streamoff>(((3 * 2 + 1) * 9 + 3) * 512));
  std::vector<char> back(512);
  file.read(back.data(), 512);
  EXPECT_TRUE(std::equal(sector.begin(), sector.end(), reinterpret_cast<uint8_t*>(back.data())));
  EXPECT_EQ(FileSize(path), 368'640);
  EXPECT_TRUE(image->Flush());
}

TEST(DiskImageTest, AWholeDriveWrittenIsInTheFileAfterItsFlush) {
  // More than the flusher's step, so flushes run on its thread beside the
  // writes, and one may still be under way when the image goes.
  TempDirectory dir("fdu-test-");
  const std::string path = dir.File("hdc.img");
  const size_t track = kHd.sectors * kSectorSize;
  std::vector<uint8_t> bytes(track);
  auto fill = [&](size_t t) {
    // The value changes with both the track and the sector, so data that lands in the wrong
    // neighbouring place does not compare equal.
    for (size_t i = 0; i < track; ++i) bytes[i] = static_cast<uint8_t>(t * 31 + i / kSectorSize);
  };
  const size_t tracks = static_cast<size_t>(kHd.cylinders) * kHd.heads;
  // Both passes use the same file. The first adds 1 to the fill's track number and the second adds
  // 0, so what the first pass left behind cannot pass for the second's data.
  for (bool flushed : {true, false}) {
    SCOPED_TRACE(flushed);
    {
      auto image = DiskImage::Open(path, std::span(&kHd, 1), "hard disk C");
      for (size_t t = 0; t < tracks; ++t) {
        fill(t + flushed);
        ASSERT_TRUE(image->WriteSectors(t * kHd.sectors, bytes));
      }
      if (flushed) {
        EXPECT_TRUE(image->Flush());
      }
      EXPECT_FALSE(image->lost());
      EXPECT_EQ(image->TakeFailureReport(), "");
    }
    // The writing image was destroyed at the end of the block above, so this reads through a fresh
    // one, in the second pass with no explicit flush before it.
    auto image = DiskImage::Open(path, std::span(&kHd, 1), "hard disk C");
    std::vector<uint8_t> back(track);
    for (size_t t : {size_t{0}, tracks / 2, tracks - 1}) {
      SCOPED_TRACE(t);
      fill(t + flushed);
      ASSERT_TRUE(image->ReadSectors(t * kHd.sectors, back));
      EXPECT_EQ(back, bytes);
    }
  }
}

}  // namespace
}  // namespace machine
