// The 80286 as the firmware and the program see it: the interrupt flag and
// interrupt dispatch, the NMI input and its mask, the reset line and HLT,
// the consumption of virtual time, and protected mode as deep as a program
// uses it that leaves real mode for a block copy (GDTR, IDTR, the machine
// status word, descriptors checked on use, REP MOVS between selectors and
// exceptions through the interrupt descriptor table).
//
// Code is native: a routine sits at a linear code address, and a vector or
// gate that leads there runs it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "machine/core/irq.h"
#include "machine/core/memory_bus.h"
#include "machine/core/regs.h"
#include "machine/core/scheduler.h"
#include "machine/core/work_watch.h"
#include "platform/types.h"

namespace machine {

class Processor {
 public:
  using Native = std::function<void(Regs&)>;

  // Exception vectors of the 80286.
  static constexpr uint8_t kInvalidOpcode = 6;     // #UD
  static constexpr uint8_t kDoubleFault = 8;       // #DF, error code 0
  static constexpr uint8_t kNotPresent = 11;       // #NP, error code the selector
  static constexpr uint8_t kStackFault = 12;       // #SS
  static constexpr uint8_t kGeneralProtection = 13;  // #GP, error code 0 or the selector
  static constexpr uint8_t kNmiVector = 2;

  // Machine status word.
  static constexpr uint16_t kMswProtectionEnable = 0x0001;  // PE: set only, cleared by reset
  static constexpr uint16_t kMswReserved = 0xFFF0;          // read as ones on the 80286

  // Access byte of a descriptor.
  static constexpr uint8_t kAccessPresent = 0x80;
  static constexpr uint8_t kAccessSegment = 0x10;     // S: code or data (0: a system descriptor)
  static constexpr uint8_t kAccessExecutable = 0x08;  // code
  static constexpr uint8_t kAccessExpandDown = 0x04;  // data: valid offsets lie above the limit
  static constexpr uint8_t kAccessWritable = 0x02;    // data: writable; code: readable
  static constexpr uint8_t kAccessAccessed = 0x01;    // set by the processor on a load
  static constexpr uint8_t kGateTypeMask = 0x1F;
  static constexpr uint8_t kInterruptGate = 0x06;  // clears IF on entry
  static constexpr uint8_t kTrapGate = 0x07;       // leaves IF as it was

  // How long a HLT with interrupts disabled waits for a reset or an NMI
  // before the machine counts as hung. A keyboard controller pulse comes
  // within microseconds of its command.
  static constexpr Nanos kHungAfter = kSecond;

  // The processor's INTR input and the acknowledge cycle, as the 8259 pair
  // gives them.
  struct InterruptInput {
    std::function<bool()> pending;
    std::function<uint8_t()> acknowledge;
  };

  // What the board around the processor does for it.
  struct Board {
    // After every stretch of time the processor consumed: pacing against
    // the wall clock, and the host's poll where the program runs (`running`;
    // false while it stands in a HLT, where no input may be given).
    std::function<void(bool running)> after_time_step;
    // An input point with nothing due before `deadline`: returns the
    // virtual time to go on at (kNever: nothing will ever come).
    std::function<Nanos(Nanos now, Nanos deadline)> wait_input;
    // The ROM's code at the reset entry FFFF:0000 in a running machine. It
    // returns only where the program asked to go on through 0040:0067h
    // (having run the program's routine there); otherwise it unwinds to
    // POST.
    std::function<void()> reset_entry;
    // A machine that can go on no further says why (before MachineHang).
    std::function<void(const std::string&)> report;
  };

  enum class Width : uint8_t { kByte = 1, kWord = 2, kDoubleword = 4 };

  Processor(Scheduler& scheduler, MemoryBus& mem, InterruptInput intr, Board board);
  Processor(const Processor&) = delete;
  Processor& operator=(const Processor&) = delete;

  // ---- power-on ----
  // The state after RESET, and no code anywhere.
  void PowerOn();
  // A run of virtual time past this fails (a headless run that never ends).
  void set_time_limit(Nanos limit) { time_limit_ = limit; }

