// Stand-in component tests for the system test's unit tests: each records
// what the sequencer asks of it and does what the test case tells it.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/busy_loops.h"
#include "console/pc.h"
#include "console/print.h"
#include "console/program_records.h"
#include "console/startup.h"
#include "console/startup_facts.h"
#include "platform/platform.h"
#include "program/program.h"
#include "systest/error_display.h"
#include "systest/test_contract.h"

namespace fdu::test_support {

struct FakeBehaviour {
  bool present = false;
  bool count_error = false;  // adds one to DisplayTestErrors per pass
  bool abort = false;        // asks to stop, as a test seeing Esc does
  int busy_slices = 0;       // counting-loop slices of 65,536 iterations
  bool idle_once = false;    // one input point, so that a script can look
  uint16_t hard_disk_errors = 0;
  bool list_always = false;
  // Counted lines its list operation prints: "            Line <n>".
  std::vector<uint16_t> list_counts;
};

struct FakeState {
  std::array<FakeBehaviour, kTestCount> behaviour;
  std::string log;
  bool continuous = false;  // the run starts in continuous mode
};

// The fakes of the run in progress: the test owns them, the run points at
// them.
struct FakeLink {
  FakeState* state = nullptr;
  void (*mark_test_entries)(bool, bool, bool) = nullptr;  // the system test's own hook
};

inline FakeState& Fakes() { return *CurrentRecords().Record<FakeLink>().state; }

template <int N>
void FakeReset() {
  Fakes().log += "reset" + std::to_string(N) + " ";
}

template <int N>
void FakeRun() {
  const FakeBehaviour& b = Fakes().behaviour[N];
  Fakes().log += "run" + std::to_string(N) + " ";
  SpinSlices(static_cast<uint32_t>(b.busy_slices));
  if (b.idle_once) Pc().cpu().Idle();
  if (b.count_error) ++ErrorCounters().DisplayTestErrors;
  if (b.hard_disk_errors != 0) ErrorCounters().HardDiskTestErrors = b.hard_disk_errors;
  if (b.abort) AbortRequested() = kAbort;
}

template <int N>
void FakeList() {
  const FakeBehaviour& b = Fakes().behaviour[N];
  Fakes().log += "list" + std::to_string(N) + " ";
  for (size_t i = 0; i < b.list_counts.size(); ++i) {
    BeginErrorLine(b.list_counts[i]);
    ContinueErrorLine("            Line " + std::to_string(i + 1) + "\r\n");
  }
}

template <int N>
void RegisterFake() {
  const FakeBehaviour& b = Fakes().behaviour[N];
  if (b.present) {
    RegisterComponentTest(static_cast<TestEntry>(N),
                          {FakeReset<N>, FakeRun<N>, FakeList<N>, b.list_always});
  }
}

template <int... N>
void RegisterFakes(std::integer_sequence<int, N...>) {
  (RegisterFake<N>(), ...);
}

inline void StartContinuous(bool lcd, bool row15, bool row12) {
  CurrentRecords().Record<FakeLink>().mark_test_entries(lcd, row15, row12);
  TestMode() = kContinuousTest;
}

// The program with `fakes` in the table over whatever is built.
inline std::function<void()> FakeTestProgram(FakeState& fakes) {
  return [&fakes] {
    FakeLink& link = CurrentRecords().Record<FakeLink>();
    link.state = &fakes;
    ComposeProgram();
    RegisterFakes(std::make_integer_sequence<int, kTestCount>{});
    if (fakes.continuous) {
      link.mark_test_entries = RegisteredStartupHooks().mark_test_entries;
      RegisteredStartupHooks().mark_test_entries = StartContinuous;
    }
    Startup();
  };
}

}  // namespace fdu::test_support
