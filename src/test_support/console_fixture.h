// A test fixture for the console's small pieces: a fresh stand-in machine
// and fresh records of the program on it for each test, so nothing a test
// leaves behind reaches the next.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "console/program_records.h"
#include "test_support/fake_pc.h"

namespace fdu::test_support {

class ConsoleTest : public testing::Test {
 protected:
  ConsoleTest() { Reset(); }

  // A new stand-in machine and new records on it, for tests that loop over a
  // table of cases.
  void Reset() {
    scope_.reset();
    records_.reset();
    pc_.Reset();
    records_ = std::make_unique<ProgramRecords>(pc_);
    scope_ = std::make_unique<RecordsScope>(*records_);
  }

  FakePc pc_;

 private:
  std::unique_ptr<ProgramRecords> records_;
  std::unique_ptr<RecordsScope> scope_;
};

}  // namespace fdu::test_support
