// What both forms of the report show, worked out once from the record: the
// equipment and configuration lines, and each run's screen lines.
#pragma once

#include <string>
#include <vector>

#include "report/machine_facts.h"
#include "report/run_record.h"

namespace report {

struct ReportFacts {
  std::vector<std::string> equipment;  // empty before the first POST ended
  SetupView setup;
  // Per test run, per screen it left: the lines read from it.
  std::vector<std::vector<std::vector<std::string>>> screen_lines;
};
ReportFacts WorkOut(const ReportData& data);

// "30.169 s", "4 min 03.2 s", "2 h 01 min 09 s".
std::string VirtualTime(double seconds);
// "FCh".
std::string HexByte(uint8_t value);
// A run's outcome in the report's words: "errors found", "PASSED", or "no
// verdict" (left before its question, or a test that never judges).
std::string Outcome(const TestRecord& test);

}  // namespace report
