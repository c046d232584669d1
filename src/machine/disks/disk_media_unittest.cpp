// A surface's tracks as the BIOS moves them: a run of sectors in one go,
// cut short where a defect or a missing ID stops the controller, and
// nothing of the sectors after that touched, in the image or in memory.
#include "machine/disks/disk_media.h"

#include <gtest/gtest.h>

#include <vector>

namespace machine {
namespace {

constexpr DiskGeometry kHd{615, 4, 17};
constexpr uint16_t kCylinder = 7;
constexpr uint8_t kHead = 2;

std::vector<uint8_t> Pattern(size_t sectors, uint8_t seed) {
  std::vector<uint8_t> bytes(sectors * kSectorSize);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(seed + i * 5 + i / 512);
  return bytes;
}

class DiskMediaTest : public ::testing::Test {
 protected:
  void Make(std::vector<SectorDefect> defects) {
    media_ = std::make_unique<DiskMedia>(DiskImage::Scratch(kHd), std::move(defects));
  }
  // The track's sectors as the image holds them.
  std::vector<uint8_t> Track() {
    std::vector<uint8_t> bytes(kHd.sectors * kSectorSize);
    EXPECT_TRUE(media_->image().ReadSectors(kHd.Index(kCylinder, kHead, 1), bytes));
    return bytes;
  }
  // Sectors first..last (1-based) of a track's bytes.
  static std::vector<uint8_t> Sectors(const std::vector<uint8_t>& track, int first, int last) {
    return {track.begin() + (first - 1) * kSectorSize, track.begin() + last * kSectorSize};
  }
  static SectorDefect At(uint8_t sector, SectorDefect::Kind kind) {
    SectorDefect d;
    d.cylinder = kCylinder;
    d.head = kHead;
    d.sector = sector;
    d.kind = kind;
    return d;
  }

