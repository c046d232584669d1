/*
 * Keeps the test selection, the test mode, the stop request and the error counts in one record of
 * the current run, and the table of component tests in another. The accessors hand out references
 * into those records, so what one caller writes is what the next one reads. PollEscape joins the
 * stop request with the keys waiting at the console.
 */
#include "systest/test_contract.h"

#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/program_records.h"

namespace fdu {

namespace {

struct ContractState {
  TestSelectionBytes selection{};
  uint8_t mode = kSingleTest;
  uint8_t abort = kNoAbort;
  TestErrorCounters counters;
};

ContractState& State() { return CurrentRecords().Record<ContractState>(); }

}  // namespace

TestSelectionBytes& TestSelection() { return State().selection; }
uint8_t& TestMode() { return State().mode; }
uint8_t& AbortRequested() { return State().abort; }
TestErrorCounters& ErrorCounters() { return State().counters; }

// The range check comes first, so an entry past the tests, such as a test-mode field, is off
// instead of an index outside the array.
bool TestIsOn(uint8_t entry) { return entry < kTestCount && TestSelection()[entry] == kTestOn; }

bool AllCountersZero(bool except_equipment) {
  const TestErrorCounters& c = ErrorCounters();
  // The counts are ORed because a 16-bit sum could wrap: 0xFFFF and 1 add up to 0, while their OR
  // stays nonzero.
  const uint16_t others = c.DisplayTestErrors | c.KeyboardTestErrors | c.ClockTestErrors |
                          c.SerialCardErrors | c.Com1Errors | c.Com2Errors | c.MultiportErrors |
                          c.ParallelCardErrors | c.Lpt1Errors | c.Lpt2Errors |
                          c.ExpansionMemoryErrors | c.CoprocessorErrors | c.SpeedSwitchErrors |
                          c.HardDiskTestErrors | c.PushbuttonErrors | c.LcdErrors;
  return others == 0 && (except_equipment || c.EquipmentErrors == 0);
}

bool PollEscape() {
  platform::Dos& dos = Pc().dos();
  for (;;) {
    uint8_t character = 0;
    // Nothing waiting, or the lead byte of an extended key (whose scan code
    // is left for whoever reads next), ends the reading.
    if (!dos.DirectConsoleInput(&character) || character == 0) break;
    if (character == kEscape) {
      AbortRequested() = kAbort;
      break;
    }
  }
  // The request may also have been set before the poll, as ReadTestMenuLine does on Esc. Clearing
  // it here means one request ends one run and does not stop the next.
  const bool abort = AbortRequested() == kAbort;
  AbortRequested() = kNoAbort;
  return abort;
}

namespace {
// The table as a part of the run of its own.
struct RegisteredTests {
  ComponentTestTable table;
};
}  // namespace

ComponentTestTable& ComponentTests() { return CurrentRecords().Record<RegisteredTests>().table; }

void RegisterComponentTest(TestEntry entry, const ComponentTest& test) {
  if (entry < kTestCount) ComponentTests()[entry] = test;
}

}  // namespace fdu

namespace fdu {

const char* TestName(uint8_t entry) {
  static constexpr const char* kNames[kTestCount] = {
      "Real Time Clock Test", "Display Test",          "Keyboard Test",
      "Serial Port Test",     "Multiport Test",        "Parallel Printer Port Test",
      "Coprocessor Test",     "Expansion Memory Test", "LCD Panel Test",
      "Clock Speed Switch Test", "Clock Speed Switch Test"};
  return entry < kTestCount ? kNames[entry] : "";
}

}  // namespace fdu
