// The platform calls, made the way the utility would make them on the real
// machine: registers loaded, then INT n through the vector table, so that a
// program which has hooked a vector sees the calls too.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "machine/calls/coprocessor_calls.h"
#include "machine/core/port_bus.h"
#include "machine/core/processor.h"
#include "machine/core/real_mode_memory.h"
#include "machine/core/regs.h"
#include "platform/platform.h"

namespace machine {

// Holds only the processor reference, with no copy of the mode or cursor, so ReadCursor and
// CurrentMode have to ask the machine. The processor must outlive this object.
class VideoCalls : public platform::Video {
 public:
  explicit VideoCalls(Processor& cpu) : cpu_(cpu) {}
  void SetMode(uint8_t mode) override;
  void SetCursorShape(uint16_t shape) override;
  void SetCursorPosition(uint8_t row, uint8_t column) override;
  platform::CursorInfo ReadCursor() override;
  // All six arguments are uint8_t, so a swapped pair still compiles: the line count and attribute
  // come first, then the window as top, left, bottom, right.
  void ScrollUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                uint8_t right) override;
  void ScrollDown(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                  uint8_t right) override;
  uint16_t ReadCharAttr() override;
  void WriteCharAttr(uint8_t character, uint8_t attribute, uint16_t count) override;
  void Teletype(uint8_t character) override;
  void SetBorder(uint8_t colour) override;
  uint8_t CurrentMode() override;

 private:
  // Works on its own copy of the registers and returns a set, so results must be read from the
  // return value and not from what was passed in. No vector is passed, unlike BiosCalls::Call.
  Regs Call(Regs r);
  Processor& cpu_;
};

class KeyboardCalls : public platform::Keyboard {
 public:
  explicit KeyboardCalls(Processor& cpu) : cpu_(cpu) {}
  platform::KeyStroke ReadKey() override;
  // The return value tells whether a key is waiting, and the stroke travels through the pointer,
  // so test the result before using `*key`.
  bool KeyAvailable(platform::KeyStroke* key) override;
  uint8_t ShiftFlags() override;

 private:
  Processor& cpu_;
};

// Needs the memory bus besides the processor because some DOS calls take a buffer by address, and
// that buffer must lie in the machine's own memory.
class DosCalls : public platform::Dos {
 public:
  DosCalls(Processor& cpu, MemoryBus& mem) : cpu_(cpu), mem_(mem) {}
  uint8_t ReadCharEcho() override;
  void WriteChar(uint8_t character) override;
  bool DirectConsoleInput(uint8_t* character) override;
  void DirectConsoleOutput(uint8_t character) override;
  uint8_t ReadCharRaw() override;
  uint8_t ReadCharNoEcho() override;
  // The span is host memory, which a program inside the machine cannot address; PlaceBuffer exists
  // to bring such bytes to where DS:DX can point.
  void WriteString(std::span<const uint8_t> text) override;
  void BufferedInput(std::span<uint8_t> buffer) override;
  bool InputStatus() override;
  uint8_t FlushAndRead(uint8_t function) override;
  void SetVector(uint8_t number, platform::FarPtr handler) override;
  platform::FarPtr GetVector(uint8_t number) override;
  platform::DosDate GetDate() override;
  bool SetDate(const platform::DosDate& date) override;
  platform::DosTime GetTime() override;
  bool SetTime(const platform::DosTime& time) override;
  // Sizes are in paragraphs of 16 bytes: 0100h paragraphs are 4096 bytes.
  platform::DosMemResult Allocate(uint16_t paragraphs) override;
  platform::DosMemResult Resize(uint16_t segment, uint16_t paragraphs) override;
  uint16_t GetPsp() override;
  // As it is [[noreturn]], the implementation must leave some other way than by returning, which
  // would be undefined behaviour; callers may have no code after it.
  [[noreturn]] void Exit(uint8_t code) override;

