// For the hosts' unit tests: input that arrives at set moments of a wall
// clock that moves only when the host waits, so a test of drawing rates
// and timeouts runs in no time and the same way every time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

namespace frontend {

template <typename Input>
class TimedArrivals {
 public:
  struct Arrival {
    int64_t at;
    std::vector<Input> items;
  };

  // A wait moves the clock on to the next arrival, or by `timeout` (none
  // when negative) if that comes first; one that could only wait for ever
  // fails the test rather than hanging it.
  void WaitUntilArrival(int64_t timeout) {
    const int64_t next = arrivals.empty() ? INT64_MAX : arrivals.front().at;
    if (next <= wall) return;
    if (timeout < 0) {
      if (arrivals.empty()) throw std::runtime_error("would wait for ever");
      wall = next;
    } else {
      wall = std::min(next, wall + timeout);
    }
  }
  // Everything that has arrived by now, in order.
  std::vector<Input> TakeArrived() {
    std::vector<Input> items;
    while (!arrivals.empty() && arrivals.front().at <= wall) {
      items.insert(items.end(), arrivals.front().items.begin(), arrivals.front().items.end());
      arrivals.pop_front();
    }
    return items;
  }

  int64_t wall = 5'000'000'000;  // wall time has nothing to do with virtual time
  std::deque<Arrival> arrivals;
};

}  // namespace frontend
