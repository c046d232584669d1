// The machine's one virtual clock and its event queue.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace machine {

// Nanoseconds of virtual time since power-on.
using Nanos = int64_t;

constexpr Nanos kMicro = 1'000;
constexpr Nanos kMilli = 1'000'000;
constexpr Nanos kSecond = 1'000'000'000;
constexpr Nanos kNever = INT64_MAX;

class Scheduler {
 public:
  using EventId = uint64_t;

  Nanos Now() const { return now_; }

  // Runs `action` once the clock reaches `at` (at once on the next step when
  // `at` has passed). Events due at the same moment run in the order scheduled.
  EventId ScheduleAt(Nanos at, std::function<void()> action);
  EventId ScheduleIn(Nanos delay, std::function<void()> action) {
    return ScheduleAt(now_ + delay, std::move(action));
  }
  void Cancel(EventId id);
  bool Pending(EventId id) const;

  // Time of the earliest pending event, kNever when there is none.
  Nanos NextEventTime() const;

  // Moves the clock to the earliest event if it is due no later than `limit`
  // and runs it; returns false (clock unchanged) when nothing is due by then.
  bool RunNextUntil(Nanos limit);

  // Sets the clock forward without running anything; `t` must not pass an
  // event that is still pending.
  void SetNow(Nanos t);

 private:
  struct Key {
    Nanos at;
    EventId id;
    friend bool operator<(const Key& a, const Key& b) {
      return a.at != b.at ? a.at < b.at : a.id < b.id;
    }
  };
  Nanos now_ = 0;
  EventId next_id_ = 1;
  std::map<Key, std::function<void()>> queue_;
  std::map<EventId, Nanos> when_;
};

}  // namespace machine