 private:
  Regs Call(Regs r);
  // Copies `bytes` into the DOS call scratch buffer and points DS:DX at it.
  void PlaceBuffer(Regs& r, std::span<const uint8_t> bytes);
  Processor& cpu_;
  RealModeMemory mem_;
};

class BiosCalls : public platform::Bios {
 public:
  explicit BiosCalls(Processor& cpu) : cpu_(cpu) {}
  uint16_t EquipmentWord() override;
  uint16_t BaseMemoryKb() override;
  bool Wait(uint32_t microseconds) override;
  uint16_t ExtendedMemoryKb() override;
  // The source and target are not arguments because the descriptors in the table at `gdt` give
  // them. The length is in 16-bit words, so 8000h words move 65536 bytes.
  platform::BlockMoveResult BlockMove(platform::FarPtr gdt, uint16_t words) override;
  bool DeviceBusy(uint8_t device) override;
  platform::VendorResult Vendor(uint16_t ax, uint8_t bl, platform::FarPtr text) override;
  [[noreturn]] void Bootstrap() override;
  platform::TickCount ReadTicks() override;
  void SetTicks(uint32_t ticks) override;
  platform::RtcTime ReadRtcTime() override;
  void SetRtcTime(uint8_t h, uint8_t m, uint8_t s, uint8_t dst) override;
  platform::RtcDate ReadRtcDate() override;
  void SetRtcDate(uint8_t century, uint8_t year, uint8_t month, uint8_t day) override;
  bool SetAlarm(uint8_t h, uint8_t m, uint8_t s) override;
  void ResetAlarm() override;

 private:
  // `n` is the interrupt number: the services gathered in this class do not share one vector, so
  // each method has to choose its own.
  Regs Call(uint8_t n, Regs r);
  Processor& cpu_;
};

class DiskCalls : public platform::Disk {
 public:
  explicit DiskCalls(Processor& cpu) : cpu_(cpu) {}
  platform::DiskResult Reset(uint8_t drive) override;
  platform::DiskResult Status(uint8_t drive) override;
  // `buffer` is an address in the machine's memory, not a host span as in DosCalls::WriteString,
  // so the caller must own enough room there for all `sectors`.
  platform::DiskResult Read(uint8_t drive, uint8_t sectors, platform::DiskPlace at,
                            platform::FarPtr buffer) override;
  platform::DiskResult Write(uint8_t drive, uint8_t sectors, platform::DiskPlace at,
                             platform::FarPtr buffer) override;
  platform::DiskResult Verify(uint8_t drive, uint8_t sectors, platform::DiskPlace at) override;
  platform::DiskResult Format(uint8_t drive, uint8_t sectors, platform::DiskPlace at,
                              platform::FarPtr table) override;
  platform::DriveParameters GetParameters(uint8_t drive) override;
  platform::DiskResult Seek(uint8_t drive, platform::DiskPlace at) override;
  platform::DiskResult TestReady(uint8_t drive) override;
  platform::DiskResult Recalibrate(uint8_t drive) override;
  platform::DiskResult ControllerDiagnostic(uint8_t drive) override;
  platform::DiskTypeResult GetDiskType(uint8_t drive) override;
  platform::DiskResult ChangeLine(uint8_t drive) override;
  platform::DiskResult SetMediaType(uint8_t drive, uint8_t media) override;

 private:
  // The defaults let functions that need only a drive, such as a reset, leave out the count, place
  // and buffer.
  platform::DiskResult Call(uint8_t function, uint8_t drive, uint8_t al = 0,
                            platform::DiskPlace at = {}, platform::FarPtr buffer = {});
  Processor& cpu_;
};

// Port access is an instruction and not an INT service, hence the port bus beside the processor.
class IoCalls : public platform::Io {
 public:
  IoCalls(Processor& cpu, PortBus& ports) : cpu_(cpu), ports_(ports) {}
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

 private:
  Processor& cpu_;
  PortBus& ports_;
};

