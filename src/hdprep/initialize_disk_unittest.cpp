// The format pass of an initialization on a stand-in disk that records
// every call: the track order, the split of the heads, the retry, and the
// tracks found bad.
#include "hdprep/initialize_disk.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "hdprep/prep_buffers.h"
#include "test_support/console_fixture.h"

namespace fdu::hdprep {
namespace {

using Call = test_support::FakeDisk::Call;
using Track = std::pair<uint16_t, uint8_t>;

class FormatPassTest : public test_support::ConsoleTest {
 protected:
  // A drive of `cylinders` × `heads` × 17; the tracks in `bad` fail every
  // format, those in `once` their first.
  void Drive(uint16_t cylinders, uint8_t heads, std::set<Track> bad, std::set<Track> once = {}) {
    pc_.disk_.parameters_ = [=](uint8_t) {
      platform::DriveParameters p;
      const uint16_t last = static_cast<uint16_t>(cylinders - 1);
      p.last = {static_cast<uint8_t>(last & 0xFF), static_cast<uint8_t>(((last >> 2) & 0xC0) | 17),
                static_cast<uint8_t>(heads - 1)};
      p.dl = 1;
      return p;
    };
    pc_.disk_.answer_ = [bad, once, tried = std::set<Track>()](const Call& c) mutable {
      if (c.function != 0x05) return test_support::FakeDisk::kDone;
      const Track t{c.cylinder(), c.at.dh};
      const bool first = tried.insert(t).second;
      if (bad.contains(t) || (once.contains(t) && first)) {
        return platform::DiskResult{true, 0xCC, 0};
      }
      return test_support::FakeDisk::kDone;
    };
  }
  std::vector<Track> Formatted() const {
    std::vector<Track> out;
    for (const Call& c : pc_.disk_.CallsOf(0x05)) out.push_back({c.cylinder(), c.at.dh});
    return out;
  }
};

// With three cylinders of two heads, the head must change faster than the cylinder, and each call
// starts at sector 1.
TEST_F(FormatPassTest, FormatsEveryTrackCylinderByCylinderWithTheInterleaveTable) {
  Drive(3, 2, {});
  FormatOutcome outcome = FormatEveryTrack(0x80, 3);
  ASSERT_TRUE(outcome.bad_tracks);
  EXPECT_TRUE(outcome.bad_tracks->empty());
  EXPECT_EQ(Formatted(), (std::vector<Track>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
  for (const Call& c : pc_.disk_.CallsOf(0x05)) {
    EXPECT_EQ(c.drive, 0x80);
    EXPECT_EQ(c.sectors, 1);
    EXPECT_EQ(c.at.cl & 0x3F, 1);
  }
  // The table the BIOS was given: flag 00h and the sector of each slot, FFh after.
  const SectorBytes table = LoadSector(PlacePrepBuffers().FormatBuffer);
  // Factor 3 puts sectors 1 to 6 in slots 0, 3, 6, 9, 12 and 15; the next step, 18 mod 17, puts
  // sector 7 in slot 1.
  const uint8_t order[] = {1, 7, 13, 2, 8, 14, 3, 9, 15, 4, 10, 16, 5, 11, 17, 6, 12};
  for (size_t slot = 0; slot < 17; ++slot) {
    EXPECT_EQ(table[slot * 2], 0x00);
    EXPECT_EQ(table[slot * 2 + 1], order[slot]);
  }
  EXPECT_TRUE(std::all_of(table.begin() + 34, table.end(), [](uint8_t b) { return b == 0xFF; }));
}

// Ten bits number 1024 cylinders at most; the last, 1023, needs both top bits of CL, which with
// sector 1 makes C1h.
TEST_F(FormatPassTest, HighCylindersGoInTheTopBitsOfCl) {
  Drive(1024, 1, {});
  ASSERT_TRUE(FormatEveryTrack(0x81, 1).bad_tracks);
  const std::vector<Call> formats = pc_.disk_.CallsOf(0x05);
  ASSERT_EQ(formats.size(), 1024u);
  EXPECT_EQ(formats.back().at.ch, 0xFF);
  EXPECT_EQ(formats.back().at.cl, 0xC1);
  EXPECT_EQ(formats.back().drive, 0x81);
}

// The list follows the order of discovery: head 2 fails in the first pass, head 9 in the second.
TEST_F(FormatPassTest, NineOrMoreHeadsFormatHeads0To7ThenRecalibrateThenTheRest) {
  Drive(2, 10, {{1, 9}, {1, 2}});
  FormatOutcome outcome = FormatEveryTrack(0x80, 3);
  ASSERT_TRUE(outcome.bad_tracks);
  EXPECT_EQ(*outcome.bad_tracks, (BadTrackList{{1, 2}, {1, 9}}));
  std::vector<Track> expected;
  for (uint16_t c = 0; c < 2; ++c) {
    for (uint8_t h = 0; h < 8; ++h) {
      expected.push_back({c, h});
      if (c == 1 && h == 2) expected.push_back({c, h});  // the retry
    }
  }
  for (uint16_t c = 0; c < 2; ++c) {
    for (uint8_t h = 8; h < 10; ++h) {
      expected.push_back({c, h});
      if (c == 1 && h == 9) expected.push_back({c, h});
    }
  }
  EXPECT_EQ(Formatted(), expected);
  // A recalibrate before each retry and one between the passes, after the
  // last track of the first pass.
  size_t recalibrate_at = 0;
  // The three are the retry of {1, 2}, the change of pass and the retry of {1, 9}, so the second
  // is the one between the passes.
  int recalibrates = 0;
  for (size_t i = 0; i < pc_.disk_.calls_.size(); ++i) {
    if (pc_.disk_.calls_[i].function != 0x11) continue;
    ++recalibrates;
    if (recalibrates == 2) recalibrate_at = i;
  }
  EXPECT_EQ(recalibrates, 3);
  const Call& before = pc_.disk_.calls_[recalibrate_at - 1];
  EXPECT_EQ(Track(before.cylinder(), before.at.dh), Track(1, 7));
}

// Heads 0 to 7 fit the first pass, so no recalibrate is due and 2 cylinders of 8 heads make 16
// formats.
TEST_F(FormatPassTest, EightHeadsAreOnePass) {
  Drive(2, 8, {});
  ASSERT_TRUE(FormatEveryTrack(0x80, 3).bad_tracks);
  EXPECT_EQ(Formatted().size(), 16u);
  EXPECT_TRUE(pc_.disk_.CallsOf(0x11).empty());
}

// Each of the two first failures costs a recalibrate, but only the track whose retry fails as well
// is listed.
TEST_F(FormatPassTest, ATrackThatFormatsOnItsRetryIsNotBad) {
  Drive(30, 4, {{12, 1}}, {{20, 3}});
  FormatOutcome outcome = FormatEveryTrack(0x80, 3);
  ASSERT_TRUE(outcome.bad_tracks);
  EXPECT_EQ(*outcome.bad_tracks, (BadTrackList{{12, 1}}));
  EXPECT_EQ(pc_.disk_.CallsOf(0x11).size(), 2u);
}

// Cylinder 0 gets its retry like any other; the second failure returns before head 2 is tried.
TEST_F(FormatPassTest, CylinderZeroFailingEndsThePassAtOnce) {
  Drive(30, 4, {{0, 1}});
  FormatOutcome outcome = FormatEveryTrack(0x80, 3);
  EXPECT_FALSE(outcome.bad_tracks);
  EXPECT_FALSE(outcome.too_many);
  EXPECT_EQ(Formatted(), (std::vector<Track>{{0, 0}, {0, 1}, {0, 1}}));
}

TEST_F(FormatPassTest, An84thBadTrackEndsThePass) {
  std::set<Track> bad;
  // Cylinders 100 to 182 fill the 83 places of the list, so 183 is the one too many.
  for (uint16_t c = 100; c < 200; ++c) bad.insert({c, 0});
  Drive(300, 4, bad);
  FormatOutcome outcome = FormatEveryTrack(0x80, 3);
  EXPECT_FALSE(outcome.bad_tracks);
  EXPECT_TRUE(outcome.too_many);
  EXPECT_EQ(Formatted().back(), Track(183, 0));
}

TEST_F(FormatPassTest, NoDriveParametersFormatNothing) {
  pc_.disk_.answer_ = [](const Call&) { return test_support::FakeDisk::kDone; };
  FormatOutcome outcome = FormatEveryTrack(0x80, 3);
  EXPECT_FALSE(outcome.bad_tracks);
  EXPECT_TRUE(Formatted().empty());
}

}  // namespace
}  // namespace fdu::hdprep
