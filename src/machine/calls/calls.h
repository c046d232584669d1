// The platform calls, made the way the utility would make them on the real
// machine: registers loaded, then INT n through the vector table, so that a
// program which has hooked a vector sees the calls too.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "machine/core/regs.h"
#include "platform/platform.h"

namespace machine {

class Machine;

class VideoCalls : public platform::Video {
 public:
  explicit VideoCalls(Machine& m) : m_(m) {}
  void SetMode(uint8_t mode) override;
  void SetCursorShape(uint16_t shape) override;
  void SetCursorPosition(uint8_t row, uint8_t column) override;
  platform::CursorInfo ReadCursor() override;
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
  Regs Call(Regs r);
  Machine& m_;
};

class KeyboardCalls : public platform::Keyboard {
 public:
  explicit KeyboardCalls(Machine& m) : m_(m) {}
  platform::KeyStroke ReadKey() override;
  bool KeyAvailable(platform::KeyStroke* key) override;
  uint8_t ShiftFlags() override;

 private:
  Machine& m_;
};

class DosCalls : public platform::Dos {
 public:
  explicit DosCalls(Machine& m) : m_(m) {}
  uint8_t ReadCharEcho() override;
  void WriteChar(uint8_t character) override;
  bool DirectConsoleInput(uint8_t* character) override;
  void DirectConsoleOutput(uint8_t character) override;
  uint8_t ReadCharRaw() override;
  uint8_t ReadCharNoEcho() override;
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
  platform::DosMemResult Allocate(uint16_t paragraphs) override;
  platform::DosMemResult Resize(uint16_t segment, uint16_t paragraphs) override;
  uint16_t GetPsp() override;
  [[noreturn]] void Exit(uint8_t code) override;

 private:
  Regs Call(Regs r);
  // Copies `bytes` into the DOS call scratch buffer and points DS:DX at it.
  void PlaceBuffer(Regs& r, std::span<const uint8_t> bytes);
  Machine& m_;
};

class BiosCalls : public platform::Bios {
 public:
  explicit BiosCalls(Machine& m) : m_(m) {}
  uint16_t EquipmentWord() override;
  uint16_t BaseMemoryKb() override;
  bool Wait(uint32_t microseconds) override;
  uint16_t ExtendedMemoryKb() override;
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
  Regs Call(uint8_t n, Regs r);
  Machine& m_;
};

class DiskCalls : public platform::Disk {
 public:
  explicit DiskCalls(Machine& m) : m_(m) {}
  platform::DiskResult Reset(uint8_t drive) override;
  platform::DiskResult Status(uint8_t drive) override;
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
  platform::DiskResult Call(uint8_t function, uint8_t drive, uint8_t al = 0,
                            platform::DiskPlace at = {}, platform::FarPtr buffer = {});
  Machine& m_;
};

class IoCalls : public platform::Io {
 public:
  explicit IoCalls(Machine& m) : m_(m) {}
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

 private:
  Machine& m_;
};

class MemoryCalls : public platform::Memory {
 public:
  explicit MemoryCalls(Machine& m) : m_(m) {}
  uint8_t ReadByte(platform::FarPtr at) override;
  void WriteByte(platform::FarPtr at, uint8_t value) override;
  uint16_t ReadWord(platform::FarPtr at) override;
  void WriteWord(platform::FarPtr at, uint16_t value) override;
  uint8_t ReadPhysical(uint32_t address) override;
  void WritePhysical(uint32_t address, uint8_t value) override;
  std::span<uint8_t> RamSpan(uint32_t address, size_t length) override;

 private:
  Machine& m_;
};

class CpuCalls : public platform::Cpu {
 public:
  explicit CpuCalls(Machine& m) : m_(m) {}
  void DisableInterrupts() override;
  void EnableInterrupts() override;
  bool InterruptsEnabled() override;
  platform::FarPtr InstallHandler(std::function<void()> handler) override;
  void CallInterruptRoutine(platform::FarPtr routine) override;
  void Spin(uint32_t iterations, uint32_t cycles_per_iteration) override;
  void Idle() override;
  [[noreturn]] void ResetProcessor() override;

 private:
  Machine& m_;
};

// All groups together, as the machine hands them out.
struct Calls {
  explicit Calls(Machine& m)
      : video(m), keyboard(m), dos(m), bios(m), disk(m), io(m), memory(m), cpu(m) {}
  VideoCalls video;
  KeyboardCalls keyboard;
  DosCalls dos;
  BiosCalls bios;
  DiskCalls disk;
  IoCalls io;
  MemoryCalls memory;
  CpuCalls cpu;
};

}  // namespace machine
