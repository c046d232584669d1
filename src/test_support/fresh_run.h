// A run of the program of its own, without a machine, for tests of code that
// only keeps records: made per test (or per case), so no test clears what
// another left.
#pragma once

#include "console/program_run.h"

namespace fdu::test_support {

class FreshRun {
 public:
  FreshRun() : scope_(run_) {}

 private:
  ProgramRun run_;
  RunScope scope_;
};

}  // namespace fdu::test_support
