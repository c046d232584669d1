// One hunt from the draw to the verdict: the faults hidden in the machine,
// the tests the technician runs meanwhile, the one answer, and what is kept
// of it (the record, the lines of a verdict screen). Frontend-independent:
// the headless runner and, later, the host menus drive it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hunt/catalogue.h"
#include "hunt/naming.h"
#include "hunt/test_tally.h"
#include "hunt/verdict.h"
#include "machine/profile/profile.h"

namespace hunt {

class HuntSession {
 public:
  // Draws `count` faults for `profile` with `seed` (DrawError when the
  // machine has too few parts).
  HuntSession(const machine::Profile& profile, uint64_t seed, int count);

  uint64_t seed() const { return seed_; }
  // The machine to run: the profile with the faults in.
  const machine::Profile& faulty_profile() const { return faulty_; }
  const std::vector<DrawnFault>& faults() const { return faults_; }
  // The parts and details an answer may name (the machine before its faults).
  const NamingModel& naming() const { return naming_; }

  // What the program's run log says, as it says it.
  void TestRan(std::string_view test, uint32_t errors, bool verdict);
  const TestTally& tests() const { return tests_; }

  // The answer, checked against naming(); the first one is taken and judged,
  // a second is refused. Times are those at the answer, in seconds.
  enum class Taken { kTaken, kAlreadyAnswered };
  Taken TakeAnswer(const Answer& answer, double virtual_seconds, double wall_seconds);
  bool answered() const { return verdict_.has_value(); }
  // After the answer:
  Verdict verdict() const { return *verdict_; }
  const Answer& answer() const { return answer_; }

  // The record as JSON (after the answer): seed, profile, faults, answer,
  // verdict, virtual_seconds, wall_seconds, tests.
  std::string RecordJson() const;
  // The text of a verdict screen, one line each, none wider than `width`:
  // a longer one goes on in the next, broken at a space.
  std::vector<std::string> VerdictLines(size_t width = 76) const;

 private:
  uint64_t seed_;
  std::string profile_name_;
  std::vector<DrawnFault> faults_;
  machine::Profile faulty_;
  NamingModel naming_;
  TestTally tests_;
  std::optional<Verdict> verdict_;
  Answer answer_;
  // The tests as they stood at the answer: what the record and the verdict
  // screen report, whatever is run after it.
  TestTally tests_at_answer_;
  double virtual_seconds_ = 0;
  double wall_seconds_ = 0;
};

}  // namespace hunt
