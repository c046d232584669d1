// A test fixture for the console's small pieces: a fresh stand-in machine
// and a fresh run of the program on it for each test, so nothing a test
// leaves behind reaches the next.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "console/program_run.h"
#include "test_support/fake_pc.h"

namespace fdu::test_support {

class ConsoleTest : public testing::Test {
 protected:
  ConsoleTest() { Reset(); }

  // A new stand-in machine and a new run on it, for tests that loop over a
  // table of cases.
  void Reset() {
    scope_.reset();
    run_.reset();
    pc_.Reset();
    run_ = std::make_unique<ProgramRun>(pc_);
    scope_ = std::make_unique<RunScope>(*run_);
  }

  FakePc pc_;

 private:
  std::unique_ptr<ProgramRun> run_;
  std::unique_ptr<RunScope> scope_;
};

}  // namespace fdu::test_support
