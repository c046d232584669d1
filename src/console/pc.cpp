/*
 * Finds the machine through the current records, which must exist first.
 */
#include "console/pc.h"

#include "console/program_records.h"

namespace fdu {

platform::Platform& Pc() { return CurrentRecords().pc(); }

}  // namespace fdu