  // ---- native code ----
  void RegisterNative(platform::FarPtr at, Native routine);
  // Places a routine at a fresh address of `segment`, the first at `first_offset`.
  platform::FarPtr AllocateNative(Native routine, uint16_t segment, uint16_t first_offset);
  bool HasCodeAt(uint32_t linear) const { return natives_.count(linear) != 0; }

  // ---- interrupts ----
  bool interrupts_enabled() const { return if_; }
  void set_interrupts_enabled(bool on) { if_ = on; }
  // The real-mode interrupt vector table, as the program and DOS keep it.
  platform::FarPtr Vector(uint8_t n);
  void SetVector(uint8_t n, platform::FarPtr p);
  // INT n: in real mode through the vector table, in protected mode through
  // the interrupt descriptor table. Runs the routine there, then puts the
  // interrupt flag back as IRET does. A vector pointing at no routine
  // behaves like an IRET. A hardware interrupt runs with interrupts
  // disabled; for a software INT the flag stays as the caller had it (the
  // firmware's services enable it at entry as the AT ROM does).
  void Interrupt(uint8_t n, Regs& r, bool hardware = false);
  // PUSHF + CALL FAR to real-mode code.
  void CallRoutine(platform::FarPtr routine, Regs& r, bool hardware = false);
  // Delivers what the 8259s request while interrupts are enabled, and a
  // pending NMI. Returns true when something was delivered.
  bool DeliverInterrupts();

  // ---- NMI ----
  // The NMI input as the board drives it (parity and channel check): level
  // sensitive through the mask, edge triggered at the processor.
  IrqLine NmiLine();
  // The AT's NMI mask latch (port 70h bit 7: 1 masks).
  void SetNmiMasked(bool masked);
  bool nmi_masked() const { return nmi_masked_; }
  // The end of an instruction that may have raised or unmasked an NMI (a
  // port write, a memory read): the NMI is taken there, before the next
  // instruction, as the 80286 recognises it. True when one was taken.
  bool TakeNmi() { return DeliverNmi(); }

  // ---- time ----
  // The clock moves on by `cost`; devices' events run at their moments, and
  // interrupts, NMI and a reset are taken in between, as at instruction
  // boundaries.
  void Consume(Nanos cost);
  // The virtual time now.
  Nanos Now() const { return scheduler_.Now(); }
  // An input point: the program waits for something from outside. Delivers
  // what is pending; when there is nothing, lets the host deliver input or
  // lets time pass to the next event. Interrupts are enabled during the
  // wait (as STI, HLT) and put back afterwards.
  void WaitForInput();
  // HLT: stops until an interrupt (IF set), an NMI or a reset is taken.
  // Not an input point: no input from outside is asked for, so runs stay
  // what they are. With interrupts disabled and nothing coming to wake it,
  // the machine is hung: said so, and MachineHang thrown.
  void Halt();
  // Processor clock in Hz, which prices busy loops and string moves.
  double clock_hz() const { return clock_hz_; }
  void set_clock_hz(double hz) { clock_hz_ = hz; }
  Nanos Cycles(uint64_t cycles) const;

  // ---- reset ----
  // The reset input (the keyboard controller's output port): taken at the
  // next instruction boundary.
  std::function<void()> ResetLine();
  // Resets the processor now: real mode, interrupts disabled, and on through
  // the ROM's reset entry. Returns only when the program had asked to go on
  // at 0040:0067h and its routine there has run.
  void Reset();
  // The ROM's jump through a resume pointer: runs the routine there; a
  // pointer that leads to no code is a hung machine (said, MachineHang).
  void ResumeAt(platform::FarPtr at);

