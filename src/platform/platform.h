// The one interface the utility uses to reach the machine: BIOS, DOS and
// vendor BIOS services, I/O ports, memory and the processor. Every method
// stands for one call of the machine's firmware or one processor action.
// Coordinates are the BIOS's own: 0-based.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/run_log.h"
#include "platform/types.h"

namespace platform {

// INT 10h, the video BIOS. All calls work on display page 0.
class Video {
 public:
  virtual ~Video() = default;
  virtual void SetMode(uint8_t mode) = 0;                           // AH=00h
  virtual void SetCursorShape(uint16_t shape) = 0;                   // AH=01h, CX
  virtual void SetCursorPosition(uint8_t row, uint8_t column) = 0;   // AH=02h
  virtual CursorInfo ReadCursor() = 0;                               // AH=03h
  // AH=06h (up) / AH=07h (down): lines = 0 blanks the window.
  virtual void ScrollUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                        uint8_t bottom, uint8_t right) = 0;
  virtual void ScrollDown(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                          uint8_t bottom, uint8_t right) = 0;
  // AH=08h: character and attribute at the cursor.
  virtual uint16_t ReadCharAttr() = 0;
  // AH=09h: character and attribute `count` times from the cursor; the cursor stays.
  virtual void WriteCharAttr(uint8_t character, uint8_t attribute, uint16_t count) = 0;
  // AH=0Eh: teletype output at the cursor.
  virtual void Teletype(uint8_t character) = 0;
  virtual void SetBorder(uint8_t colour) = 0;  // AH=0Bh, BH=0
  virtual uint8_t CurrentMode() = 0;           // AH=0Fh, AL
};

// INT 16h, the keyboard BIOS.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual KeyStroke ReadKey() = 0;        // AH=00h: waits
  virtual bool KeyAvailable(KeyStroke* key) = 0;  // AH=01h: ZF clear, key not removed
  virtual uint8_t ShiftFlags() = 0;       // AH=02h
};

// INT 21h, DOS.
class Dos {
 public:
  virtual ~Dos() = default;
  virtual uint8_t ReadCharEcho() = 0;              // AH=01h
  virtual void WriteChar(uint8_t character) = 0;   // AH=02h
  // AH=06h: DL=FFh reads (returns false when nothing is waiting), else writes DL.
  virtual bool DirectConsoleInput(uint8_t* character) = 0;
  virtual void DirectConsoleOutput(uint8_t character) = 0;
  virtual uint8_t ReadCharRaw() = 0;               // AH=07h: no echo, no Ctrl-C check
  virtual uint8_t ReadCharNoEcho() = 0;            // AH=08h: no echo, Ctrl-C checked
  // AH=09h: the text up to (not including) the first '$'.
  virtual void WriteString(std::span<const uint8_t> text) = 0;
  // AH=0Ah: buffer[0] is the size, buffer[1] receives the count, then the line and CR.
  virtual void BufferedInput(std::span<uint8_t> buffer) = 0;
  virtual bool InputStatus() = 0;                  // AH=0Bh: AL=FFh when a character waits
  // AH=0Ch: flush the type-ahead, then the input function `function` (01h, 06h, 07h,
  // 08h, 0Ah). Returns AL of that function.
  virtual uint8_t FlushAndRead(uint8_t function) = 0;
  virtual void SetVector(uint8_t number, FarPtr handler) = 0;  // AH=25h
  virtual FarPtr GetVector(uint8_t number) = 0;                // AH=35h
  virtual DosDate GetDate() = 0;                               // AH=2Ah
  virtual bool SetDate(const DosDate& date) = 0;               // AH=2Bh: false when invalid
  virtual DosTime GetTime() = 0;                               // AH=2Ch
  virtual bool SetTime(const DosTime& time) = 0;               // AH=2Dh: false when invalid
  virtual DosMemResult Allocate(uint16_t paragraphs) = 0;      // AH=48h
  virtual DosMemResult Resize(uint16_t segment, uint16_t paragraphs) = 0;  // AH=4Ah
  virtual uint16_t GetPsp() = 0;                               // AH=62h
  [[noreturn]] virtual void Exit(uint8_t code) = 0;            // AH=4Ch
};

