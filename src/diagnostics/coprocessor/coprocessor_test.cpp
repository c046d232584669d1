/*
 * Runs four checks on the coprocessor, counts the failures in the current run's record, and shows
 * the outcome unless the test mode is continuous. The system test reaches it through the three
 * functions placed in its table: one clears the record, one makes a pass, one lists the counts.
 * The checks share the chip's register stack and control word, so their order and the FNINIT
 * between them matter. The interrupt handler reports back only through a flag in the record.
 */
#include "diagnostics/coprocessor/coprocessor_test.h"

#include "console/console_state.h"
#include "console/busy_loops.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/program_records.h"
#include "systest/error_display.h"
#include "systest/result_screen.h"
#include "systest/test_contract.h"

namespace fdu {

namespace {

constexpr uint8_t kErrorVector = 0x75;              // IRQ 13
constexpr uint16_t kClearBusyPort = 0xF0;
// IRQ 13 is input 5 of the slave controller (13 - 8), hence bit 5.
constexpr uint8_t kIrq13Bit = 0x20;    // slave mask
constexpr uint16_t kZeroDivideMask = 0x0004;
// 037Fh AND 1F3Fh is 033Fh: bit 6, which is set in 037Fh, drops out of the comparison.
constexpr uint16_t kControlWordMask = 0x1F3F;      // the reserved bits removed
constexpr uint16_t kExpectedControlWord = 0x033F;  // 037Fh, masked
constexpr int16_t kFunctionalOperand = 3;
constexpr int16_t kFunctionalScale = 1000;
constexpr int16_t kFunctionalResult = 1732;  // 06C4h: sqrt(3) x 1000, rounded to nearest
constexpr int16_t kInterruptDividend = 3;
constexpr int16_t kInterruptDivisor = 0;
constexpr uint32_t kPauseIterations = 15;
constexpr uint32_t kControlWordPauseIterations = 5;
// A PUSHA/POPA pair on the 80286: 17 and 19 clocks.
constexpr uint32_t kPushPopCycles = 36;

platform::Coprocessor& Fpu() { return Pc().coprocessor(); }

// The short pause between the interrupt test's steps: a push-all/pop-all
// pair and a 15-pass counting loop.
void StepPause() {
  Pc().cpu().Spin(1, kPushPopCycles);
  Pc().cpu().Spin(kPauseIterations);
}

uint8_t ReadMask(uint16_t port) {
  const uint8_t value = Pc().io().In(port);
  ShortDelay();
  return value;
}

void WriteMask(uint16_t port, uint8_t value) {
  Pc().io().Out(port, value);
  ShortDelay();
}

// Runs as an interrupt handler without arguments, so it reaches the record through
// CoprocessorTestData. IRQ 13 arrives through the slave and the cascade, so both controllers need
// an end of interrupt; without it they would hold back further requests.
void CoprocessorErrorHandler() {
  platform::Io& io = Pc().io();
  Pc().cpu().DisableInterrupts();
  CoprocessorTestData().CoproInterruptSeen = true;
  io.Out(kClearBusyPort, 0x00);
  ShortDelay();
  io.Out(kPicSlaveCommand, kEndOfInterrupt);
  ShortDelay();
  io.Out(kPicMasterCommand, kEndOfInterrupt);
  ShortDelay();
}

// Fills all eight stack registers and takes them back off: the last loaded
// comes off first and goes to the last place.
bool RegisterTest() {
  std::array<int16_t, kCoproPatterns.size()> stored{};
  for (uint16_t pattern : kCoproPatterns) {
    Fpu().Fwait();
    Fpu().Fild(static_cast<int16_t>(pattern));
  }
  for (size_t i = stored.size(); i-- > 0;) Fpu().Fistp(&stored[i]);
  for (size_t i = 0; i < stored.size(); ++i) {
    // The cast back to unsigned is needed: FFFFh is stored as -1, which would not compare equal to
    // 65535. By now eight pops have emptied the stack, even if a value is wrong.
    if (static_cast<uint16_t>(stored[i]) != kCoproPatterns[i]) return false;
  }
  return true;
}

// With 1000 below 3 on the stack, the root makes the top 1.73205 and the multiplication 1732.05,
// stored as 1732. Fist does not pop, so both registers stay in use until an FNINIT.
bool FunctionalTest() {
  Fpu().Fild(kFunctionalScale);
  Fpu().Fild(kFunctionalOperand);
  Fpu().Fsqrt();
  Fpu().FmulSt0(1);
  int16_t result = 0;
  Fpu().Fist(&result);
  return result == kFunctionalResult;
}

bool InterruptTest(CoprocessorTestState& s) {
  platform::Cpu& cpu = Pc().cpu();
  platform::Dos& dos = Pc().dos();
  s.CoproInterruptSeen = false;
  if (!s.error_handler) s.error_handler = cpu.InstallHandler(CoprocessorErrorHandler);
  // Interrupts stay off while the vector is read and replaced, so none can arrive halfway through
  // the change.
  cpu.DisableInterrupts();
  s.saved_vector = dos.GetVector(kErrorVector);
  dos.SetVector(kErrorVector, *s.error_handler);
  cpu.EnableInterrupts();
  // IRQ 13 and the cascade stay open afterwards, as the test leaves them.
  WriteMask(kPicSlaveMask, static_cast<uint8_t>(ReadMask(kPicSlaveMask) & ~kIrq13Bit));
  WriteMask(kPicMasterMask, static_cast<uint8_t>(ReadMask(kPicMasterMask) & ~kCascadeBit));
  uint16_t control = 0;
  Fpu().Fnstcw(&control);
  // Clearing the mask bit lets a division by zero raise the error interrupt; after FNINIT, 037Fh
  // becomes 037Bh.
  Fpu().Fldcw(static_cast<uint16_t>(control & ~kZeroDivideMask));
  Fpu().Fild(kInterruptDividend);
  StepPause();
  Fpu().Fild(kInterruptDivisor);
  StepPause();
  Fpu().Fwait();
  // Divides ST(1) by the top of the stack, 3 / 0. The spin after it gives the interrupt time to
  // arrive before the old vector returns.
  Fpu().FdivSti(1);
  cpu.Spin(kPauseIterations);
  cpu.DisableInterrupts();
  dos.SetVector(kErrorVector, s.saved_vector);
  cpu.EnableInterrupts();
  return s.CoproInterruptSeen;
}

bool ControlWordTest() {
  Fpu().Fninit();
  uint16_t control = 0;
  Fpu().Fnstcw(&control);
  Pc().cpu().Spin(kControlWordPauseIterations);
  return (control & kControlWordMask) == kExpectedControlWord;
}

// The sub-tests in order, each followed by FNINIT. The register test starts
// from whatever state the chip was left in. A failed register or functional
// test ends the pass at once, without its FNINIT.
void RunSubTests(CoprocessorTestState& s) {
  if (!RegisterTest()) {
    ++s.CoproRegisterErrors;
    s.CoproRunFailed = true;
    return;
  }
  Fpu().Fninit();
  if (!FunctionalTest()) {
    ++s.CoproFunctionalErrors;
    s.CoproRunFailed = true;
    return;
  }
  Fpu().Fninit();
  // Unlike the two checks before, a failure here does not end the pass, so one pass can add to
  // both remaining counts.
  if (!InterruptTest(s)) {
    ++s.CoproInterruptErrors;
    s.CoproRunFailed = true;
  }
  Fpu().Fninit();
  if (!ControlWordTest()) {
    ++s.CoproControlWordErrors;
    s.CoproRunFailed = true;
  }
  Fpu().Fninit();
}

void ShowResult(const CoprocessorTestState& s) {
  if (s.CoproNotInstalled) {
    PrintPlaced({4, 5, kPalEmphasis, "Coprocessor is not installed."});
  } else {
    ShowResultLine(4, s.CoproRegisterErrors == 0, "Register Test");
    ShowResultLine(5, s.CoproFunctionalErrors == 0, "Functional Test");
    ShowResultLine(6, s.CoproInterruptErrors == 0, "Interrupt Test");
    ShowResultLine(7, s.CoproControlWordErrors == 0, "Control Word Test");
  }
  WaitForEnterOrEscape();
}

}  // namespace

CoprocessorTestState& CoprocessorTestData() { return CurrentRecords().Record<CoprocessorTestState>(); }

// Dropping the handler's address makes the next interrupt test install the handler again.
void ResetCoprocessorTest() {
  ErrorCounters().CoprocessorErrors = 0;
  CoprocessorTestState& s = CoprocessorTestData();
  s.CoproRegisterErrors = 0;
  s.CoproFunctionalErrors = 0;
  s.CoproInterruptErrors = 0;
  s.CoproControlWordErrors = 0;
  s.CoproRunFailed = false;
  s.error_handler.reset();
}

void CoprocessorTest() {
  CoprocessorTestState& s = CoprocessorTestData();
  // These flags describe one pass and start afresh each time, while the counts carry on until a
  // reset.
  s.CoproRunFailed = false;
  s.CoproNotInstalled = false;
  ShowTestFooter();
  PrintPlaced({1, 32, kPalFrame, "  Coprocessor Test "});
  Console().PaletteIndex = kPalBody;
  if ((Pc().bios().EquipmentWord() & kEquipmentCoprocessor) != 0) {
    RunSubTests(s);
  } else {
    s.CoproNotInstalled = true;
    // Asked to test over and over, a missing coprocessor is a failure.
    if (TestMode() == kContinuousTest) s.CoproRunFailed = true;
  }
  // Raised once per failed pass, however many checks failed in it.
  if (s.CoproRunFailed) ++ErrorCounters().CoprocessorErrors;
  if (TestMode() == kContinuousTest) return;
  ShowResult(s);
}

void ListCoprocessorErrors() {
  const CoprocessorTestState& s = CoprocessorTestData();
  if (s.CoproNotInstalled) {
    ListErrorNote("                  Coprocessor is not installed\r\n");
    return;
  }
  ListErrorCount(s.CoproRegisterErrors, "            Coprocessor Register Test\r\n");
  ListErrorCount(s.CoproFunctionalErrors, "            Coprocessor Functional Test\r\n");
  ListErrorCount(s.CoproInterruptErrors, "            Coprocessor Interrupt Test\r\n");
  ListErrorCount(s.CoproControlWordErrors, "            Coprocessor Control Word Test\r\n");
}

void RegisterCoprocessorTest() {
  RegisterComponentTest(kCoprocessorTestEntry,
                        {ResetCoprocessorTest, CoprocessorTest, ListCoprocessorErrors, false});
}

}  // namespace fdu