// Offers two kinds of address. A FarPtr is segment times 16 plus offset, so B800:0010 is B8010h;
// the physical methods take that flat number directly and can also name memory above 1 MB.
class MemoryCalls : public platform::Memory {
 public:
  MemoryCalls(Processor& cpu, MemoryBus& mem) : cpu_(cpu), mem_(mem) {}
  uint8_t ReadByte(platform::FarPtr at) override;
  void WriteByte(platform::FarPtr at, uint8_t value) override;
  uint16_t ReadWord(platform::FarPtr at) override;
  void WriteWord(platform::FarPtr at, uint16_t value) override;
  uint8_t ReadPhysical(uint32_t address) override;
  void WritePhysical(uint32_t address, uint8_t value) override;
  // Gives direct access to a run of RAM in place of a call per byte. No view is handed out over
  // faulty memory, so a caller cannot count on getting one.
  std::span<uint8_t> RamSpan(uint32_t address, size_t length) override;

 private:
  Processor& cpu_;
  RealModeMemory mem_;
};

class CpuCalls : public platform::Cpu {
 public:
  CpuCalls(Processor& cpu, MemoryBus& mem) : cpu_(cpu), mem_(mem) {}
  void DisableInterrupts() override;
  void EnableInterrupts() override;
  bool InterruptsEnabled() override;
  // Gives a host function an address inside the machine, which can then be put in a vector with
  // DosCalls::SetVector or passed to CallInterruptRoutine.
  platform::FarPtr InstallHandler(std::function<void()> handler) override;
  void CallInterruptRoutine(platform::FarPtr routine) override;
  // The total is the product of both arguments and can exceed 32 bits: 1,000,000 iterations of
  // 5,000 cycles make 5,000,000,000, so multiply in 64 bits.
  void Spin(uint32_t iterations, uint32_t cycles_per_iteration) override;
  void Idle() override;
  void Halt() override;
  void ResetProcessor() override;
  void LoadGdt(platform::FarPtr operand) override;
  void LoadIdt(platform::FarPtr operand) override;
  // On the 80286 this instruction can set the protection enable bit but not clear it; the way back
  // to real mode is a processor reset.
  void LoadMsw(uint16_t msw) override;
  uint16_t StoreMsw() override;
  bool JumpFar(uint16_t selector) override;
  // In the three RepMovs methods `count` is in elements, as CX is for REP: 4000h moves 16 KB as
  // bytes, 32 KB as words and 64 KB as doublewords.
  bool RepMovsb(platform::FarPtr source, platform::FarPtr target, uint16_t count) override;
  bool RepMovsw(platform::FarPtr source, platform::FarPtr target, uint16_t count) override;
  bool RepMovsd(platform::FarPtr source, platform::FarPtr target, uint16_t count) override;

 private:
  // The six bytes of an LGDT/LIDT operand.
  Processor::TableRegister ReadTableOperand(platform::FarPtr operand);
  Processor& cpu_;
  RealModeMemory mem_;
};

// All groups together, as the machine hands them out.
struct Calls {
  // `fitted`: the 80287, and `coprocessor_busy` the latch beside it, null
  // when none is fitted.
  Calls(Processor& processor, MemoryBus& mem, PortBus& ports, I80287* fitted,
        NumericErrorLatch* coprocessor_busy)
      : video(processor),
        keyboard(processor),
        dos(processor, mem),
        bios(processor),
        disk(processor),
        io(processor, ports),
        memory(processor, mem),
        cpu(processor, mem),
        coprocessor(processor, fitted, coprocessor_busy) {}
  // The groups are separate objects over the same processor and buses, held by reference, so those
  // must outlive this struct.
  VideoCalls video;
  KeyboardCalls keyboard;
  DosCalls dos;
  BiosCalls bios;
  DiskCalls disk;
  IoCalls io;
  MemoryCalls memory;
  CpuCalls cpu;
  CoprocessorCalls coprocessor;
};

}  // namespace machine
