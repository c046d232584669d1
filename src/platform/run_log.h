// The program's own account of the tests it ran, for whoever looks on from
// outside the machine (the person at the host, a service record). The
// program writes it and never reads anything back: what it is told here
// changes nothing it does, and no device sees it.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// One run of a test as its result screen closed: the errors it counted, and
// whether it came to a verdict at all (a test the user left before its
// question, or one that never judges, such as the display test, did not).
struct TestRun {
  std::string_view test;  // the test as its menu names it ("Keyboard Test")
  uint32_t errors = 0;
  bool verdict = true;
};

class RunLog {
 public:
  virtual ~RunLog() = default;
  virtual void TestRan(const TestRun& run) = 0;
};

}  // namespace platform
