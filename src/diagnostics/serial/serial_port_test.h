// The serial port test: its menu and command language, the refusal and
// no-card screens, the test runs with their scrolling log, the pass and
// fail history and its lines in the error display.
#pragma once

#include <array>
#include <cstdint>

#include "diagnostics/serial/serial_commands.h"

namespace fdu {

struct SerialTestState {
  // The BIOS data area's COM table as found at entry (0 = no port).
  std::array<uint16_t, 4> SerialPortTable{};
  SerialTestSettings Settings;
  bool KeyPressed = false;
};

SerialTestState& SerialTestData();

void ResetSerialErrorCounts();
void SerialPortTest();
void ListSerialErrors();

// Places the test in the system test's table.
void RegisterSerialTest();

}  // namespace fdu
