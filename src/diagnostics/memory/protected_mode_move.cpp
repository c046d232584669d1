#include "diagnostics/memory/protected_mode_move.h"

#include <array>
#include <span>

#include "console/cmos_access.h"
#include "console/kbc_output_port.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "diagnostics/memory/expansion_state.h"
#include "systest/program_data.h"

namespace fdu {

namespace {

// The descriptors, laid out as the BIOS block move table is.
constexpr uint16_t kGdtSelector = 0x08;
constexpr uint16_t kSourceSelector = 0x10;
constexpr uint16_t kTargetSelector = 0x18;
constexpr uint16_t kCodeSelector = 0x20;
constexpr uint16_t kDataSelector = 0x28;
constexpr uint16_t kDescriptorSize = 8;
constexpr uint16_t kSegmentLimit = 0xFFFF;
constexpr uint8_t kCodeAccess = 0x9B;  // present, readable code, accessed
constexpr uint8_t kTrapGate = 0x87;    // present 80286 trap gate
constexpr uint8_t kGates = 32;         // the processor's exception vectors
constexpr uint16_t kGdtLimit = 6 * kDescriptorSize - 1;
constexpr uint16_t kIdtLimit = kGates * kDescriptorSize - 1;

constexpr platform::FarPtr kResumeVector{kBdaSegment, kBdaResumePointer};
constexpr uint8_t kKbcPulseReset = 0xFE;
constexpr uint8_t kGateA20On = 0xDF;
constexpr uint8_t kGateA20Off = 0xDD;
// The shutdown byte, written with bit 7 set so that NMI stays masked until
// the move is over: a parity error must be found in port 61h, not come in
// through the exception gates.
constexpr uint8_t kShutdownRegisterNmiMasked = kCmosShutdown | kCmosNmiMask;
constexpr uint8_t kShutdownResume = 0x0A;  // resume through 0040:0067h, no POST
constexpr uint16_t kSystemControlPort = 0x61;
constexpr uint8_t kParityCheckLatch = 0x80;
constexpr uint8_t kChannelCheckLatch = 0x40;
constexpr uint8_t kCheckEnables = 0x0C;  // bits 3 and 2: 1 resets and disables the checks
// REP MOVSB counts in CX: a whole bank of bytes goes in two halves.
constexpr uint32_t kMaxByteMove = 0x8000;

// The descriptor table, the gates and the two operands lie one after the
// other in the data segment, and are written in one go.
constexpr uint16_t kTablesSize = kExpansionGdtSize + kExpansionIdtSize + 2 * kTableOperandSize;
using Tables = std::array<uint8_t, kTablesSize>;

void PutWord(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void PutDescriptor(Tables& t, uint16_t selector, uint32_t base, uint16_t limit, uint8_t access) {
  uint8_t* d = &t[selector];
  PutWord(d, limit);
  PutWord(d + 2, static_cast<uint16_t>(base & 0xFFFF));
  d[4] = static_cast<uint8_t>(base >> 16);
  d[5] = access;
  PutWord(d + 6, 0);
}

void PutOperand(uint8_t* at, uint32_t base, uint16_t limit) {
  PutWord(at, limit);
  PutWord(at + 2, static_cast<uint16_t>(base & 0xFFFF));
  at[4] = static_cast<uint8_t>(base >> 16);
  at[5] = 0;
}

// Into the program's memory: at once where it is plain RAM, else byte by byte.
void PutBytes(platform::FarPtr at, std::span<const uint8_t> bytes) {
  platform::Memory& memory = Pc().memory();
  std::span<uint8_t> ram = memory.RamSpan(at.Linear(), bytes.size());
  if (!ram.empty()) {
    std::copy(bytes.begin(), bytes.end(), ram.begin());
    return;
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    memory.WriteByte({at.segment, static_cast<uint16_t>(at.offset + i)}, bytes[i]);
  }
}

void BuildTables(MoveDirection direction, uint8_t bank) {
  const ExpansionMemoryState& s = ExpansionData();
  const uint32_t gdt = s.gdt.Linear();
  const uint32_t idt = s.idt_base;
  const uint32_t bank_base = static_cast<uint32_t>(bank) << 16;
  const uint32_t write_window = platform::FarPtr{*s.write_window, 0}.Linear();
  const uint32_t read_window = platform::FarPtr{*s.read_window, 0}.Linear();
  const platform::FarPtr exit = *s.exception_exit;
  Tables t{};
  PutDescriptor(t, kGdtSelector, gdt, kSegmentLimit, kDataSegmentAccess);
  PutDescriptor(t, kSourceSelector, direction == MoveDirection::kWrite ? write_window : bank_base,
                kSegmentLimit, kDataSegmentAccess);
  PutDescriptor(t, kTargetSelector, direction == MoveDirection::kWrite ? bank_base : read_window,
                kSegmentLimit, kDataSegmentAccess);
  PutDescriptor(t, kCodeSelector, platform::FarPtr{exit.segment, 0}.Linear(), kSegmentLimit,
                kCodeAccess);
  PutDescriptor(t, kDataSelector, s.data_base, kSegmentLimit, kDataSegmentAccess);
  for (uint8_t v = 0; v < kGates; ++v) {
    uint8_t* gate = &t[kExpansionGdtSize + v * kDescriptorSize];
    PutWord(gate, exit.offset);
    PutWord(gate + 2, kCodeSelector);
    gate[4] = 0;  // no parameters to copy
    gate[5] = kTrapGate;
    PutWord(gate + 6, 0);
  }
  uint8_t* operands = &t[kExpansionGdtSize + kExpansionIdtSize];
  PutOperand(operands, gdt, kGdtLimit);
  PutOperand(operands + kTableOperandSize, idt, kIdtLimit);
  PutBytes(s.gdt, t);
}

// Step 6: the copy by width, source and target from offset 0.
bool Copy(uint16_t words) {
  platform::Cpu& cpu = Pc().cpu();
  switch (ExpansionData().options.TransferWidth) {
    case '1': {
      const uint32_t bytes = 2u * words;
      for (uint32_t done = 0; done < bytes; done += kMaxByteMove) {
        const uint16_t at = static_cast<uint16_t>(done);
        const auto count = static_cast<uint16_t>(std::min(kMaxByteMove, bytes - done));
        if (!cpu.RepMovsb({kSourceSelector, at}, {kTargetSelector, at}, count)) return false;
      }
      return true;
    }
    case '3':
      return cpu.RepMovsd({kSourceSelector, 0}, {kTargetSelector, 0},
                          static_cast<uint16_t>((uint32_t{words} + 1) / 2));
    default:
      return cpu.RepMovsw({kSourceSelector, 0}, {kTargetSelector, 0}, words);
  }
}

// Step 9, after the reset or straight from a Gate A20 failure.
uint8_t Resume(uint8_t result) {
  if (KbcWriteOutputPort(kGateA20Off) != 0 && result == kMoveOk) result = kMoveGateA20Failed;
  Pc().io().Out(kCmosIndexPort, kCmosStatusD);  // NMI on again
  Pc().cpu().EnableInterrupts();
  return result;
}

}  // namespace

void PrepareBlockMoves() {
  ExpansionMemoryState& s = ExpansionData();
  platform::Cpu& cpu = Pc().cpu();
  // The resume step itself is the code after the HLT below: the reset comes
  // back there with the program's stack and loops as they were.
  if (!s.resume_routine) s.resume_routine = cpu.InstallHandler([] {});
  if (!s.exception_exit) {
    s.exception_exit = cpu.InstallHandler([] { ExpansionData().move_result = kMoveException; });
  }
  s.gdt = ExpansionGdtAddress();
  s.idt_base = ExpansionIdtAddress().Linear();
  s.gdt_operand = ExpansionGdtOperandAddress();
  s.idt_operand = ExpansionIdtOperandAddress();
  s.data_base = ProgramDataSegmentStart().Linear();
}

uint8_t ExtMemBlockMove(MoveDirection direction, uint8_t bank, uint16_t words) {
  ExpansionMemoryState& s = ExpansionData();
  platform::Memory& memory = Pc().memory();
  platform::Io& io = Pc().io();
  platform::Cpu& cpu = Pc().cpu();
  // Step 1: where the BIOS goes on after the reset; the stack stays ours.
  memory.WriteWord(kResumeVector, s.resume_routine->offset);
  memory.WriteWord({kResumeVector.segment, static_cast<uint16_t>(kResumeVector.offset + 2)},
                   s.resume_routine->segment);
  cpu.DisableInterrupts();
  // Step 2 (and the gates of step 5).
  BuildTables(direction, bank);
  // Step 3.
  KbcWriteOutputPort(kGateA20On);
  if (io.In(kKbcStatusPort) & kKbcInputFull) return Resume(kMoveGateA20Failed);
  // Step 4.
  CmosWriteNmiMasked(kShutdownRegisterNmiMasked, kShutdownResume);
  // Step 5.
  s.move_result = kMoveOk;
  cpu.LoadIdt(s.idt_operand);
  cpu.LoadGdt(s.gdt_operand);
  cpu.LoadMsw(static_cast<uint16_t>(cpu.StoreMsw() | platform::Cpu::kMswProtectionEnable));
  // Steps 6 and 7; an exception has been through its gate to the exit,
  // which set the result, and goes on at step 8.
  if (cpu.JumpFar(kCodeSelector) && Copy(words)) {
    const uint8_t checks = io.In(kSystemControlPort);
    if (checks & (kParityCheckLatch | kChannelCheckLatch)) {
      io.Out(kSystemControlPort, static_cast<uint8_t>(checks | kCheckEnables));
      io.Out(kSystemControlPort, static_cast<uint8_t>(checks & ~kCheckEnables));
      if (s.options.ParityCheck) s.move_result = kMoveParityError;
    }
  }
  // Step 8: back to real mode by a reset of the processor. A fault that
  // found no usable gate has shut the processor down, and the board has
  // reset it already: the move went wrong, though the exit never ran.
  if (!(cpu.StoreMsw() & platform::Cpu::kMswProtectionEnable)) return Resume(kMoveException);
  io.Out(kKbcStatusPort, kKbcPulseReset);
  cpu.Halt();
  return Resume(s.move_result);
}

}  // namespace fdu
