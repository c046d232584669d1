#include "diagnostics/serial/uart_tests.h"

#include <array>
#include <span>
#include <string>
#include <utility>

#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/program_records.h"
#include "console/print.h"

namespace fdu {

namespace {

// UART registers, by offset from the port's base.
constexpr uint16_t kRbr = 0;  // receiver buffer (read), transmitter holding register (write)
constexpr uint16_t kIer = 1;  // interrupt enable
constexpr uint16_t kIir = 2;  // interrupt identification
constexpr uint16_t kLcr = 3;  // line control
constexpr uint16_t kMcr = 4;  // modem control
constexpr uint16_t kLsr = 5;  // line status
constexpr uint16_t kMsr = 6;  // modem status

constexpr uint8_t kLsrDr = 0x01;
constexpr uint8_t kLsrOe = 0x02;
constexpr uint8_t kLsrFe = 0x08;
constexpr uint8_t kLsrBi = 0x10;
constexpr uint8_t kLsrThre = 0x20;
constexpr uint8_t kLsrTemt = 0x40;
constexpr uint8_t kLsrErrors = 0x1E;  // OE, PE, FE, BI
constexpr uint8_t kMcrLoopback = 0x10;
constexpr uint8_t kMcrOut2 = 0x08;
constexpr uint8_t kLcrBreak = 0x40;
constexpr uint8_t kLcrDlab = 0x80;
constexpr uint8_t kIirNotPending = 0x01;


constexpr uint32_t kStatusWaitReads = 65536;
constexpr uint32_t kInterruptPolls = 65536;
// The idle loop of the delays: three NOPs and the LOOP back, about twenty
// clocks on an 80286. Delay A must outlast one 11-bit character at 9,600
// bit/s (1.15 ms) at every speed the machine has: 1,000 passes are 1.25 ms
// at 16 MHz.
constexpr uint32_t kIdleLoopCycles = 20;
constexpr uint32_t kDelayAPasses = 1000;
constexpr uint32_t kDelayBPasses = 6000;
constexpr uint32_t kFiveNopCycles = 15;
constexpr uint32_t kPollCycles = 12;  // one pass of the wait for the handler: test, branch

constexpr uint8_t kWaitingFlag = 0x10;

// The set-up table: (register, value) in the order written.
constexpr std::array<std::pair<uint16_t, uint8_t>, 6> kSetup = {{
    {kLcr, 0x87},  // DLAB on, 8 data bits, 2 stop bits, no parity
    {kRbr, 0x0C},  // divisor 12: 9,600 bit/s
    {kIer, 0x00},
    {kLcr, 0x07},  // DLAB off
    {kIer, 0x00},  // no UART interrupts
    {kMcr, 0x00},  // modem outputs off, loopback off
}};

constexpr std::string_view kCom1Labels[] = {
    "COM1 Transmit/Receive Data Test     :    ", "COM1 Control Lines Test             :    ",
    "COM1 Force Error Conditions Test    :    ", "COM1 Interrupt Test                 :    "};
constexpr std::string_view kCom2Labels[] = {
    "COM2 Transmit/Receive Data Test     :    ", "COM2 Control Lines Test             :    ",
    "COM2 Force Error Conditions Test    :    ", "COM2 Interrupt Test                 :    "};

// The interrupt test's flags, shared with its handler.
struct UartTestRecord {
  uint8_t InterruptFlags = 0;
  SerialPortState Com1;
  SerialPortState Com2;
};

UartTestRecord& Record() { return CurrentRecords().Record<UartTestRecord>(); }
uint8_t& InterruptFlags() { return Record().InterruptFlags; }

uint8_t In(const SerialPortContext& port, uint16_t reg) {
  return Pc().io().In(static_cast<uint16_t>(port.IoBase + reg));
}

void Out(const SerialPortContext& port, uint16_t reg, uint8_t value) {
  Pc().io().Out(static_cast<uint16_t>(port.IoBase + reg), value);
}

void Delay(uint32_t passes) { Pc().cpu().Spin(passes, kIdleLoopCycles); }

// Reads LSR until `bit` is set; false when it never is.
bool WaitStatus(const SerialPortContext& port, uint8_t bit) {
  for (uint32_t i = 0; i < kStatusWaitReads; ++i) {
    if (In(port, kLsr) & bit) return true;
  }
  return false;
}

// ---- control lines ----

struct LineCheck {
  uint8_t input;     // MSR bit of the expected input
  uint8_t change;    // its change bit
  uint8_t mismatch;  // flags
  uint8_t changed;
};

constexpr LineCheck kLineChecks[] = {
    {0x10, 0x01, 0x10, 0x01},  // RTS to CTS, delta CTS
    {0x20, 0x02, 0x20, 0x02},  // DTR to DSR, delta DSR
    {0x40, 0x04, 0x40, 0x04},  // DTR to RI, trailing edge RI
    {0x80, 0x08, 0x80, 0x08},  // DTR to DCD, delta DCD
};

uint8_t ControlValue(int check, uint8_t n) {
  auto bit = [n](int b) { return static_cast<uint8_t>((n >> b) & 1); };
  // DTR, RTS, OUT1, OUT2 are MCR bits 0..3; the driving output carries n bit 0.
  if (check == 0) {
    return static_cast<uint8_t>(bit(3) | bit(0) << 1 | bit(1) << 2 | bit(2) << 3);
  }
  return static_cast<uint8_t>(n & 0x0F);
}

uint8_t RunLineCheck(const SerialPortContext& port, int check) {
  const LineCheck& c = kLineChecks[check];
  Out(port, kMcr, kMcrLoopback);
  for (uint8_t n = 15; n >= 1; --n) {
    Out(port, kMcr, ControlValue(check, n));
    Pc().cpu().Spin(1, kFiveNopCycles);
    uint8_t msr = In(port, kMsr);
    if (((msr & c.input) != 0) != ((n & 1) != 0)) return c.mismatch;
    if (!(msr & c.change)) return c.changed;
    msr = In(port, kMsr);
    if (msr & c.change) return c.changed;
  }
  return 0;
}

// ---- interrupts ----

void UartInterruptHandler(const SerialPortContext& port) {
  Pc().io().Out(kPicMasterCommand, port.EoiCommand);
  InterruptFlags() = static_cast<uint8_t>(InterruptFlags() & ~kWaitingFlag);
}

// Flags of the interrupt test after the IIR has been read: bit 0 of IIR
// into 80h when still pending, its bits 1..7 into flags bits 0..6.
void MergeIir(uint8_t iir) {
  uint8_t flags = InterruptFlags();
  if (!(iir & kIirNotPending)) flags |= 0x80;
  flags |= static_cast<uint8_t>(iir >> 1);
  InterruptFlags() = flags;
}

bool Failed() { return (InterruptFlags() & 0xF0) != 0; }

void Provoke(const SerialPortContext& port, uint16_t status_register, uint8_t value,
             uint8_t enable) {
  platform::Cpu& cpu = Pc().cpu();
  InterruptFlags() = static_cast<uint8_t>(InterruptFlags() | kWaitingFlag);
  Out(port, status_register, value);
  Out(port, kIer, enable);
  cpu.EnableInterrupts();
  for (uint32_t i = 0; i < kInterruptPolls && (InterruptFlags() & kWaitingFlag); ++i) {
    cpu.Spin(1, kPollCycles);
  }
  cpu.DisableInterrupts();
  const uint8_t iir = In(port, kIir);
  uint8_t flags = InterruptFlags();
  if (iir & kIirNotPending) flags |= 0x20;
  if (((iir >> 1) & 0x03) != (flags & 0x03)) flags |= 0x40;
  InterruptFlags() = flags;
  In(port, status_register);
  MergeIir(In(port, kIir));
}

void RunProvocations(const SerialPortContext& port) {
  for (uint8_t x : std::to_array<uint8_t>({0x02, 0x04, 0x08, 0x10})) {
    InterruptFlags() = 0x03;
    Provoke(port, kLsr, x, 0x04);
    if (Failed()) return;
  }
  InterruptFlags() = 0x02;
  Provoke(port, kLsr, 0x01, 0x01);
  // Reading the line status leaves the data ready: the receiver buffer is
  // read before the interrupt is checked again.
  InterruptFlags() = static_cast<uint8_t>(InterruptFlags() & ~0x80);
  In(port, kRbr);
  MergeIir(In(port, kIir));
  if (Failed()) return;
  InterruptFlags() = 0x01;
  Provoke(port, kLsr, 0x20, 0x02);
  InterruptFlags() = static_cast<uint8_t>(InterruptFlags() & ~0x80);
  Out(port, kIer, 0);
  MergeIir(In(port, kIir));
  if (Failed()) return;
  for (uint8_t x : std::to_array<uint8_t>({0x01, 0x02, 0x04, 0x08})) {
    InterruptFlags() = static_cast<uint8_t>(InterruptFlags() & ~0x03);
    Provoke(port, kMsr, x, 0x08);
    if (Failed()) return;
  }
  InterruptFlags() = 0;
}

// ---- the log line ----

struct FlagMessage {
  uint8_t bit;
  std::string_view text;  // empty: the fatal-error message
};

constexpr FlagMessage kDataMessages[] = {
    {0x80, "Received data mismatched Transmitted data"},
    {0x40, "Transmitter Shift Register NOT empty"},
    {0x20, "Transmitter Holding Register NOT empty"},
    {0x10, "Receiver Break Interrupt detected"},
    {0x08, "Receiver Framing Error (incorrect Stop bit)"},
    {0x04, "Receiver Parity Error"},
    {0x02, "Receiver Overrun Error"},
    {0x01, "Receiver NOT ready"},
};
constexpr FlagMessage kControlMessages[] = {
    {0x80, "Received Line Signal Detect <> DTR (Ext) or OUT2 (Int)"},
    {0x40, "Ring Indicator\t<>  DTR (Ext) or OUT1 (Int)"},
    {0x20, "Data Set Ready\t<>  Data Terminal Ready"},
    {0x10, "Clear To Send \t<>  Request To Send"},
    {0x08, "Incorrect Delta Received Line Signal Detect"},
    {0x04, ""},
    {0x02, "Incorrect Delta Data Set Ready"},
    {0x01, "Incorrect Delta Clear To Send"},
};
constexpr FlagMessage kErrorConditionMessages[] = {
    {0x80, ""},
    {0x40, ""},
    {0x20, ""},
    {0x10, "Break Interrupt NOT set when expecting"},
    {0x08, "Framing Error NOT set when expecting"},
    {0x04, ""},
    {0x02, "Overrun Error NOT set when expecting"},
    {0x01, "Receiver READY when no data coming"},
};
// Bits 3..0 carry identification bits only and have no message.
constexpr FlagMessage kInterruptMessages[] = {
    {0x80, "Interrupt still Pending after resetting interrupt"},
    {0x40, "Wrong Interrupt Source ID"},
    {0x20, "Interrupt Pending not clear when interrupted"},
    {0x10, "NO interrupt occured"},
};

std::span<const FlagMessage> MessagesOf(int number) {
  switch (number) {
    case 1:
      return kDataMessages;
    case 2:
      return kControlMessages;
    case 3:
      return kErrorConditionMessages;
    default:
      return kInterruptMessages;
  }
}

}  // namespace

// The two ports' constants; what changes during a run is in their records.
constexpr SerialPortContext kCom1{
    0x3F8, 4, 0x0C, 0xEF, 0x64, {kCom1Labels[0], kCom1Labels[1], kCom1Labels[2], kCom1Labels[3]}};
constexpr SerialPortContext kCom2{
    0x2F8, 3, 0x0B, 0xF7, 0x63, {kCom2Labels[0], kCom2Labels[1], kCom2Labels[2], kCom2Labels[3]}};

const SerialPortContext& Com1Context() { return kCom1; }
const SerialPortContext& Com2Context() { return kCom2; }

SerialPortState& PortState(const SerialPortContext& port) {
  return port.IoBase == kCom1.IoBase ? Record().Com1 : Record().Com2;
}

void InitUart(const SerialPortContext& port) {
  for (const auto& [reg, value] : kSetup) Out(port, reg, value);
}

SerialResultFlags TransmitReceiveDataTest(const SerialPortContext& port) {
  uint8_t flags = 0;
  In(port, kRbr);
  Out(port, kLcr, static_cast<uint8_t>(In(port, kLcr) & ~kLcrDlab));
  for (int v = 0x00; v <= 0xFF; ++v) {
    if (!WaitStatus(port, kLsrThre)) return 0x20;
    Out(port, kRbr, static_cast<uint8_t>(v));
    if (!WaitStatus(port, kLsrTemt)) return flags | 0x40;
    if (!WaitStatus(port, kLsrDr)) return flags | 0x01;
    const uint8_t r = In(port, kRbr);
    flags = static_cast<uint8_t>(flags | (In(port, kLsr) & kLsrErrors));
    if (flags != 0) return flags;
    if (r != v) return flags | 0x80;
  }
  return flags;
}

SerialResultFlags ControlLinesTest(const SerialPortContext& port) {
  uint8_t flags = 0;
  for (int check = 0; check < 4; ++check) {
    flags |= RunLineCheck(port, check);
    // The trailing edge of RI comes only when it goes off, so check 3 ends
    // without a fault at the first step without one: only its mismatch counts.
    if (check == 2) flags &= static_cast<uint8_t>(~0x04);
  }
  return flags;
}

SerialResultFlags ForceErrorConditionsTest(const SerialPortContext& port) {
  uint8_t flags = 0;
  In(port, kRbr);
  Delay(kDelayAPasses);
  if (In(port, kLsr) & kLsrDr) flags |= 0x01;
  Out(port, kRbr, 0x5A);
  Delay(kDelayAPasses);
  Out(port, kRbr, 0x5A);
  Delay(kDelayAPasses);
  if (!(In(port, kLsr) & kLsrOe)) flags |= 0x02;
  In(port, kRbr);
  Out(port, kLcr, static_cast<uint8_t>(In(port, kLcr) | kLcrBreak));
  Delay(kDelayAPasses);
  const uint8_t lsr = In(port, kLsr);
  if (!(lsr & kLsrFe)) flags |= 0x08;
  if (!(lsr & kLsrBi)) flags |= 0x10;
  Out(port, kLcr, static_cast<uint8_t>(In(port, kLcr) & ~kLcrBreak));
  Delay(kDelayBPasses);
  In(port, kRbr);
  return flags;
}

SerialResultFlags SerialInterruptTest(const SerialPortContext& port) {
  platform::Cpu& cpu = Pc().cpu();
  platform::Dos& dos = Pc().dos();
  SerialPortState& state = PortState(port);
  if (!state.Handler) {
    const SerialPortContext* p = &port;
    state.Handler = cpu.InstallHandler([p] { UartInterruptHandler(*p); });
  }
  cpu.DisableInterrupts();
  const platform::FarPtr previous = dos.GetVector(port.Vector);
  dos.SetVector(port.Vector, *state.Handler);
  Out(port, kMcr, static_cast<uint8_t>(In(port, kMcr) | kMcrOut2));
  Pc().io().Out(kPicMasterMask, port.TestMask);

  InterruptFlags() = 0;
  RunProvocations(port);
  const uint8_t flags = InterruptFlags();

  Out(port, kIer, 0);
  Out(port, kMcr, static_cast<uint8_t>(In(port, kMcr) & ~kMcrOut2));
  Pc().io().Out(kPicMasterMask, state.SavedMask);
  dos.SetVector(port.Vector, previous);
  // The timer and the keyboard come back for the rest of the run.
  cpu.EnableInterrupts();
  return flags;
}

SerialResultFlags RunUartTest(const SerialPortContext& port, int number) {
  switch (number) {
    case 1:
      return TransmitReceiveDataTest(port);
    case 2:
      return ControlLinesTest(port);
    case 3:
      return ForceErrorConditionsTest(port);
    default:
      return SerialInterruptTest(port);
  }
}

void ReportSerialResult(const SerialPortContext& port, int number, SerialResultFlags flags) {
  SerialPortState& state = PortState(port);
  const size_t index = static_cast<size_t>(number - 1);
  PrintText(port.Labels[index]);
  if (flags == 0) {
    PrintDosText("    < PASS >");
    ++state.PassCount[index];
    return;
  }
  platform::Dos& dos = Pc().dos();
  dos.WriteChar(0x07);
  PrintDosText("             ****  FAIL  ****\r\n\t\tFlag = ");
  for (int bit = 7; bit >= 0; --bit) {
    dos.WriteChar(static_cast<uint8_t>('0' + ((flags >> bit) & 1)));
    dos.WriteChar('_');
  }
  dos.WriteChar(0x08);
  dos.WriteChar(' ');
  for (const FlagMessage& m : MessagesOf(number)) {
    if (!(flags & m.bit)) continue;
    if (m.text.empty()) {
      PrintDosText("\r\n\a*****\tUnexpected Fatal Error   *****");
    } else {
      PrintDosText("\r\n\t\t");
      PrintDosText(m.text);
    }
  }
  PrintDosText("\r\n");
  state.FailedThisPass = true;
  ++state.FailCount[index];
}

}  // namespace fdu
