#include "machine/bios/disk_bios.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "machine/bios/bda.h"
#include "machine/core/layout.h"

namespace machine {

namespace {

constexpr uint32_t kBda = bda::kBase;

// Hard disk status codes (AH).
constexpr uint8_t kOk = 0x00;
constexpr uint8_t kBadCommand = 0x01;
constexpr uint8_t kSectorNotFound = 0x04;
constexpr uint8_t kUncorrectable = 0x10;  // the data field's ECC could not mend it
constexpr uint8_t kWriteFault = 0xCC;

// The drives' mechanics, roughly those of the AT's 20 MB drives.
constexpr Nanos kRevolution = 16'667 * kMicro;  // 3600 rpm
constexpr Nanos kTrackToTrack = 3 * kMilli;
constexpr Nanos kSeekPerCylinder = 100 * kMicro;
constexpr Nanos kControllerOverhead = 200 * kMicro;
constexpr uint8_t kMaxSectorsPerCall = 0x80;
// The hard disk's last cylinder is kept for diagnostics: the BIOS reports
// one cylinder fewer than the drive has (and counts from 0).
constexpr uint16_t kDiagnosticCylinders = 1;

constexpr uint8_t kIrq6EndOfInterrupt = 0x20;

}  // namespace

DiskBios::DiskBios(Processor& cpu, MemoryBus& mem, PortBus& ports, const Scheduler& clock,
                   Drives drives)
    : mem_(mem), ports_(ports), clock_(clock), cpu_(cpu), drives_(drives) {}

platform::FarPtr DiskBios::Initialise() {
  mem_.Load(kParameterTable.Linear(), kDefaultParameters);
  for (uint16_t off : {bda::kRecalibrateStatus, bda::kMotorStatus, bda::kMotorCount,
                       bda::kDisketteStatus, bda::kHardDiskStatus, bda::kHardDiskControl,
                       bda::kHardDiskPortOffset, bda::kDisketteDataRate}) {
    mem_.Write(kBda + off, 0);
  }
  for (uint16_t i = 0; i < 7; ++i) mem_.Write(kBda + bda::kFdcResults + i, 0);
  for (uint16_t i = 0; i < 2; ++i) {
    mem_.Write(kBda + bda::kMediaState + i, 0);
    mem_.Write(kBda + bda::kMediaStartState + i, 0);
    mem_.Write(kBda + bda::kCurrentCylinder + i, 0);
  }
  uint8_t hard_count = 0;
  for (HardDisk* d : drives_.hard) {
    if (d) ++hard_count;
    if (d && d->geometry().heads > 8) mem_.Write(kBda + bda::kHardDiskControl, 0x08);
  }
  mem_.Write(kBda + bda::kHardDiskCount, hard_count);
  return kParameterTable;
}

void DiskBios::Int0E(Regs&) {
  // The controller's interrupt: tell whoever waits, and end the interrupt.
  mem_.Write(kBda + bda::kRecalibrateStatus, mem_.Read(kBda + bda::kRecalibrateStatus) | 0x80);
  ports_.Out(0x20, kIrq6EndOfInterrupt);
}

bool DiskBios::NoteWork(const Regs& r) {
  const uint8_t function = r.ah();
  MachineWork::Kind kind = MachineWork::Kind::kNone;
  if (function == 0x02 || function == 0x03 || function == 0x04 || function == 0x0C) {
    kind = MachineWork::Kind::kDisk;
  } else if (function == 0x05) {
    kind = MachineWork::Kind::kFormat;
  } else {
    return false;
  }
  // The cylinders as function 08h reports them: a pass over the drive
  // covers those.
  uint16_t cylinders = 0;
  const uint8_t unit = r.dl();
  if (unit == 0x80 || unit == 0x81) {
    if (const HardDisk* disk = drives_.hard[unit - 0x80]) {
      cylinders = static_cast<uint16_t>(disk->geometry().cylinders - kDiagnosticCylinders);
    }
  } else if (unit < 2) {
    if (DisketteDrive* drive = drives_.diskette[unit]) cylinders = drive->media().geometry().cylinders;
  } else {
    return false;
  }
  const uint16_t cylinder = static_cast<uint16_t>(r.ch() | ((r.cl() & 0xC0) << 2));
  cpu_.work().NoteDisk(kind, unit, cylinder, r.dh(), cylinders, clock_.Now());
  return true;
}

void DiskBios::Int13(Regs& r) {
  const bool noted = NoteWork(r);
  if (r.dl() & 0x80) {
    Hard(r);
  } else {
    Diskette(r);
  }
  if (noted) cpu_.work().CallEnded(clock_.Now());
}

// ---- hard disk ----

void DiskBios::Hard(Regs& r) {
  const uint8_t function = r.ah();
  const int unit = r.dl() - 0x80;
  HardDisk* disk = unit < 2 ? drives_.hard[unit] : nullptr;
  if (function == 0x15) {
    // Get disk type: "no drive" is an answer, not an error.
    r.cf = false;
    if (!disk) {
      r.set_ah(0);
      return;
    }
    const DiskGeometry& g = disk->geometry();
    uint32_t sectors = static_cast<uint32_t>(g.cylinders - kDiagnosticCylinders) * g.heads *
                       g.sectors;
    r.set_ah(3);
    r.cx = static_cast<uint16_t>(sectors >> 16);
    r.dx = static_cast<uint16_t>(sectors & 0xFFFF);
    return;
  }
  uint8_t status = kOk;
  if (function == 0x01) {
    // The status of the last operation in AL; this call itself succeeds.
    r.set_al(mem_.Read(kBda + bda::kHardDiskStatus));
    r.set_ah(0);
    r.cf = false;
    return;
  }
  if (!disk) {
    status = kBadCommand;
  } else {
    switch (function) {
      case 0x00:  // reset: the diskette side is reset with it, as on the AT
        DisketteReset();
        cpu_.Consume(kControllerOverhead);
        break;
      case 0x02:
      case 0x03:
      case 0x04:
        status = HardTransfer(r, *disk, function);
        break;
      case 0x05:
        status = HardFormat(r, *disk);
        break;
      case 0x08: {
        const DiskGeometry& g = disk->geometry();
        uint16_t last = static_cast<uint16_t>(g.cylinders - 1 - kDiagnosticCylinders);
        r.set_ch(static_cast<uint8_t>(last & 0xFF));
        r.set_cl(static_cast<uint8_t>(((last >> 2) & 0xC0) | (g.sectors & 0x3F)));
        r.set_dh(static_cast<uint8_t>(g.heads - 1));
        r.set_dl(mem_.Read(kBda + bda::kHardDiskCount));
        r.set_al(0);
        break;
      }
      case 0x0C: {  // seek
        uint16_t cylinder = static_cast<uint16_t>(r.ch() | ((r.cl() & 0xC0) << 2));
        if (cylinder >= disk->geometry().cylinders || r.dh() >= disk->geometry().heads) {
          status = kSectorNotFound;
        } else {
          MoveHeads(*disk, cylinder);
        }
        break;
      }
      case 0x11:  // recalibrate
        MoveHeads(*disk, 0);
        break;
      case 0x09:  // initialise drive parameters
      case 0x0D:  // alternate reset
      case 0x10:  // test drive ready
      case 0x14:  // controller internal diagnostic
        cpu_.Consume(kControllerOverhead);
        break;
      default:
        status = kBadCommand;
        break;
    }
  }
  mem_.Write(kBda + bda::kHardDiskStatus, status);
  r.set_ah(status);
  r.cf = status != kOk;
}

void DiskBios::MoveHeads(HardDisk& disk, uint16_t cylinder) {
  int distance = std::abs(static_cast<int>(cylinder) - disk.cylinder());
  if (distance > 0) cpu_.Consume(kTrackToTrack + distance * kSeekPerCylinder);
  disk.set_cylinder(cylinder);
  cpu_.Consume(kControllerOverhead);
}

uint8_t DiskBios::HardTransfer(Regs& r, HardDisk& disk, uint8_t function) {
  const DiskGeometry& g = disk.geometry();
  uint16_t cylinder = static_cast<uint16_t>(r.ch() | ((r.cl() & 0xC0) << 2));
  uint8_t head = r.dh();
  uint8_t sector = r.cl() & 0x3F;
  const uint8_t count = r.al();
  r.set_al(0);
  if (count == 0 || count > kMaxSectorsPerCall) return kBadCommand;
  if (!g.Holds(cylinder, head, sector)) return kSectorNotFound;
  MoveHeads(disk, cylinder);
  platform::FarPtr buffer{r.es, r.bx};
  uint8_t done = 0;
  uint8_t status = kOk;
  // Half a turn to find the first sector, then the sectors as they pass.
  cpu_.Consume(kRevolution / 2);
  while (done < count) {
    if (!g.Holds(cylinder, head, sector)) {
      status = kSectorNotFound;
      break;
    }
    // The rest of this track in one go.
    uint8_t run = static_cast<uint8_t>(std::min<int>(count - done, g.sectors - sector + 1));
    uint8_t moved = 0;
    const DiskMedia::Result result = MoveTrack(
        disk.media(), function,
        {buffer.segment, static_cast<uint16_t>(buffer.offset + done * kSectorSize)}, cylinder,
        head, sector, run, &moved);
    cpu_.Consume(kRevolution * moved / g.sectors);
    done = static_cast<uint8_t>(done + moved);
    if (result != DiskMedia::Result::kOk) {
      status = result == DiskMedia::Result::kUnreadable ? kUncorrectable
               : result == DiskMedia::Result::kNoSector ? kSectorNotFound
               : result == DiskMedia::Result::kWriteFault ? kWriteFault
               : function == 0x03                       ? kWriteFault
                                                        : kUncorrectable;
      break;
    }
    // A multi-sector transfer goes on over the next head and cylinder.
    sector = 1;
    if (++head >= g.heads) {
      head = 0;
      MoveHeads(disk, ++cylinder);
    }
  }
  r.set_al(done);
  return status;
}

uint8_t DiskBios::HardFormat(Regs& r, HardDisk& disk) {
  const DiskGeometry& g = disk.geometry();
  uint16_t cylinder = static_cast<uint16_t>(r.ch() | ((r.cl() & 0xC0) << 2));
  uint8_t head = r.dh();
  if (cylinder >= g.cylinders || head >= g.heads) return kSectorNotFound;
  MoveHeads(disk, cylinder);
  // The table at ES:BX gives a flag and a sector number per slot of the
  // track; the track is laid down in that order, each sector it names blank.
  std::vector<uint8_t> order(g.sectors);
  for (uint16_t slot = 0; slot < g.sectors; ++slot) {
    order[slot] = ReadByte({r.es, static_cast<uint16_t>(r.bx + slot * 2 + 1)});
  }
  const DiskMedia::Result result = disk.media().FormatTrack(cylinder, head, order);
  // A track is written in one turn after the index and checked in the next.
  cpu_.Consume(kRevolution * 2);
  switch (result) {
    case DiskMedia::Result::kOk:
      return kOk;
    case DiskMedia::Result::kNoSector:
      return kSectorNotFound;
    default:
      // The drive raises its write fault line while the track is laid down
      // (and the host could not take the blank sectors).
      return kWriteFault;
  }
}

// ---- memory at ES:BX ----

DiskMedia::Result DiskBios::MoveTrack(DiskMedia& media, uint8_t function, platform::FarPtr at,
                                      uint16_t cylinder, uint8_t head, uint8_t sector,
                                      uint8_t count, uint8_t* moved) {
  const size_t length = static_cast<size_t>(count) * kSectorSize;
  // A buffer in plain RAM is read into and written from as it stands; any
  // other (one that wraps, lies over a fault or not all in RAM) through a
  // copy moved byte by byte. A verify moves nothing into memory.
  std::span<uint8_t> ram = function == 0x04 ? std::span<uint8_t>() : DirectRam(at, length);
  const bool direct = !ram.empty();
  if (!direct) {
    scratch_.resize(length);
    ram = std::span<uint8_t>(scratch_).first(length);
  }
  if (function == 0x03) {
    if (!direct) CopyFromMemory(at, ram);
    return media.WriteTrack(cylinder, head, sector, count, ram, moved);
  }
  const DiskMedia::Result result = media.ReadTrack(cylinder, head, sector, count, ram, moved);
  if (function == 0x02 && !direct) CopyToMemory(at, ram.first(*moved * kSectorSize));
  return result;
}

std::span<uint8_t> DiskBios::DirectRam(platform::FarPtr at, size_t length) {
  // The offset wraps within the segment, and with Gate A20 off an address
  // past 1 MB folds back to 0: such a buffer is not one run of bytes.
  constexpr uint32_t kOneMegabyte = 1u << 20;
  if (length == 0 || at.offset + length > 0x10000) return {};
  if (!mem_.A20() && at.Linear() + length > kOneMegabyte) return {};
  return mem_.RamSpan(at.Linear(), length);
}

uint8_t DiskBios::ReadByte(platform::FarPtr at) { return mem_.Read(at.Linear()); }

void DiskBios::CopyToMemory(platform::FarPtr at, std::span<const uint8_t> bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    mem_.Write(platform::FarPtr{at.segment, static_cast<uint16_t>(at.offset + i)}.Linear(),
               bytes[i]);
  }
}

void DiskBios::CopyFromMemory(platform::FarPtr at, std::span<uint8_t> bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] =
        mem_.Read(platform::FarPtr{at.segment, static_cast<uint16_t>(at.offset + i)}.Linear());
  }
}

}  // namespace machine
