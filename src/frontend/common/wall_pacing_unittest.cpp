#include "frontend/common/wall_pacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace frontend {
namespace {

using machine::kMilli;
using machine::kSecond;

// A wall clock that moves only when the test, or a sleep, moves it.
struct FakeWall {
  int64_t now = 100 * kSecond;
  std::vector<int64_t> sleeps;
  WallPacing Pacing(bool turbo) {
    return WallPacing([this] { return now; },
                      [this](int64_t ns) {
                        sleeps.push_back(ns);
                        now += ns;
                      },
                      turbo);
  }
};

TEST(WallPacingTest, ABusyProgramAheadOfTheWallClockIsSleptBackIntoStep) {
  struct Case {
    const char* what;
    int64_t wall_moved;           // wall time gone by meanwhile
    machine::Nanos virtual_step;  // virtual time the program consumed
    std::vector<int64_t> sleeps;
  };
  const Case cases[] = {
      {"in step", 10 * kMilli, 10 * kMilli, {}},
      {"within the slack", 8 * kMilli, 10 * kMilli, {}},
      {"ahead", 3 * kMilli, 10 * kMilli, {7 * kMilli}},
      {"behind: no catching up by sleeping", 50 * kMilli, 10 * kMilli, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeWall wall;
    WallPacing pacing = wall.Pacing(false);
    pacing.Start(kSecond);
    wall.now += c.wall_moved;
    pacing.AfterTimeStep(kSecond + c.virtual_step);
    EXPECT_EQ(wall.sleeps, c.sleeps);
  }
}

TEST(WallPacingTest, NothingIsPacedBeforeTheProgramRunsOrWhileTurboIsOn) {
  FakeWall wall;
  WallPacing pacing = wall.Pacing(true);
  pacing.AfterTimeStep(kSecond);  // the first POST runs as fast as it can
  pacing.Start(0);
  pacing.AfterTimeStep(kSecond);  // turbo: busy work unpaced
  EXPECT_TRUE(wall.sleeps.empty());
  // Turbo off at virtual 1 s: pacing goes on from there, not from 0.
  pacing.SetTurbo(false, kSecond);
  EXPECT_FALSE(pacing.turbo());
  pacing.AfterTimeStep(kSecond + 20 * kMilli);
  EXPECT_EQ(wall.sleeps, (std::vector<int64_t>{20 * kMilli}));
}

TEST(WallPacingTest, TheWallClockIsLookedAtOncePerMillisecondOfVirtualTime) {
  FakeWall wall;
  WallPacing pacing = wall.Pacing(false);
  pacing.Start(0);
  // Each step is 3 ms ahead of the wall; only steps a millisecond of
  // virtual time after the last look are looked at.
  pacing.AfterTimeStep(3 * kMilli);
  pacing.AfterTimeStep(3 * kMilli + kMilli / 2);
  pacing.AfterTimeStep(7 * kMilli);
  EXPECT_EQ(wall.sleeps, (std::vector<int64_t>{3 * kMilli, 4 * kMilli}));
}

TEST(WallPacingTest, AnInputWaitPutsTheClocksInStepAgain) {
  FakeWall wall;
  WallPacing pacing = wall.Pacing(false);
  pacing.Start(0);
  // The machine stood for a minute of wall time (a wait that ended early in
  // virtual time): what follows is paced from where it goes on.
  wall.now += 60 * kSecond;
  pacing.Resume(5 * kSecond);
  pacing.AfterTimeStep(5 * kSecond + 10 * kMilli);
  EXPECT_EQ(wall.sleeps, (std::vector<int64_t>{10 * kMilli}));
}

}  // namespace
}  // namespace frontend
