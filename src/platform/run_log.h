// The program's own account of the tests it ran, for whoever looks on from
// outside the machine (the person at the host, a service record). The
// program writes it and never reads anything back: what it is told here
// changes nothing it does, and no device sees it. It says nothing the
// program does not show on its screens: the texts are the screens' own.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Lines of one of the program's screens that belong to a run, as that
// screen shows them: the error display's lines of the test, the disk test's
// error counts and error history, the bad track list an initialization
// saved. The lines are valid for the call only.
struct RunPage {
  std::string_view title;  // the screen as it is titled ("Error History File")
  std::span<const std::string> lines;
};

// One run of a test as its result screen closed: the errors it counted, and
// whether it came to a verdict at all (a test the user left before its
// question, or one that never judges, such as the display test, did not).
struct TestRun {
  std::string_view test;  // the test as its menu names it ("Keyboard Test")
  uint32_t errors = 0;
  bool verdict = true;
  // How it was run, in the words of the menu that set it ("Single Test",
  // "Continuous test mode is selected."); empty where no menu says.
  std::string_view mode;
  std::span<const RunPage> pages;
};

class RunLog {
 public:
  virtual ~RunLog() = default;
  virtual void TestRan(const TestRun& run) = 0;
  // The screen now shows what the running test found, and will show
  // something else before the test ends (its log before its history
  // table): whoever looks on may keep it as one of the run's result screens.
  virtual void ResultsShown() = 0;
};

}  // namespace platform
