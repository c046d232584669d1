#include "diagnostics/parallel/parallel_checks.h"

#include <array>
#include <string_view>

#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"

namespace fdu {

namespace {

// The master controller as the AT BIOS sets it up: edge triggered,
// cascaded, ICW4 needed; vectors from 08h; the slave on IR2; 8086 mode.
constexpr uint8_t kIcw1 = 0x11;
constexpr uint8_t kIcw2 = 0x08;
constexpr uint8_t kIcw3 = 0x04;
constexpr uint8_t kIcw4 = 0x01;
constexpr uint8_t kSpecificEoiIrq7 = 0x67;
constexpr uint8_t kOpenIrq7 = 0x7F;
constexpr uint8_t kOpenIrq5 = 0xDF;
constexpr uint16_t kIrq7DataPort = 0x378;

constexpr std::array<uint8_t, 4> kDataPatterns = {0xFF, 0x00, 0xAA, 0x55};
constexpr uint8_t kControlBits = 0x1F;  // bits 4..0 are latched
constexpr uint8_t kStatusLines = 0xF8;  // bits 7..3 are lines of the connector
// Control patterns and what the plug gives back on the status lines.
struct LoopbackPattern {
  uint8_t control;
  uint8_t status;
};
constexpr std::array<LoopbackPattern, 2> kLoopbackPatterns = {{{0x0A, 0x90}, {0x05, 0x68}}};
// Data and control writes that pull /INIT low, high and low again with the
// interrupt enabled: through the plug /ACK follows and its rising edge is
// the interrupt.
struct PortWrite {
  bool control;  // else the data port
  uint8_t value;
};
constexpr std::array<PortWrite, 6> kInterruptWrites = {
    {{false, 0x00}, {true, 0x1B}, {false, 0xFF}, {true, 0x14}, {false, 0x00}, {true, 0x1B}}};

constexpr uint32_t kShortDelayPasses = 20;
constexpr uint32_t kEmptyLoopCycles = 8;  // LOOP taken
constexpr uint32_t kLongDelayPasses = 3000;
constexpr uint32_t kThreeNopLoopCycles = 17;  // three NOPs and LOOP

constexpr std::string_view kDataPass = "Data Line Test             ---> PASS\r\n$";
constexpr std::string_view kDataFail = "Data Line Test             ---> FAIL\r\n$";
constexpr std::string_view kControlFail = "Control Line Test          ---> FAIL\r\n$";
constexpr std::string_view kStatusFail = "Status Line Test           ---> FAIL\r\n$";
constexpr std::string_view kControlStatusPass = "Control & Status Line Test ---> PASS\r\n$";
constexpr std::string_view kInterruptPass = "Interrupt Test             ---> PASS\r\n$";
constexpr std::string_view kInterruptFail = "Interrupt Test             ---> FAIL\r\n$";

void ResultLine(std::string_view text) {
  IndentLine();
  PrintDosString(text);
}

void Out(uint16_t port, uint8_t value) {
  Pc().io().Out(port, value);
  ParallelShortDelay();
}

// The master controller initialised again, as the test leaves it at every
// step: whatever it had pending or in service is gone.
void InitialiseMaster() {
  platform::Io& io = Pc().io();
  ParallelShortDelay();
  io.Out(kPicMasterCommand, kIcw1);
  ParallelShortDelay();
  io.Out(kPicMasterMask, kIcw2);
  ParallelShortDelay();
  io.Out(kPicMasterMask, kIcw3);
  ParallelShortDelay();
  io.Out(kPicMasterMask, kIcw4);
}

void Fail(ParallelTestState& s, uint16_t& count, std::string_view line) {
  ++count;
  s.FailedThisPass[SelectedLpt(s)] = true;
  ResultLine(line);
}

}  // namespace

void ParallelShortDelay() { Pc().cpu().Spin(kShortDelayPasses, kEmptyLoopCycles); }
void ParallelLongDelay() { Pc().cpu().Spin(kLongDelayPasses, kThreeNopLoopCycles); }

void DataLineTest(ParallelTestState& s) {
  ParallelPortCounts& counts = s.Counts[SelectedLpt(s)];
  for (uint8_t pattern : kDataPatterns) {
    Out(s.DataPort, pattern);
    if (Pc().io().In(s.DataPort) != pattern) {
      Fail(s, counts.DataFail, kDataFail);
      return;
    }
  }
  ++counts.DataPass;
  ResultLine(kDataPass);
}

void ControlStatusLineTest(ParallelTestState& s) {
  ParallelPortCounts& counts = s.Counts[SelectedLpt(s)];
  platform::Io& io = Pc().io();
  for (const LoopbackPattern& p : kLoopbackPatterns) {
    Out(s.ControlPort, p.control);
    if ((io.In(s.ControlPort) & kControlBits) != p.control) {
      Fail(s, counts.ControlFail, kControlFail);
      return;
    }
  }
  ++counts.ControlPass;
  for (const LoopbackPattern& p : kLoopbackPatterns) {
    Out(s.ControlPort, p.control);
    if ((io.In(s.StatusPort) & kStatusLines) != p.status) {
      Fail(s, counts.StatusFail, kStatusFail);
      return;
    }
  }
  ++counts.StatusPass;
  ++counts.ControlStatusPass;
  ResultLine(kControlStatusPass);
}

void InterruptTest(ParallelTestState& s, platform::FarPtr handler) {
  ParallelPortCounts& counts = s.Counts[SelectedLpt(s)];
  platform::Cpu& cpu = Pc().cpu();
  platform::Dos& dos = Pc().dos();
  platform::Io& io = Pc().io();
  const platform::FarPtr saved_vector = dos.GetVector(s.Vector);
  dos.SetVector(s.Vector, handler);

  cpu.DisableInterrupts();
  InitialiseMaster();
  s.InterruptNotReceived = true;
  const uint8_t open = s.DataPort == kIrq7DataPort ? kOpenIrq7 : kOpenIrq5;
  io.Out(kPicMasterMask, static_cast<uint8_t>(s.SavedMask & open));
  cpu.EnableInterrupts();

  for (const PortWrite& w : kInterruptWrites) Out(w.control ? s.ControlPort : s.DataPort, w.value);
  ParallelLongDelay();

  cpu.DisableInterrupts();
  InitialiseMaster();
  io.Out(kPicMasterMask, s.SavedMask);
  dos.SetVector(s.Vector, saved_vector);
  cpu.EnableInterrupts();
  io.Out(kPicMasterMask, s.SavedMask);

  if (s.InterruptNotReceived) {
    Fail(s, counts.InterruptFail, kInterruptFail);
  } else {
    ++counts.InterruptPass;
    ResultLine(kInterruptPass);
  }
}

void ParallelInterruptHandler() {
  ParallelTestState& s = ParallelTestData();
  Pc().cpu().DisableInterrupts();
  s.InterruptNotReceived = false;
  InitialiseMaster();
  Pc().io().Out(kPicMasterMask, s.SavedMask);
  // The end of interrupt names IRQ 7 whatever the line; the initialisation
  // before it has already cleared what was in service.
  Pc().io().Out(kPicMasterCommand, kSpecificEoiIrq7);
}

}  // namespace fdu