  std::unique_ptr<DiskMedia> media_;
};

TEST_F(DiskMediaTest, TrackWriteStopsBeforeTheFirstSectorThatCannotTakeIt) {
  struct Case {
    const char* what;
    std::vector<SectorDefect> defects;
    std::vector<uint8_t> format;  // the track's IDs after a format; empty: as from the factory
    uint8_t first, count;
    DiskMedia::Result result;
    uint8_t done;
  };
  const SectorDefect unwritable_6 = At(6, SectorDefect::Kind::kUnwritable);
  const std::vector<uint8_t> without_9 = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17};
  const Case cases[] = {
      {"the whole track", {}, {}, 1, 17, DiskMedia::Result::kOk, 17},
      {"the middle of it", {}, {}, 4, 9, DiskMedia::Result::kOk, 9},
      {"a write fault in sector 6", {unwritable_6}, {}, 1, 17, DiskMedia::Result::kWriteFault, 5},
      {"starting on the write fault", {unwritable_6}, {}, 6, 4, DiskMedia::Result::kWriteFault, 0},
      {"an unreadable sector takes writes",
       {At(6, SectorDefect::Kind::kUnreadable)},
       {},
       1,
       17,
       DiskMedia::Result::kOk,
       17},
      {"no ID for sector 9", {}, without_9, 1, 17, DiskMedia::Result::kNoSector, 8},
      {"past the last sector", {}, {}, 15, 5, DiskMedia::Result::kNoSector, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.defects);
    if (!c.format.empty()) {
      ASSERT_EQ(media_->FormatTrack(kCylinder, kHead, c.format), DiskMedia::Result::kOk);
    }
    std::vector<uint8_t> want = Track();
    const std::vector<uint8_t> bytes = Pattern(c.count, 0x31);
    uint8_t done = 0xEE;
    EXPECT_EQ(media_->WriteTrack(kCylinder, kHead, c.first, c.count, bytes, &done), c.result);
    EXPECT_EQ(done, c.done);
    // The sectors written hold the new bytes; every other is as it was.
    std::copy(bytes.begin(), bytes.begin() + c.done * kSectorSize,
              want.begin() + (c.first - 1) * kSectorSize);
    EXPECT_EQ(Track(), want);
  }
}

TEST_F(DiskMediaTest, TrackReadLeavesWhatItDoesNotReachAsItWas) {
  SectorDefect weak = At(5, SectorDefect::Kind::kWeak);
  weak.failing_reads = 2;
  SectorDefect flipped = At(3, SectorDefect::Kind::kFlippedBits);
  flipped.flipped_bits = 0x81;
  Make({weak, flipped, At(12, SectorDefect::Kind::kUnreadable)});
  const std::vector<uint8_t> track = Pattern(17, 0x52);
  uint8_t done = 0;
  ASSERT_EQ(media_->WriteTrack(kCylinder, kHead, 1, 17, track, &done), DiskMedia::Result::kOk);

  struct Read {
    uint8_t first, count;
    DiskMedia::Result result;
    uint8_t done;
  };
  // The weak sector fails its first two reads; the third and later read.
  const Read reads[] = {
      {1, 17, DiskMedia::Result::kUnreadable, 4}, {1, 8, DiskMedia::Result::kUnreadable, 4},
      {1, 8, DiskMedia::Result::kOk, 8},          {1, 17, DiskMedia::Result::kUnreadable, 11},
      {13, 5, DiskMedia::Result::kOk, 5},         {14, 9, DiskMedia::Result::kNoSector, 4},
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(testing::Message() << "from " << int(r.first) << ", " << int(r.count));
    std::vector<uint8_t> out(r.count * kSectorSize, 0xA5);
    EXPECT_EQ(media_->ReadTrack(kCylinder, kHead, r.first, r.count, out, &done), r.result);
    EXPECT_EQ(done, r.done);
    std::vector<uint8_t> want(out.size(), 0xA5);
    std::copy(track.begin() + (r.first - 1) * kSectorSize,
              track.begin() + (r.first - 1 + r.done) * kSectorSize, want.begin());
    if (r.first <= 3 && r.first + r.done > 3) want[(3 - r.first) * kSectorSize] ^= 0x81;
    EXPECT_EQ(out, want);
  }
  // The flipped bits are in what is read, not in the image.
  EXPECT_EQ(Track(), track);
}

TEST_F(DiskMediaTest, FillWritesTheNamedSectorsInAnyOrderAndStopsAtAFault) {
  struct Case {
    const char* what;
    std::vector<SectorDefect> defects;
    std::vector<uint8_t> numbers;
    DiskMedia::Result result;
    std::vector<int> filled;
  };
  const Case cases[] = {
      {"interleaved, one left out, one twice",
       {},
       {1, 7, 13, 2, 8, 14, 3, 9, 15, 4, 10, 16, 5, 11, 17, 6, 7},
       DiskMedia::Result::kOk,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17}},
      {"a write fault ends it where the table reaches it",
       {At(8, SectorDefect::Kind::kUnwritable)},
       {1, 7, 13, 2, 8, 14, 3},
       DiskMedia::Result::kWriteFault,
       {1, 2, 7, 13}},
      {"none", {}, {}, DiskMedia::Result::kOk, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.defects);
    const std::vector<uint8_t> track = Pattern(17, 0x17);
    uint8_t done = 0;
    ASSERT_EQ(media_->WriteTrack(kCylinder, kHead, 1, 17, track, &done),
              c.defects.empty() ? DiskMedia::Result::kOk : DiskMedia::Result::kWriteFault);
    EXPECT_EQ(media_->FillSectors(kCylinder, kHead, c.numbers, 0xF6), c.result);
    const std::vector<uint8_t> after = Track();
    for (int s = 1; s <= 17; ++s) {
      SCOPED_TRACE(s);
      const bool filled = std::find(c.filled.begin(), c.filled.end(), s) != c.filled.end();
      // Sectors the first write did not reach are as the image had them (blank).
      const bool first_written = c.defects.empty() || s < 8;
      const std::vector<uint8_t> old =
          first_written ? Sectors(track, s, s) : std::vector<uint8_t>(kSectorSize, 0);
      EXPECT_EQ(Sectors(after, s, s), filled ? std::vector<uint8_t>(kSectorSize, 0xF6) : old);
    }
  }
}

}  // namespace
}  // namespace machine
