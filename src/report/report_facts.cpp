/*
 * Works out once what both report forms print from the record, and words times, bytes and outcomes
 * alike for both.
 */
#include "report/report_facts.h"

#include <cstdio>

namespace report {

ReportFacts WorkOut(const ReportData& data) {
  ReportFacts facts;
  if (data.equipment) {
    facts.equipment = EquipmentLines(*data.equipment, data.profile);
    if (data.cmos) facts.setup = ReadSetupView(*data.cmos, *data.equipment, data.profile);
  }
  // Each test gets an entry, even an empty one, so that index i means the same run here and in
  // data.tests; ReportHtml relies on it.
  for (const TestRecord& test : data.tests) {
    std::vector<std::vector<std::string>> screens;
    for (const ScreenCopy& screen : test.screens) screens.push_back(ScreenLines(screen.View()));
    facts.screen_lines.push_back(std::move(screens));
  }
  return facts;
}

std::string VirtualTime(double seconds) {
  char text[48];
  if (seconds < 60) {
    std::snprintf(text, sizeof text, "%.3f s", seconds);
  } else if (seconds < 3600) {
    std::snprintf(text, sizeof text, "%d min %04.1f s", static_cast<int>(seconds / 60),
                  seconds - 60 * static_cast<int>(seconds / 60));
  } else {
    // For 7269 seconds: 7269 / 3600 is 2, 7269 / 60 % 60 is 1 and 7269 % 60 is 9.
    const long whole = static_cast<long>(seconds);
    std::snprintf(text, sizeof text, "%ld h %02ld min %02ld s", whole / 3600, whole / 60 % 60, whole % 60);
  }
  return text;
}

std::string HexByte(uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", value);
  return text;
}

std::string Outcome(const TestRecord& test) {
  // Errors come first: a run left without a verdict still reads as errors found.
  if (test.errors > 0) return "errors found";
  return test.verdict ? "PASSED" : "no verdict";
}

}  // namespace report