  // ---- protected mode ----
  struct TableRegister {
    uint32_t base = 0;
    uint16_t limit = 0;
  };
  void LoadGdtr(TableRegister gdtr) { gdtr_ = gdtr; }  // LGDT
  void LoadIdtr(TableRegister idtr) { idtr_ = idtr; }  // LIDT
  TableRegister gdtr() const { return gdtr_; }
  TableRegister idtr() const { return idtr_; }
  // LMSW: sets PE (the 80286 cannot clear it again) and the other low bits.
  void LoadMsw(uint16_t msw);
  uint16_t msw() const { return static_cast<uint16_t>(msw_ | kMswReserved); }  // SMSW
  bool protected_mode() const { return (msw_ & kMswProtectionEnable) != 0; }
  // JMP FAR selector:next in protected mode: loads CS through its
  // descriptor. Returns false when that raised an exception (delivered).
  bool JumpFar(uint16_t selector);
  // REP MOVS with DS:SI = `source`, ES:DI = `target`, CX = `count`,
  // direction up. Loads DS and ES as MOV does (in protected mode `segment`
  // is a selector whose descriptor is checked) and checks every element
  // against the limits. A doubleword move is an 80386 instruction: invalid
  // opcode on the 80286. Returns false when an exception stopped the move;
  // the elements before it are copied and the exception has been delivered.
  bool RepMovs(Width width, platform::FarPtr source, platform::FarPtr target, uint16_t count);

  // What the machine is busy with, for the hosts (work_watch.h): the BIOS
  // notes its disk calls and block moves here, the processor its own copies
  // to and from extended memory, and an input point ends the work.
  WorkWatch& work() { return work_; }
  const WorkWatch& work() const { return work_; }

  // The last exception raised, for tests and for the frontends' messages.
  struct Exception {
    uint8_t vector = 0;
    uint16_t error_code = 0;
  };
  std::optional<Exception> last_exception() const { return last_exception_; }

 private:
  struct Segment {
    uint16_t selector = 0;
    uint32_t base = 0;
    uint16_t limit = 0xFFFF;
    uint8_t access = kAccessPresent | kAccessSegment | kAccessWritable;
    bool usable = true;
  };
  struct Descriptor {
    uint16_t limit = 0;
    uint32_t base = 0;
    uint8_t access = 0;
  };

  void AtInstructionBoundary();
  void Advance(Nanos cost, bool running);
  bool DeliverNmi();
  void RunNative(uint32_t linear, Regs& r, bool clear_if);
  void CheckTimeLimit() const;
  void Hung(const std::string& why);
  // Raises `vector` (with an error code where it has one) and delivers it.
  void RaiseException(uint8_t vector, std::optional<uint16_t> error_code);
  // Delivery through the IDT; false when the gate itself is at fault.
  bool DeliverThroughIdt(uint8_t vector, Regs& r, bool hardware,
                         std::optional<uint16_t>* fault);
  Descriptor ReadDescriptor(uint32_t at);
  // The checks of a segment load; nullopt and `fault` set when it faults.
  std::optional<Segment> LoadDataSegment(uint16_t selector, bool for_write, uint8_t* vector,
                                         uint16_t* error_code);
  bool SegmentAllows(const Segment& s, uint16_t offset, unsigned size) const;
  // Every byte of [offset, offset + bytes) within the segment's limits.
  bool SegmentAllowsBlock(const Segment& s, uint16_t offset, uint32_t bytes) const;

  Scheduler& scheduler_;
  MemoryBus& mem_;
  InterruptInput intr_;
  Board board_;
  Nanos time_limit_ = kNever;
  double clock_hz_ = 6'000'000.0;

  bool if_ = false;
  bool in_interrupt_delivery_ = false;
  bool nmi_level_ = false;
  bool nmi_masked_ = true;
  bool nmi_pending_ = false;
  bool in_nmi_ = false;
  bool reset_pending_ = false;
  // Counts what wakes a HLT: interrupts and NMIs taken, resets.
  uint64_t wakeups_ = 0;

  uint16_t msw_ = 0;
  TableRegister gdtr_{};
  TableRegister idtr_{0, 0x03FF};
  Segment cs_{};
  std::optional<Exception> last_exception_;

  WorkWatch work_;

  std::unordered_map<uint32_t, Native> natives_;
  std::unordered_map<uint16_t, uint16_t> next_native_offset_;  // per segment
};

}  // namespace machine
