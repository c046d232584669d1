// What every component test shares with the system test menu, the sequencer
// and the error display: which tests are on, the test mode, the stop request,
// the error counters, the Esc poll, and the one table of the eleven tests in
// the order they run. Their result screens are systest/result_screen.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fdu {

// The eleven tests, in the order of the menu's entries 0..10, of
// TestSelection and of a test run.
enum TestEntry : uint8_t {
  kClockTestEntry = 0,
  kDisplayTestEntry,
  kKeyboardTestEntry,
  kSerialTestEntry,
  kMultiportTestEntry,
  kParallelTestEntry,
  kCoprocessorTestEntry,
  kExpansionMemoryTestEntry,
  kLcdPanelTestEntry,
  kSpeedSwitchTestEntry,  // the front panel variant
  kSpeedCheckTestEntry,   // the variant without the front panel
  kTestCount,
};

inline constexpr uint8_t kTestOff = 0x00;
inline constexpr uint8_t kTestOn = 0xFF;
using TestSelectionBytes = std::array<uint8_t, kTestCount>;

inline constexpr uint8_t kSingleTest = 1;
inline constexpr uint8_t kContinuousTest = 2;

inline constexpr uint8_t kAbort = 0xFF;
inline constexpr uint8_t kNoAbort = 0x00;

// One 16-bit count per test or sub-test; each is increased only by its owner.
struct TestErrorCounters {
  uint16_t EquipmentErrors = 0;
  uint16_t DisplayTestErrors = 0;
  uint16_t KeyboardTestErrors = 0;
  uint16_t ClockTestErrors = 0;
  uint16_t SerialCardErrors = 0;
  uint16_t Com1Errors = 0;
  uint16_t Com2Errors = 0;
  uint16_t MultiportErrors = 0;
  uint16_t ParallelCardErrors = 0;
  uint16_t Lpt1Errors = 0;
  uint16_t Lpt2Errors = 0;
  uint16_t ExpansionMemoryErrors = 0;
  uint16_t CoprocessorErrors = 0;
  uint16_t SpeedSwitchErrors = 0;
  uint16_t HardDiskTestErrors = 0;
  uint16_t PushbuttonErrors = 0;
  uint16_t LcdErrors = 0;
};

// The shared state of the system test, alive for the whole run.
TestSelectionBytes& TestSelection();
uint8_t& TestMode();
uint8_t& AbortRequested();
TestErrorCounters& ErrorCounters();

bool TestIsOn(uint8_t entry);
// Every counter 0; with `except_equipment` the equipment count is not looked at.
bool AllCountersZero(bool except_equipment = false);

// Reads what waits at the console: Esc sets AbortRequested and stops the
// reading (what follows it stays waiting), an extended key or nothing waiting
// stops it, anything else is discarded. Gives whether a stop was requested
// and clears the request.
bool PollEscape();

// The three operations of a component test. `run` is null for a test that is
// not built yet: it keeps its menu entry and switch, and a run skips it.
struct ComponentTest {
  void (*reset)() = nullptr;  // before a run, when the test is on
  void (*run)() = nullptr;    // one pass
  void (*list)() = nullptr;   // its lines in the error display
  // Listed whether the test is on or off (the front panel and speed switch
  // tests, whose counts other paths can leave behind).
  bool list_always = false;
  // Whether the pass just run came to a verdict; null: every pass does.
  bool (*judged)() = nullptr;
};

// The test of an entry as the menu names it, without the colon.
const char* TestName(uint8_t entry);

using ComponentTestTable = std::array<ComponentTest, kTestCount>;
// The one table the sequencer and the error display walk.
ComponentTestTable& ComponentTests();
void RegisterComponentTest(TestEntry entry, const ComponentTest& test);

}  // namespace fdu
