// A set of the program's records of its own, without a machine, for tests of
// code that only keeps records: made per test (or per case), so no test
// clears what another left.
#pragma once

#include "console/program_records.h"

namespace fdu::test_support {

class FreshRecords {
 public:
  FreshRecords() : scope_(records_) {}

 private:
  ProgramRecords records_;
  RecordsScope scope_;
};

}  // namespace fdu::test_support