// The ROM BIOS services other than video and keyboard.
class Bios {
 public:
  virtual ~Bios() = default;
  virtual uint16_t EquipmentWord() = 0;   // INT 11h
  virtual uint16_t BaseMemoryKb() = 0;    // INT 12h
  virtual bool Wait(uint32_t microseconds) = 0;  // INT 15h AH=86h: false (carry) when busy
  virtual uint16_t ExtendedMemoryKb() = 0;       // INT 15h AH=88h
  // INT 15h AH=87h: move `words` words using the descriptor table at `gdt`.
  virtual BlockMoveResult BlockMove(FarPtr gdt, uint16_t words) = 0;
  virtual bool DeviceBusy(uint8_t device) = 0;   // INT 15h AH=90h: false (carry) when refused
  // INT 15h AH=04h/06h/07h: the vendor extensions. `bl` goes in BL, `text` in DS:SI.
  virtual VendorResult Vendor(uint16_t ax, uint8_t bl = 0, FarPtr text = {}) = 0;
  [[noreturn]] virtual void Bootstrap() = 0;     // INT 19h
  // INT 1Ah: time of day and real time clock.
  virtual TickCount ReadTicks() = 0;                        // AH=00h
  virtual void SetTicks(uint32_t ticks) = 0;                // AH=01h
  virtual RtcTime ReadRtcTime() = 0;                        // AH=02h
  virtual void SetRtcTime(uint8_t h, uint8_t m, uint8_t s, uint8_t dst) = 0;  // AH=03h
  virtual RtcDate ReadRtcDate() = 0;                        // AH=04h
  virtual void SetRtcDate(uint8_t century, uint8_t year, uint8_t month, uint8_t day) = 0;  // AH=05h
  virtual bool SetAlarm(uint8_t h, uint8_t m, uint8_t s) = 0;  // AH=06h: false (carry) on failure
  virtual void ResetAlarm() = 0;                            // AH=07h
};

// INT 13h, the disk BIOS. `drive` goes in DL: 00h/01h diskette A/B, 80h/81h
// hard disk C/D. Data moves between the disk and `buffer` (ES:BX).
class Disk {
 public:
  virtual ~Disk() = default;
  virtual DiskResult Reset(uint8_t drive) = 0;                    // AH=00h
  virtual DiskResult Status(uint8_t drive) = 0;                   // AH=01h: AL = last status
  virtual DiskResult Read(uint8_t drive, uint8_t sectors, DiskPlace at,
                          FarPtr buffer) = 0;                     // AH=02h
  virtual DiskResult Write(uint8_t drive, uint8_t sectors, DiskPlace at,
                           FarPtr buffer) = 0;                    // AH=03h
  virtual DiskResult Verify(uint8_t drive, uint8_t sectors, DiskPlace at) = 0;  // AH=04h
  // AH=05h: formats the track at `at`; `table` holds the sector descriptors
  // (diskette: track, head, sector, size code per sector; hard disk: flag and
  // sector number per sector, 512 bytes).
  virtual DiskResult Format(uint8_t drive, uint8_t sectors, DiskPlace at, FarPtr table) = 0;
  virtual DriveParameters GetParameters(uint8_t drive) = 0;       // AH=08h
  virtual DiskResult Seek(uint8_t drive, DiskPlace at) = 0;       // AH=0Ch (hard disk)
  virtual DiskResult TestReady(uint8_t drive) = 0;                // AH=10h (hard disk)
  virtual DiskResult Recalibrate(uint8_t drive) = 0;              // AH=11h (hard disk)
  virtual DiskResult ControllerDiagnostic(uint8_t drive) = 0;     // AH=14h (hard disk)
  virtual DiskTypeResult GetDiskType(uint8_t drive) = 0;          // AH=15h
  virtual DiskResult ChangeLine(uint8_t drive) = 0;               // AH=16h (diskette)
  // AH=17h (diskette): the media for the next format, AL = 1 (360 KB in a
  // 360 KB drive), 2 (360 KB in a 1.2 MB drive), 3 (1.2 MB in a 1.2 MB drive).
  virtual DiskResult SetMediaType(uint8_t drive, uint8_t media) = 0;
};

// Byte I/O on the port bus (IN/OUT).
class Io {
 public:
  virtual ~Io() = default;
  virtual uint8_t In(uint16_t port) = 0;
  virtual void Out(uint16_t port, uint8_t value) = 0;
};

// Memory as the processor sees it in real mode, and the 24-bit physical space.
class Memory {
 public:
  virtual ~Memory() = default;
  virtual uint8_t ReadByte(FarPtr at) = 0;
  virtual void WriteByte(FarPtr at, uint8_t value) = 0;
  virtual uint16_t ReadWord(FarPtr at) = 0;
  virtual void WriteWord(FarPtr at, uint16_t value) = 0;
  virtual uint8_t ReadPhysical(uint32_t address) = 0;
  virtual void WritePhysical(uint32_t address, uint8_t value) = 0;
  // A view of simulated RAM for fast fills and compares; empty when the range
  // is not all RAM.
  virtual std::span<uint8_t> RamSpan(uint32_t address, size_t length) = 0;
};

