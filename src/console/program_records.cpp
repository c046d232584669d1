/*
 * Keeps track of the records in use: a RecordsScope installs its own and puts the earlier ones
 * back when it ends, so scopes may nest but must end in reverse order.
 */
#include "console/program_records.h"

#include <cassert>

namespace fdu {

namespace {
ProgramRecords* g_current_records = nullptr;
}

platform::Platform& ProgramRecords::pc() const {
  assert(pc_ != nullptr && "the records have no machine");
  return *pc_;
}

// Gives 0, 1, 2 and so on, one number per call.
size_t ProgramRecords::NextSlot() {
  static size_t next = 0;
  return next++;
}

RecordsScope::RecordsScope(ProgramRecords& records) : previous_(g_current_records) {
  g_current_records = &records;
}

RecordsScope::~RecordsScope() { g_current_records = previous_; }

ProgramRecords& CurrentRecords() {
  assert(g_current_records != nullptr && "no start of the program in progress");
  return *g_current_records;
}

}  // namespace fdu
