// INT 13h, the disk BIOS, and INT 0Eh, the diskette controller's interrupt
// (IRQ 6), as an AT BIOS has them.
//
// Diskettes (DL = 00h, 01h): the controller is driven through its ports the
// way the ROM does it: reset and specify, recalibrate and seek, each ending
// with IRQ 6, whose handler sets bit 7 of 0040:003Eh. With the head where
// the controller put it, the service moves the data between memory and the
// track under the head itself, standing in for the controller's data
// commands and DMA channel 2 (not modelled). A drive whose head is not where
// the controller believes it is therefore reads the wrong track, which the
// sector IDs reveal (status 04h); a drive that never finds track 0 fails its
// recalibrate (40h).
//
// Hard disks (DL = 80h, 81h): no controller is modelled; the service works
// on the drives and their surfaces directly, with seek and rotation times.
//
// Functions: diskette 00h, 01h, 02h, 03h, 04h, 05h, 08h, 15h, 16h, 17h; hard
// disk 00h, 01h, 02h, 03h, 04h, 05h, 08h, 09h, 0Ch, 0Dh, 10h, 11h, 14h, 15h.
// Carry set and AH give the result; the data area keeps the last status
// (0040:0041h diskette, 0040:0074h hard disk), the controller's result
// bytes (0040:0042h), the recalibrate and interrupt flags (0040:003Eh), the
// motors (0040:003Fh), the media states (0040:0090h) and the diskettes'
// current cylinders (0040:0094h). The diskette parameter table is read
// through vector 1Eh on every call, so a program's own table takes effect.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "machine/core/memory_bus.h"
#include "machine/core/port_bus.h"
#include "machine/core/processor.h"
#include "machine/core/regs.h"
#include "machine/core/scheduler.h"
#include "machine/disks/diskette_drive.h"
#include "platform/types.h"

namespace machine {

class DiskBios {
 public:
  // The drives as the board has them: the diskette drives are the ones on
  // the controller's cable, so what the controller does to a head the
  // service finds there.
  struct Drives {
    std::array<DisketteDrive*, 2> diskette{};
    std::array<HardDisk*, 2> hard{};
    std::array<uint8_t, 2> diskette_cmos_type{};  // 1 360 KB, 2 1.2 MB, 3 720 KB, 4 1.44 MB
  };

  // `cpu` spends the time the drives take, interrupts delivered, and holds
  // the interrupt flag the ROM sets while it waits for IRQ 6.
  DiskBios(Processor& cpu, MemoryBus& mem, PortBus& ports, const Scheduler& clock, Drives drives);

  void Int13(Regs& r);
  void Int0E(Regs& r);

  // POST: the disk bytes of the data area and the default diskette
  // parameter table in ROM; gives the table's address for vector 1Eh.
  platform::FarPtr Initialise();
  // POST, once vector 1Eh, the interrupt controllers and INT 0Eh are in
  // place: the diskette controller taken out of reset and specified, and
  // each drive on its cable recalibrated, its bit in 0040:003Eh set where
  // the head found track 0. The motors are off again afterwards.
  void PostDiskettes();

  // The ROM's diskette parameter table (for 1.2 MB media) and where it lies.
  static constexpr std::array<uint8_t, 11> kDefaultParameters = {
      0xDF, 0x02, 0x25, 0x02, 0x0F, 0x1B, 0xFF, 0x54, 0xF6, 0x0F, 0x08};
  static constexpr platform::FarPtr kParameterTable{0xF000, 0xEFC7};
  // How long the ROM waits for the controller's interrupt.
  static constexpr Nanos kInterruptTimeout = 2 * kSecond;

 private:
  // Tells the processor's work watch what the call does to the surface;
  // false for a call that does nothing there.
  bool NoteWork(const Regs& r);

  // ---- diskette (diskette_bios.cpp) ----
  void Diskette(Regs& r);
  uint8_t DisketteReset();
  // The controller out of reset, its four ready changes taken, specified;
  // `motors` the motor bits of the digital output register meanwhile.
  uint8_t LeaveReset(uint8_t motors);
  uint8_t DisketteTransfer(Regs& r, uint8_t function);
  uint8_t DisketteFormat(Regs& r);
  void DisketteParameters(Regs& r);
  uint8_t SetMediaType(int drive, uint8_t media);
  uint8_t PrepareDrive(int drive);
  uint8_t Recalibrate(int drive);
  // Sense drive status: whether the drive's ready line answers.
  bool DriveReady(int drive);
  uint8_t SeekDiskette(int drive, uint8_t track);
  bool WaitInterrupt();
  bool SendByte(uint8_t value);
  bool SenseInterrupt(uint8_t* st0, uint8_t* pcn);
  uint8_t ParameterByte(int index);
  uint8_t MediaState(int drive);
  void SaveResults(uint8_t st0, uint8_t st1, uint8_t st2, uint8_t c, uint8_t h, uint8_t s,
                   uint8_t n);
  Nanos RevolutionTime(int drive) const;

  // ---- hard disk (disk_bios.cpp) ----
  void Hard(Regs& r);
  uint8_t HardTransfer(Regs& r, HardDisk& disk, uint8_t function);
  uint8_t HardFormat(Regs& r, HardDisk& disk);
  void MoveHeads(HardDisk& disk, uint16_t cylinder);

  // ---- memory at ES:BX ----
  // Moves `count` sectors of one track between memory at `at` and the
  // surface: 02h reads into memory, 03h writes from it, 04h reads and moves
  // nothing. `moved` is set to the sectors moved.
  DiskMedia::Result MoveTrack(DiskMedia& media, uint8_t function, platform::FarPtr at,
                              uint16_t cylinder, uint8_t head, uint8_t sector, uint8_t count,
                              uint8_t* moved);
  // The RAM under [at, at + length) when the processor reaches it as one run
  // of plain RAM (see MemoryBus::RamSpan); empty otherwise.
  std::span<uint8_t> DirectRam(platform::FarPtr at, size_t length);
  // Byte by byte, as the processor moves them: the offset wraps within the
  // segment, Gate A20 folds the address, memory faults act.
  void CopyToMemory(platform::FarPtr at, std::span<const uint8_t> bytes);
  void CopyFromMemory(platform::FarPtr at, std::span<uint8_t> bytes);
  uint8_t ReadByte(platform::FarPtr at);

  MemoryBus& mem_;
  PortBus& ports_;
  const Scheduler& clock_;
  Processor& cpu_;
  Drives drives_;
  // Where a transfer's sectors wait when memory cannot take them directly.
  std::vector<uint8_t> scratch_;
};

}  // namespace machine