// The processor itself.
class Cpu {
 public:
  virtual ~Cpu() = default;
  virtual void DisableInterrupts() = 0;  // CLI
  virtual void EnableInterrupts() = 0;   // STI
  virtual bool InterruptsEnabled() = 0;  // IF in the flags
  // Places `handler` at a code address of its own; the returned pointer can be
  // put into an interrupt vector. The handler runs with interrupts disabled.
  virtual FarPtr InstallHandler(std::function<void()> handler) = 0;
  // Calls the interrupt routine at `routine` as INT would (PUSHF, CALL FAR):
  // how a handler chains to the one it replaced.
  virtual void CallInterruptRoutine(FarPtr routine) = 0;
  // A busy loop of `iterations` passes of `cycles_per_iteration` clock cycles,
  // timed by the current processor speed.
  virtual void Spin(uint32_t iterations, uint32_t cycles_per_iteration = 15) = 0;
  // The program is waiting for something from outside and has nothing else to do.
  virtual void Idle() = 0;
  // HLT: the processor stops until it takes an interrupt (with interrupts
  // enabled), an NMI or a reset. With interrupts disabled and no reset on
  // its way the machine hangs (and is switched off).
  virtual void Halt() = 0;
  // Far jump to the processor reset entry FFFF:0000. Returns only when the
  // program had asked to go on through the pointer at 0040:0067h (CMOS
  // shutdown code 05h or 0Ah): the routine there has run by then, and the
  // program goes on after this call. Any other shutdown code restarts the
  // machine through POST and does not return.
  virtual void ResetProcessor() = 0;

  // ---- Protected mode, as an 80286 program uses it to reach memory above
  // 1 MB: a descriptor table, the PE bit, one string move, and the reset
  // that is the only way back. Exceptions go through the interrupt
  // descriptor table to the handlers (from InstallHandler) its gates lead
  // to; a call whose instruction faulted returns false once the handler has
  // run, the instruction left undone from the faulting element on.
  static constexpr uint16_t kMswProtectionEnable = 0x0001;  // PE bit of the machine status word

  // LGDT operand / LIDT operand (in real mode): the six bytes at `operand`
  // are the table's limit word, its 24-bit base, and a byte the 80286 ignores.
  virtual void LoadGdt(FarPtr operand) = 0;  // LGDT
  virtual void LoadIdt(FarPtr operand) = 0;  // LIDT
  // LMSW: setting PE enters protected mode; the 80286 cannot clear it again.
  virtual void LoadMsw(uint16_t msw) = 0;    // LMSW
  virtual uint16_t StoreMsw() = 0;           // SMSW
  // JMP FAR selector:next instruction, as after LMSW: loads CS through the
  // descriptor `selector` names (it must be present code) and flushes the
  // prefetch queue; the program goes on after this call.
  virtual bool JumpFar(uint16_t selector) = 0;
  // MOV DS, source.segment / MOV ES, target.segment; SI, DI = the offsets;
  // CX = count; CLD; then the REP MOVS. In protected mode the segments are
  // selectors: loading them checks the descriptors (present, a data or
  // readable segment), every element is checked against the limits and the
  // target must be writable.
  virtual bool RepMovsb(FarPtr source, FarPtr target, uint16_t count) = 0;  // REP MOVSB
  virtual bool RepMovsw(FarPtr source, FarPtr target, uint16_t count) = 0;  // REP MOVSW
  // 66h REP MOVSD: an 80386 instruction; invalid opcode (exception 6) on the 80286.
  virtual bool RepMovsd(FarPtr source, FarPtr target, uint16_t count) = 0;
};

// The numeric coprocessor's instructions (the processor's ESC opcodes) and
// WAIT. Memory operands are the caller's words. The processor waits while the
// coprocessor is busy before every instruction except the FN forms, taking
// interrupts meanwhile. On a machine without a coprocessor nothing answers:
// the stores leave the word as it was, the loads go nowhere and WAIT does not
// wait.
class Coprocessor {
 public:
  virtual ~Coprocessor() = default;
  virtual void Fninit() = 0;                // FNINIT
  virtual void Fnstcw(uint16_t* word) = 0;  // FNSTCW m16
  virtual void Fldcw(uint16_t word) = 0;    // FLDCW m16
  virtual void Fnstsw(uint16_t* word) = 0;  // FNSTSW m16
  virtual void Fild(int16_t value) = 0;     // FILD m16int
  virtual void Fist(int16_t* value) = 0;    // FIST m16int
  virtual void Fistp(int16_t* value) = 0;   // FISTP m16int
  virtual void Fsqrt() = 0;                 // FSQRT
  virtual void FmulSt0(uint8_t i) = 0;      // FMUL ST(0), ST(i)
  virtual void FdivSti(uint8_t i) = 0;      // FDIV ST(i), ST(0)
  virtual void Fwait() = 0;                 // WAIT (FWAIT)
};

// Everything together: what the utility is given at start.
class Platform {
 public:
  virtual ~Platform() = default;
  virtual Video& video() = 0;
  virtual Keyboard& keyboard() = 0;
  virtual Dos& dos() = 0;
  virtual Bios& bios() = 0;
  virtual Disk& disk() = 0;
  virtual Io& io() = 0;
  virtual Memory& memory() = 0;
  virtual Cpu& cpu() = 0;
  virtual Coprocessor& coprocessor() = 0;
  // Where the program says which tests it ran (run_log.h).
  virtual RunLog& run_log() = 0;
};

}  // namespace platform
