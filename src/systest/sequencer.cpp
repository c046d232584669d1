#include "systest/sequencer.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_state.h"
#include "console/keys.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "systest/error_display.h"
#include "systest/test_menu.h"
#include "systest/test_contract.h"

namespace fdu {

namespace {

uint32_t CountedErrors() {
  const TestErrorCounters& c = ErrorCounters();
  uint32_t sum = 0;
  for (uint16_t count : {c.EquipmentErrors, c.DisplayTestErrors, c.KeyboardTestErrors,
                         c.ClockTestErrors, c.SerialCardErrors, c.Com1Errors, c.Com2Errors,
                         c.MultiportErrors, c.ParallelCardErrors, c.Lpt1Errors, c.Lpt2Errors,
                         c.ExpansionMemoryErrors, c.CoprocessorErrors, c.SpeedSwitchErrors,
                         c.HardDiskTestErrors, c.PushbuttonErrors, c.LcdErrors}) {
    sum += count;
  }
  return sum;
}

// The menu's words without the blanks that fill its field.
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// One test's pass, told to the machine's run log with the errors it added
// (each counter is increased only by its owner, so the sum's growth is the
// test's own), the mode it ran in (read before it: the keyboard test may
// set it back) and the lines the error display now has for it.
void RunOne(uint8_t entry, const ComponentTest& test) {
  const uint32_t before = CountedErrors();
  const std::string_view mode = Trimmed(TestModeText());
  test.run();
  const uint32_t after = CountedErrors();
  const std::vector<std::string> error_lines = ErrorLinesOf(test.list);
  const platform::RunPage pages[] = {{Trimmed(kErrorHistoryTitle), error_lines}};
  Pc().run_log().TestRan({TestName(entry), after > before ? after - before : 0,
                          test.judged == nullptr || test.judged(), mode,
                          std::span(pages, error_lines.empty() ? 0 : 1)});
}

// One pass over the eleven tests; false when the user asked to stop.
bool RunPass() {
  const ComponentTestTable& tests = ComponentTests();
  for (uint8_t entry = 0; entry < kTestCount; ++entry) {
    if (PollEscape()) return false;
    if (TestIsOn(entry) && tests[entry].run != nullptr) RunOne(entry, tests[entry]);
  }
  return !PollEscape();
}

void OfferErrorDisplay() {
  DrawFrame(kTestFrameHeight);
  PrintPlaced({1, 34, kPalFrame, " System Test "});
  PrintPlaced({4, 5, kPalBody, "Test complete - errors were found."});
  PrintPlaced({5, 5, kPalBody, "Do you want to display the errors?  (Y/N) "});
  Pc().video().Teletype(kBell);
  RestoreCursorShape();
  for (;;) {
    const uint8_t answer = WaitKey();
    if (answer == 'Y' || answer == 'y') {
      ShowErrorHistoryFile();
      return;
    }
    if (answer == 'N' || answer == 'n') return;
  }
}

}  // namespace

bool RunSelectedTests() {
  const TestSelectionBytes& selection = TestSelection();
  if (std::find(selection.begin(), selection.end(), kTestOn) == selection.end()) {
    ShowMessage("At least one test must be turned on before testing can begin.");
    return false;
  }
  const ComponentTestTable& tests = ComponentTests();
  for (uint8_t entry = 0; entry < kTestCount; ++entry) {
    if (TestIsOn(entry) && tests[entry].reset != nullptr) tests[entry].reset();
  }
  ErrorCounters() = TestErrorCounters{};
  // The mode is read after each pass: a test that went back to single mode
  // ends the run there.
  while (RunPass() && TestMode() != kSingleTest) {
  }
  if (!AllCountersZero()) OfferErrorDisplay();
  return true;
}

}  // namespace fdu
