// Keeps the machine's virtual time in step with the wall clock for the
// interactive hosts (terminal and window): a busy program is held back by
// sleeping when it runs ahead, an idle wait costs nothing and re-anchors
// the two clocks, and turbo lets busy work run unpaced. Headless runs use
// none of it: their time is virtual only.
#pragma once

#include <cstdint>
#include <functional>

#include "machine/core/scheduler.h"

namespace frontend {

class WallPacing {
 public:
  // Steady wall clock in nanoseconds, and a sleep of so many nanoseconds:
  // the host's own, or a test's.
  using WallClock = std::function<int64_t()>;
  using Sleep = std::function<void(int64_t)>;

  // Virtual time is let run ahead of the wall clock by this much before the
  // host sleeps, and the wall clock is looked at no more often than once
  // per this much virtual time.
  static constexpr machine::Nanos kSlack = 2 * machine::kMilli;
  static constexpr machine::Nanos kCheckEvery = machine::kMilli;

  WallPacing(WallClock wall, Sleep sleep, bool turbo)
      : wall_(std::move(wall)), sleep_(std::move(sleep)), turbo_(turbo) {}

  // After a stretch of virtual time the machine consumed: sleeps while
  // virtual time is ahead of the wall clock. Nothing before the first
  // Start(): the first power-on's self test runs as fast as it can.
  void AfterTimeStep(machine::Nanos now);
  // The program runs: from the first call on, virtual time `now` stands for
  // the wall clock's now. Later calls change nothing.
  void Start(machine::Nanos now);
  // An input wait ended at virtual time `now`, or the machine stood still
  // (a paused terminal): the two clocks are in step again from here, so
  // the time the machine stood is not caught up unpaced.
  void Resume(machine::Nanos now);

  bool turbo() const { return turbo_; }
  // Turbo switched at virtual time `now`: busy work runs unpaced while on;
  // pacing goes on from here when it is switched off.
  void SetTurbo(bool on, machine::Nanos now);

 private:
  WallClock wall_;
  Sleep sleep_;
  bool turbo_;
  bool started_ = false;
  int64_t wall_origin_ = 0;  // the wall clock at virtual time 0
  machine::Nanos last_check_ = 0;
};

}  // namespace frontend
