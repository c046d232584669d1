#include "machine/core/work_watch.h"

#include <gtest/gtest.h>

namespace machine {
namespace {

using Kind = MachineWork::Kind;

TEST(WorkWatchTest, WorkIsShownOnceItHasGoneOnForASecondAndWhileItsLastCallIsRecent) {
  WorkWatch watch;
  EXPECT_EQ(watch.View(0).kind, Kind::kNone);
  // A read pass over drive C: a call every 50 ms.
  Nanos t = 10 * kSecond;
  for (int track = 0; track < 40; ++track, t += 50 * kMilli) {
    watch.NoteDisk(Kind::kDisk, 0x80, static_cast<uint16_t>(track), static_cast<uint8_t>(track % 4),
                   614, t);
    const MachineWork seen = watch.View(t);
    // Not at once: a short operation is no long work.
    EXPECT_EQ(seen.kind, t - 10 * kSecond > kSecond ? Kind::kDisk : Kind::kNone) << track;
  }
  t -= 50 * kMilli;
  const MachineWork seen = watch.View(t + 100 * kMilli);
  EXPECT_EQ(seen.kind, Kind::kDisk);
  EXPECT_EQ(seen.drive, 0x80);
  EXPECT_EQ(seen.cylinder, 39);
  EXPECT_EQ(seen.head, 3);
  EXPECT_EQ(seen.cylinders, 614);
  EXPECT_EQ(seen.elapsed, 39 * 50 * kMilli + 100 * kMilli);
  // Half a second after the last call the work is over.
  EXPECT_EQ(watch.View(t + WorkWatch::kFresh).kind, Kind::kDisk);
  EXPECT_EQ(watch.View(t + WorkWatch::kFresh + 1).kind, Kind::kNone);
}

TEST(WorkWatchTest, OtherWorkAPauseOrAnInputPointStartsTheTimeAnew) {
  // After two seconds of reads on C, the next call, looked at 100 ms later:
  // the same work has gone on for over two seconds, new work for 100 ms.
  struct Case {
    const char* what;
    void (*next)(WorkWatch&, Nanos);
    bool goes_on;
  } cases[] = {
      {"the same drive", [](WorkWatch& w, Nanos t) { w.NoteDisk(Kind::kDisk, 0x80, 5, 0, 614, t); },
       true},
      {"another drive", [](WorkWatch& w, Nanos t) { w.NoteDisk(Kind::kDisk, 0x81, 5, 0, 614, t); },
       false},
      {"formatting", [](WorkWatch& w, Nanos t) { w.NoteDisk(Kind::kFormat, 0x80, 5, 0, 614, t); },
       false},
      {"memory", [](WorkWatch& w, Nanos t) { w.NoteExtendedMemory(0x120000, t); }, false},
  };
  for (const Case& c : cases) {
    WorkWatch watch;
    for (Nanos t = 0; t <= 2 * kSecond; t += 100 * kMilli)
      watch.NoteDisk(Kind::kDisk, 0x80, 4, 1, 614, t);
    c.next(watch, 2 * kSecond + 100 * kMilli);
    EXPECT_EQ(watch.View(2 * kSecond + 200 * kMilli).kind != Kind::kNone, c.goes_on) << c.what;
  }
  {
    // A call after a pause longer than the freshness is new work too.
    WorkWatch watch;
    for (Nanos t = 0; t <= 2 * kSecond; t += 100 * kMilli)
      watch.NoteDisk(Kind::kDisk, 0x80, 4, 1, 614, t);
    const Nanos later = 2 * kSecond + WorkWatch::kFresh + kMilli;
    watch.NoteDisk(Kind::kDisk, 0x80, 5, 0, 614, later);
    EXPECT_EQ(watch.View(later + 100 * kMilli).kind, Kind::kNone);
    watch.NoteDisk(Kind::kDisk, 0x80, 6, 0, 614, later + 400 * kMilli);
    watch.NoteDisk(Kind::kDisk, 0x80, 7, 0, 614, later + 800 * kMilli);
    watch.NoteDisk(Kind::kDisk, 0x80, 8, 0, 614, later + 1200 * kMilli);
    EXPECT_EQ(watch.View(later + 1200 * kMilli).elapsed, 1200 * kMilli);
  }
  WorkWatch watch;
  for (Nanos t = 0; t <= 2 * kSecond; t += 100 * kMilli) watch.NoteExtendedMemory(0x1A0000, t);
  EXPECT_EQ(watch.View(2 * kSecond).kind, Kind::kMemory);
  EXPECT_EQ(watch.View(2 * kSecond).bank, 0x1A);
  watch.Idle();
  EXPECT_EQ(watch.View(2 * kSecond).kind, Kind::kNone);
}

}  // namespace
}  // namespace machine
