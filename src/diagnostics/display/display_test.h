// The display test: a menu of seventeen full-screen patterns written
// straight into display memory, by which a technician judges the monitor
// and the adapter by eye. It judges nothing itself and counts no error.
#pragma once

#include <cstdint>

namespace fdu {

// What the test keeps for the whole program run.
struct DisplayTestState {
  // Set once a colour adapter has been found at a start of the test; never
  // cleared again.
  bool ColourFlag = false;
  // Display memory of the adapter in use: B000h or B800h.
  uint16_t VideoSegment = 0xB800;
};

DisplayTestState& DisplayTestData();

void ResetDisplayErrorCount();
// The component test; returns after Enter, or with AbortRequested set after Esc.
void DisplayTest();
void ListDisplayErrors();

// Places the test in the system test's table.
void RegisterDisplayTest();

}  // namespace fdu
