// The disk test's engine and stores on a stand-in machine whose hard disk C
// records every call: the order of the tracks (normal, random, odd/even),
// the counters' wrap and the history ring.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "disktest/disk_data_area.h"
#include "disktest/disk_engine.h"
#include "disktest/disk_errors.h"
#include "disktest/disk_test_settings.h"
#include "test_support/console_fixture.h"

namespace fdu {
namespace {

constexpr uint8_t kRead = 0x02, kWrite = 0x03;

class DiskEngineTest : public test_support::ConsoleTest {
 protected:
  DiskEngineTest() { Fresh(); }
  // A new run with drive C under test over `tracks` 0..last, heads 0..last.
  void Fresh(uint16_t last_track = 79, uint16_t last_head = 0) {
    Reset();
    PlaceDataArea();  // as the test's entry does
    pc_.disk_.answer_ = [](const test_support::FakeDisk::Call&) { return test_support::FakeDisk::kDone; };
    DiskTestSettings& s = DiskSettings();
    s.DriveList[0] = kDriveC;
    s.DriveCount = 1;
    s.CurrentDrive = kDriveC;
    s.HardDiskRange = {0, last_track, 1, 17, 0, last_head, 0, 1, 0};
  }
  // Cylinder and head of every call of `function`, in order.
  std::vector<std::pair<uint16_t, uint8_t>> Places(uint8_t function) const {
    std::vector<std::pair<uint16_t, uint8_t>> out;
    for (const auto& call : pc_.disk_.CallsOf(function)) out.emplace_back(call.cylinder(), call.at.dh);
    return out;
  }
  std::vector<uint16_t> Tracks(uint8_t function) const {
    std::vector<uint16_t> out;
    for (const auto& place : Places(function)) out.push_back(place.first);
    return out;
  }
  uint32_t Count(uint8_t operation, DiskEvent event) const {
    return DiskErrorCounts()[kDriveC][event][operation - 1];
  }
};

std::vector<uint16_t> Counting(int from, int to, int step) {
  std::vector<uint16_t> out;
  for (int t = from; step > 0 ? t <= to : t >= to; t += step) out.push_back(static_cast<uint16_t>(t));
  return out;
}

std::vector<uint16_t> Joined(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(DiskEngineTest, OddEvenPassesCoverEachParityOnTheWayUpAndTheOtherOnTheWayDown) {
  // The O command: a write pass, then a read pass, both in odd/even order.
  RunOperation(kOpWrite, {.random = false, .odd_even = true});
  RunOperation(kOpRead, {.random = false, .odd_even = true});
  EXPECT_EQ(Tracks(kWrite), Joined(Counting(0, 78, 2), Counting(79, 1, -2)));
  EXPECT_EQ(Tracks(kRead), Joined(Counting(1, 79, 2), Counting(78, 0, -2)));
  // Each pass counts once for the drive.
  EXPECT_EQ(Count(kOpWrite, kEventOperation), 1u);
  EXPECT_EQ(Count(kOpRead, kEventOperation), 1u);
  // The direction the passes leave is up again: a second O does the same.
  pc_.disk_.calls_.clear();
  RunOperation(kOpWrite, {.random = false, .odd_even = true});
  EXPECT_EQ(Tracks(kWrite), Joined(Counting(0, 78, 2), Counting(79, 1, -2)));
}

TEST_F(DiskEngineTest, NormalOrderGoesThroughEveryHeadOfATrackBeforeTheNextTrack) {
  Fresh(2, 1);
  RunOperation(kOpRead, {});
  EXPECT_EQ(Places(kRead), (std::vector<std::pair<uint16_t, uint8_t>>{
                               {0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
  EXPECT_EQ(Count(kOpRead, kEventOperation), 1u);
}

TEST_F(DiskEngineTest, RandomOrderAlternatesTheHalvesAndCoversEveryTrackOnce) {
  RunOperation(kOpRead, {.random = true, .odd_even = false});
  const std::vector<uint16_t> tracks = Tracks(kRead);
  ASSERT_EQ(tracks.size(), 80u);
  // Lower half counting up from 1, upper half counting down from 78,
  // changing halves at every track step.
  EXPECT_EQ(std::vector<uint16_t>(tracks.begin(), tracks.begin() + 6),
            (std::vector<uint16_t>{1, 78, 2, 77, 3, 76}));
  // Past the middle (39) the low pointer starts again at the first track,
  // the high one reaching the middle at the last.
  EXPECT_EQ(std::vector<uint16_t>(tracks.end() - 4, tracks.end()),
            (std::vector<uint16_t>{39, 40, 0, 79}));
  EXPECT_EQ(std::set<uint16_t>(tracks.begin(), tracks.end()).size(), 80u);
  for (const auto& place : Places(kRead)) EXPECT_EQ(place.second, 0);
}

TEST_F(DiskEngineTest, RandomOrderStaysInsideARangeOfOneTrackAndOneHead) {
  // One track, one head: the high pointers start at the middle; going on
  // below it would reach track 65535 and head FFh.
  for (uint16_t track : std::to_array<uint16_t>({0, 7})) {
    SCOPED_TRACE(track);
    Fresh(0, 0);
    DiskSettings().HardDiskRange.FirstTrack = track;
    DiskSettings().HardDiskRange.LastTrack = track;
    RunOperation(kOpRead, {.random = true, .odd_even = false});
    RunOperation(kOpRead, {.random = true, .odd_even = false});
    const auto places = Places(kRead);
    ASSERT_EQ(places.size(), 2u);
    for (const auto& place : places) {
      EXPECT_EQ(place.first, track);
      EXPECT_EQ(place.second, 0);
    }
  }
}

TEST_F(DiskEngineTest, RandomRunsRecordTheirErrorsWithTheRandomMark) {
  Fresh(3, 0);
  pc_.disk_.answer_ = [](const test_support::FakeDisk::Call& call) {
    return call.function == kRead ? platform::DiskResult{true, 0x10, 0} : test_support::FakeDisk::kDone;
  };
  RunOperation(kOpRead, {.random = true, .odd_even = false});
  const DiskErrorHistoryRing& ring = DiskErrorHistory();
  EXPECT_EQ(ring.Records[9], 'R');
  EXPECT_EQ(ring.Records[11], kHardError);
  EXPECT_EQ(ring.Records[12], 0x10);
  // Five attempts on each of the four tracks, each failure a retry.
  EXPECT_EQ(Count(kOpRead, kEventRetry), 20u);
  EXPECT_EQ(Count(kOpRead, kEventHard), 4u);
}

TEST_F(DiskEngineTest, EveryWriteSendsTheWholeTrackOfItsPattern) {
  // The stand-in's memory is not plain RAM to the host, so the buffer is
  // filled a word at a time through the memory calls: the same words as
  // the real machine's image gets.
  struct Case {
    DataPatternKind pattern;
    uint16_t fixed;
  };
  for (const Case& c :
       {Case{DataPatternKind::kPosition, 0}, Case{DataPatternKind::kFixedWord, 0xA5C3}}) {
    SCOPED_TRACE(c.fixed);
    Fresh(2, 1);
    DiskSettings().DataPattern = c.pattern;
    DiskSettings().FixDataWord = c.fixed;
    size_t checked = 0;
    constexpr platform::DiskResult kDone{false, 0x00, 0};
    pc_.disk_.answer_ = [&](const auto& call) {
      if (call.function != kWrite) return kDone;
      EXPECT_EQ(call.sectors, 17);
      const platform::FarPtr at = DataArea().WriteBuffer;
      for (uint16_t k = 0; k < 17 * 256; ++k) {
        const uint16_t want = c.pattern == DataPatternKind::kFixedWord
                                  ? c.fixed
                                  : static_cast<uint16_t>(call.cylinder() + 1 + call.at.dh + k);
        const uint16_t got =
            pc_.memory_.ReadWord({at.segment, static_cast<uint16_t>(at.offset + 2 * k)});
        if (got != want) {
          ADD_FAILURE() << "track " << call.cylinder() << " head " << int(call.at.dh) << " word "
                        << k;
          break;
        }
      }
      ++checked;
      return kDone;
    };
    RunOperation(kOpWrite, {});
    EXPECT_EQ(checked, 6u);
  }
}

TEST_F(DiskEngineTest, CountersWrapFromTheirLimitToZero) {
  DiskErrorCounts()[kDriveC][kEventRetry][kOpSeek - 1] = 16'777'215;
  CountEvent(kDriveC, kOpSeek, kEventRetry);
  EXPECT_EQ(Count(kOpSeek, kEventRetry), 0u);
  CountEvent(kDriveC, kOpSeek, kEventRetry);
  EXPECT_EQ(Count(kOpSeek, kEventRetry), 1u);
  // Operation codes other than 1 to 4 count nothing.
  const DiskErrorCountTable before = DiskErrorCounts();
  CountEvent(kDriveC, 0, kEventOperation);
  CountEvent(kDriveC, kOpCombination, kEventOperation);
  EXPECT_EQ(DiskErrorCounts(), before);
}

TEST_F(DiskEngineTest, TheHistoryRingWrapsAfterOneHundredRecords) {
  DiskRange& range = DiskSettings().HardDiskRange;
  for (uint16_t n = 1; n <= 101; ++n) {
    range.Track = n;  // each record says which it was
    History().Operation = kOpRead;
    RecordHistory(kSoftError);
  }
  const DiskErrorHistoryRing& ring = DiskErrorHistory();
  auto sequence = [&](size_t record) {
    return ring.Records[record * kHistoryRecordSize] |
           ring.Records[record * kHistoryRecordSize + 1] << 8;
  };
  auto track = [&](size_t record) {
    return ring.Records[record * kHistoryRecordSize + 4] |
           ring.Records[record * kHistoryRecordSize + 5] << 8;
  };
  // The 101st record is written over the first; the others stay.
  EXPECT_EQ(sequence(0), 101);
  EXPECT_EQ(track(0), 101);
  EXPECT_EQ(sequence(1), 2);
  EXPECT_EQ(sequence(99), 100);
  EXPECT_EQ(track(99), 100);
  EXPECT_EQ(ring.WritePosition, 1u);
  // A clear empties every record and starts the numbers again.
  ClearErrorHistory();
  EXPECT_EQ(DiskErrorHistory().Sequence, 0);
  for (uint8_t b : DiskErrorHistory().Records) ASSERT_EQ(b, kEmptyRecord);
  RecordHistory(kHardError);
  EXPECT_EQ(sequence(0), 1);
}

}  // namespace
}  // namespace fdu
