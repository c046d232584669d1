// The four register-level tests of one serial port, the UART set-up, the
// interrupt handler of the interrupt test and the log line of one result.
// Every operation takes the port's context: COM1 and COM2 differ only there.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/types.h"

namespace fdu {

inline constexpr int kSerialTestCount = 4;

// One port's counts and run state, kept by the serial port test for the
// whole program run.
struct SerialPortState {
  std::array<uint16_t, kSerialTestCount> PassCount{};
  std::array<uint16_t, kSerialTestCount> FailCount{};
  bool FailedThisPass = false;
  uint8_t SavedMask = 0;  // port 21h at the start of the run
  // The interrupt handler's code address, placed once per test run.
  std::optional<platform::FarPtr> Handler;
};

struct SerialPortContext {
  uint16_t IoBase;
  uint8_t Irq;
  uint8_t Vector;
  uint8_t TestMask;    // written to port 21h during the interrupt test
  uint8_t EoiCommand;  // specific end of interrupt for the port's IRQ
  std::array<std::string_view, kSerialTestCount> Labels;  // 41 characters each
};

const SerialPortContext& Com1Context();
const SerialPortContext& Com2Context();
// The port's record in the current run: each start of the program begins
// with zero counts and no handler placed.
SerialPortState& PortState(const SerialPortContext& port);

// 8-bit fault flags of one test run; 0 = pass.
using SerialResultFlags = uint8_t;

void InitUart(const SerialPortContext& port);
SerialResultFlags TransmitReceiveDataTest(const SerialPortContext& port);
SerialResultFlags ControlLinesTest(const SerialPortContext& port);
SerialResultFlags ForceErrorConditionsTest(const SerialPortContext& port);
SerialResultFlags SerialInterruptTest(const SerialPortContext& port);
// Runs test `number` (1..4).
SerialResultFlags RunUartTest(const SerialPortContext& port, int number);
// Writes the result line of test `number` (1..4) and counts it.
void ReportSerialResult(const SerialPortContext& port, int number, SerialResultFlags flags);

}  // namespace fdu
