// The diskette half of INT 13h: the controller driven through its ports as
// the AT ROM drives it, the data moved to and from the track under the head.
#include <algorithm>
#include <vector>

#include "machine/bios/bda.h"
#include "machine/bios/disk_bios.h"
#include "machine/devices/upd765.h"

namespace machine {

namespace {

constexpr uint32_t kBda = bda::kBase;
constexpr uint16_t kDorPort = 0x3F2;
constexpr uint16_t kMsrPort = 0x3F4;
constexpr uint16_t kDataPort = 0x3F5;
constexpr uint16_t kRatePort = 0x3F7;

// Diskette status codes (AH).
constexpr uint8_t kOk = 0x00;
constexpr uint8_t kBadCommand = 0x01;
constexpr uint8_t kNoAddressMark = 0x02;
constexpr uint8_t kSectorNotFound = 0x04;
constexpr uint8_t kMediaTypeNotFound = 0x0C;
constexpr uint8_t kCrcError = 0x10;
constexpr uint8_t kControllerFailed = 0x20;
constexpr uint8_t kSeekFailed = 0x40;
constexpr uint8_t kTimeOut = 0x80;

// 0040:003Eh: bit n drive n recalibrated, bit 7 the controller interrupted.
constexpr uint8_t kInterruptFlag = 0x80;
// Media state bytes (0040:0090h): data rate in bits 7-6, double stepping,
// media established.
constexpr uint8_t kRate500 = 0x00;
constexpr uint8_t kRate300 = 0x40;
constexpr uint8_t kRate250 = 0x80;
constexpr uint8_t kRateMask = 0xC0;
constexpr uint8_t kDoubleStep = 0x20;
constexpr uint8_t kEstablished = 0x10;

// Offsets into the diskette parameter table.
constexpr int kSpecify1 = 0;
constexpr int kSpecify2 = 1;
constexpr int kMotorWait = 2;     // ticks before the motor is switched off
constexpr int kEndOfTrack = 4;    // last sector number on a track
constexpr int kFillByte = 8;      // what format writes into the data fields
constexpr int kHeadSettle = 9;    // milliseconds
constexpr int kMotorStart = 10;   // eighths of a second

constexpr int kSendPolls = 1000;  // microseconds the ROM waits for the data register

uint8_t RateCode(uint16_t kbps) {
  return kbps == 500 ? kRate500 : kbps == 300 ? kRate300 : kRate250;
}
uint16_t RateKbps(uint8_t state) {
  switch (state & kRateMask) {
    case kRate500:
      return 500;
    case kRate300:
      return 300;
    default:
      return 250;
  }
}

}  // namespace

uint8_t DiskBios::ParameterByte(int index) {
  // Through vector 1Eh on every use: a program's own table takes effect.
  platform::FarPtr table{static_cast<uint16_t>(mem_.Read(0x7A) | mem_.Read(0x7B) << 8),
                         static_cast<uint16_t>(mem_.Read(0x78) | mem_.Read(0x79) << 8)};
  return ReadByte({table.segment, static_cast<uint16_t>(table.offset + index)});
}

Nanos DiskBios::RevolutionTime(int drive) const {
  // The 1.2 MB drive turns at 360 rpm, the others at 300.
  return drives_.diskette_cmos_type[drive] == 2 ? 166'667 * kMicro : 200 * kMilli;
}

void DiskBios::Diskette(Regs& r) {
  const uint8_t function = r.ah();
  const int drive = r.dl();
  DisketteDrive* d = drive < 2 ? drives_.diskette[drive] : nullptr;
  uint8_t status = kOk;
  switch (function) {
    case 0x00:
      status = DisketteReset();
      break;
    case 0x01:
      r.set_al(mem_.Read(kBda + bda::kDisketteStatus));
      r.set_ah(0);
      r.cf = false;
      return;
    case 0x02:
    case 0x03:
    case 0x04:
      status = drive > 1 ? kBadCommand : !d ? kTimeOut : DisketteTransfer(r, function);
      break;
    case 0x05:
      status = drive > 1 ? kBadCommand : !d ? kTimeOut : DisketteFormat(r);
      break;
    case 0x08:
      DisketteParameters(r);
      return;
    case 0x15:
      r.cf = false;
      r.set_ah(!d ? 0 : d->change_line() ? 2 : 1);
      return;
    case 0x16:
      // The disk is never changed under the machine: the images stay put.
      status = drive > 1 ? kBadCommand : !d ? kTimeOut : kOk;
      break;
    case 0x17:
      status = drive > 1 ? kBadCommand : !d ? kTimeOut : SetMediaType(drive, r.al());
      break;
    default:
      status = kBadCommand;
      break;
  }
  mem_.Write(kBda + bda::kDisketteStatus, status);
  r.set_ah(status);
  r.cf = status != kOk;
}

void DiskBios::DisketteParameters(Regs& r) {
  const int drive = r.dl();
  uint8_t count = 0;
  for (DisketteDrive* d : drives_.diskette) {
    if (d) ++count;
  }
  r.cf = false;
  r.ax = 0;
  r.bx = 0;
  r.cx = 0;
  r.dx = 0;
  r.set_dl(count);
  DisketteDrive* d = drive < 2 ? drives_.diskette[drive] : nullptr;
  if (!d) return;
  const DiskGeometry native[] = {{40, 2, 9}, {80, 2, 15}, {80, 2, 9}, {80, 2, 18}};
  const uint8_t type = drives_.diskette_cmos_type[drive];
  const DiskGeometry& g = native[std::clamp<int>(type, 1, 4) - 1];
  r.set_bl(type);
  r.set_ch(static_cast<uint8_t>(g.cylinders - 1));
  r.set_cl(g.sectors);
  r.set_dh(1);
  r.es = static_cast<uint16_t>(mem_.Read(0x7A) | mem_.Read(0x7B) << 8);
  r.di = static_cast<uint16_t>(mem_.Read(0x78) | mem_.Read(0x79) << 8);
}

uint8_t DiskBios::SetMediaType(int drive, uint8_t media) {
  const uint8_t type = drives_.diskette_cmos_type[drive];
  uint8_t state = 0;
  switch (media) {
    case 1:  // 360 KB diskette in a 360 KB drive
    case 4:  // 720 KB diskette in a 720 KB or 1.44 MB drive
      state = kRate250;
      break;
    case 2:  // 360 KB diskette in a 1.2 MB drive: stepped twice per track
      if (type != 2) return kMediaTypeNotFound;
      state = kRate300 | kDoubleStep;
      break;
    case 3:  // 1.2 MB diskette in a 1.2 MB drive
      if (type != 2) return kMediaTypeNotFound;
      state = kRate500;
      break;
    default:
      return kBadCommand;
  }
  mem_.Write(kBda + bda::kMediaState + static_cast<uint32_t>(drive), state | kEstablished);
  return kOk;
}

uint8_t DiskBios::MediaState(int drive) {
  uint8_t state = mem_.Read(kBda + bda::kMediaState + static_cast<uint32_t>(drive));
  if (!(state & kEstablished)) {
    // Nothing said about the media: the ROM tries the rates until the
    // diskette answers, which comes to the diskette's own.
    DisketteDrive& d = *drives_.diskette[drive];
    state = static_cast<uint8_t>(RateCode(d.MediaRateKbps()) | (d.DoubleStepped() ? kDoubleStep : 0) |
                                 kEstablished);
    mem_.Write(kBda + bda::kMediaState + static_cast<uint32_t>(drive), state);
  }
  return state;
}

bool DiskBios::WaitInterrupt() {
  // With interrupts enabled, until the IRQ 6 handler has set bit 7. A
  // request already there (the one leaving reset raises at once) is taken
  // at the first instruction after STI, not with the next event.
  const bool saved = cpu_.interrupts_enabled();
  cpu_.set_interrupts_enabled(true);
  cpu_.Consume(0);
  const Nanos deadline = clock_.Now() + kInterruptTimeout;
  bool seen = false;
  for (;;) {
    if (mem_.Read(kBda + bda::kRecalibrateStatus) & kInterruptFlag) {
      seen = true;
      break;
    }
    Nanos now = clock_.Now();
    if (now >= deadline) break;
    Nanos next = std::clamp(clock_.NextEventTime(), now + kMicro, deadline);
    cpu_.Consume(next - now);
  }
  cpu_.set_interrupts_enabled(saved);
  mem_.Write(kBda + bda::kRecalibrateStatus,
             mem_.Read(kBda + bda::kRecalibrateStatus) & ~kInterruptFlag);
  return seen;
}

bool DiskBios::SendByte(uint8_t value) {
  for (int i = 0; i < kSendPolls; ++i) {
    uint8_t msr = ports_.In(kMsrPort);
    if ((msr & (Upd765::kMsrRequest | Upd765::kMsrToHost)) == Upd765::kMsrRequest) {
      ports_.Out(kDataPort, value);
      return true;
    }
    cpu_.Consume(kMicro);
  }
  return false;
}

bool DiskBios::SenseInterrupt(uint8_t* st0, uint8_t* pcn) {
  if (!SendByte(Upd765::kSenseInterrupt)) return false;
  uint8_t bytes[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    uint8_t msr = ports_.In(kMsrPort);
    if ((msr & (Upd765::kMsrRequest | Upd765::kMsrToHost)) !=
        (Upd765::kMsrRequest | Upd765::kMsrToHost)) {
      break;  // an invalid-command answer has one byte only
    }
    bytes[i] = ports_.In(kDataPort);
  }
  *st0 = bytes[0];
  *pcn = bytes[1];
  return true;
}

uint8_t DiskBios::DisketteReset() {
  uint8_t recal = mem_.Read(kBda + bda::kRecalibrateStatus);
  mem_.Write(kBda + bda::kRecalibrateStatus, recal & 0x70);  // every drive to recalibrate
  uint8_t motors = static_cast<uint8_t>((mem_.Read(kBda + bda::kMotorStatus) & 0x0F) << 4);
  ports_.Out(kDorPort, motors | Upd765::kDorIrqDma);
  cpu_.Consume(10 * kMicro);
  return LeaveReset(motors);
}

uint8_t DiskBios::LeaveReset(uint8_t motors) {
  ports_.Out(kDorPort, motors | Upd765::kDorIrqDma | Upd765::kDorNotReset);
  if (!WaitInterrupt()) return kControllerFailed;
  for (uint8_t drive = 0; drive < 4; ++drive) {
    uint8_t st0 = 0, pcn = 0;
    if (!SenseInterrupt(&st0, &pcn) || st0 != (Upd765::kSt0ReadyChange | drive)) {
      return kControllerFailed;
    }
  }
  if (!SendByte(Upd765::kSpecify) || !SendByte(ParameterByte(kSpecify1)) ||
      !SendByte(ParameterByte(kSpecify2))) {
    return kControllerFailed;
  }
  return kOk;
}

void DiskBios::PostDiskettes() {
  // The board's reset line has held the controller in reset since it came
  // on (0040:003Eh is clear, the motors off): POST lets it go.
  if (LeaveReset(0) != kOk) return;
  for (int drive = 0; drive < 2; ++drive) {
    // Selected with its motor on, as the ROM checks each drive; the head
    // steps whether or not the diskette has come up to speed. Only a drive
    // that answers on its ready line is there to recalibrate; one that
    // never finds track 0 keeps its bit clear.
    ports_.Out(kDorPort, static_cast<uint8_t>((Upd765::kDorMotorA << drive) | Upd765::kDorIrqDma |
                                              Upd765::kDorNotReset | drive));
    if (DriveReady(drive)) Recalibrate(drive);
  }
  ports_.Out(kDorPort, Upd765::kDorIrqDma | Upd765::kDorNotReset);
}

bool DiskBios::DriveReady(int drive) {
  if (!SendByte(Upd765::kSenseDriveStatus) || !SendByte(static_cast<uint8_t>(drive))) return false;
  const uint8_t msr = ports_.In(kMsrPort);
  if ((msr & (Upd765::kMsrRequest | Upd765::kMsrToHost)) !=
      (Upd765::kMsrRequest | Upd765::kMsrToHost)) {
    return false;
  }
  return ports_.In(kDataPort) & Upd765::kSt3Ready;
}

uint8_t DiskBios::PrepareDrive(int drive) {
  uint8_t motors = mem_.Read(kBda + bda::kMotorStatus);
  const bool running = motors & (1 << drive);
  motors = static_cast<uint8_t>((motors & 0x0F) | (1 << drive));
  mem_.Write(kBda + bda::kMotorStatus, motors);
  mem_.Write(kBda + bda::kMotorCount, ParameterByte(kMotorWait));
  ports_.Out(kDorPort, static_cast<uint8_t>(((motors & 0x0F) << 4) | Upd765::kDorIrqDma |
                                            Upd765::kDorNotReset | drive));
  if (!running) cpu_.Consume(ParameterByte(kMotorStart) * 125 * kMilli);
  uint8_t state = MediaState(drive);
  ports_.Out(kRatePort, static_cast<uint8_t>((state & kRateMask) >> 6));
  mem_.Write(kBda + bda::kDisketteDataRate, state & kRateMask);

  uint8_t recal = mem_.Read(kBda + bda::kRecalibrateStatus);
  if (recal & (1 << drive)) return kOk;
  return Recalibrate(drive);
}

uint8_t DiskBios::Recalibrate(int drive) {
  // An 80-track head may be further out than one recalibrate steps: twice.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!SendByte(Upd765::kRecalibrate) || !SendByte(static_cast<uint8_t>(drive))) {
      return kControllerFailed;
    }
    if (!WaitInterrupt()) return kTimeOut;
    uint8_t st0 = 0, pcn = 0;
    if (!SenseInterrupt(&st0, &pcn)) return kControllerFailed;
    if ((st0 & 0xF0) == Upd765::kSt0SeekEnd) {
      mem_.Write(kBda + bda::kRecalibrateStatus,
                 mem_.Read(kBda + bda::kRecalibrateStatus) | (1 << drive));
      mem_.Write(kBda + bda::kCurrentCylinder + static_cast<uint32_t>(drive), 0);
      return kOk;
    }
  }
  return kSeekFailed;
}

uint8_t DiskBios::SeekDiskette(int drive, uint8_t track) {
  const bool twice = MediaState(drive) & kDoubleStep;
  const uint8_t cylinder = static_cast<uint8_t>(twice ? track * 2 : track);
  const bool moves = drives_.diskette[drive]->CylinderAt(clock_.Now()) != cylinder;
  if (!SendByte(Upd765::kSeek) || !SendByte(static_cast<uint8_t>(drive)) || !SendByte(cylinder)) {
    return kControllerFailed;
  }
  if (!WaitInterrupt()) return kTimeOut;
  uint8_t st0 = 0, pcn = 0;
  if (!SenseInterrupt(&st0, &pcn)) return kControllerFailed;
  if ((st0 & 0xF0) != Upd765::kSt0SeekEnd || pcn != cylinder) return kSeekFailed;
  mem_.Write(kBda + bda::kCurrentCylinder + static_cast<uint32_t>(drive), cylinder);
  if (moves) cpu_.Consume(ParameterByte(kHeadSettle) * kMilli);
  return kOk;
}

void DiskBios::SaveResults(uint8_t st0, uint8_t st1, uint8_t st2, uint8_t c, uint8_t h,
                           uint8_t s, uint8_t n) {
  const uint8_t bytes[7] = {st0, st1, st2, c, h, s, n};
  for (uint32_t i = 0; i < 7; ++i) mem_.Write(kBda + bda::kFdcResults + i, bytes[i]);
}

uint8_t DiskBios::DisketteTransfer(Regs& r, uint8_t function) {
  const int drive = r.dl();
  const uint8_t track = r.ch(), head = r.dh(), first = r.cl();
  const uint8_t count = r.al();
  r.set_al(0);
  if (count == 0 || head > 1 || first == 0) return kBadCommand;
  if (uint8_t status = PrepareDrive(drive); status != kOk) return status;
  if (uint8_t status = SeekDiskette(drive, track); status != kOk) return status;

  DisketteDrive& d = *drives_.diskette[drive];
  const Nanos turn = RevolutionTime(drive);
  const DiskGeometry& g = d.media().geometry();
  const uint8_t st0 = static_cast<uint8_t>((head << 2) | drive);
  // Recorded at another rate, the diskette shows no address marks at all;
  // a track other than the one asked for shows IDs that do not match.
  if (RateKbps(MediaState(drive)) != d.MediaRateKbps()) {
    cpu_.Consume(turn * 2);
    SaveResults(st0 | Upd765::kSt0Abnormal, 0x01, 0x00, track, head, first, 2);
    return kNoAddressMark;
  }
  std::optional<uint16_t> under = d.MediaTrackAt(d.CylinderAt(clock_.Now()));
  if (!under || *under != track || head >= g.heads) {
    cpu_.Consume(turn * 2);
    SaveResults(st0 | Upd765::kSt0Abnormal, 0x04, under ? 0x10 : 0x00, track, head, first, 2);
    return kSectorNotFound;
  }
  const uint8_t last = std::min(ParameterByte(kEndOfTrack), g.sectors);
  const uint8_t wanted = static_cast<uint8_t>(std::min<int>(count, std::max(0, last - first + 1)));
  cpu_.Consume(turn / 2);
  uint8_t moved = 0;
  const DiskMedia::Result result =
      MoveTrack(d.media(), function, {r.es, r.bx}, track, head, first, wanted, &moved);
  cpu_.Consume(turn * moved / g.sectors);
  r.set_al(moved);
  const uint8_t at = static_cast<uint8_t>(first + moved);
  if (result == DiskMedia::Result::kUnreadable || result == DiskMedia::Result::kHostError) {
    SaveResults(st0 | Upd765::kSt0Abnormal, 0x20, 0x20, track, head, at, 2);
    return kCrcError;
  }
  if (moved < count) {
    // Past the last sector of the track: the controller ends the transfer.
    SaveResults(st0 | Upd765::kSt0Abnormal, 0x80, 0x00, track, head, at, 2);
    return kSectorNotFound;
  }
  SaveResults(st0, 0, 0, track, head, at, 2);
  return kOk;
}

uint8_t DiskBios::DisketteFormat(Regs& r) {
  const int drive = r.dl();
  const uint8_t track = r.ch(), head = r.dh(), count = r.al();
  if (head > 1) return kBadCommand;
  if (uint8_t status = PrepareDrive(drive); status != kOk) return status;
  if (uint8_t status = SeekDiskette(drive, track); status != kOk) return status;
  DisketteDrive& d = *drives_.diskette[drive];
  const DiskGeometry& g = d.media().geometry();
  // The image keeps one density; a format at another rate cannot take.
  if (RateKbps(MediaState(drive)) != d.MediaRateKbps()) return kMediaTypeNotFound;
  std::optional<uint16_t> under = d.MediaTrackAt(d.CylinderAt(clock_.Now()));
  if (!under || *under != track) return kSectorNotFound;
  const uint8_t fill = ParameterByte(kFillByte);
  // The descriptors at ES:BX: track, head, sector number, size code.
  std::vector<uint8_t> sectors;
  for (uint16_t i = 0; i < count; ++i) {
    auto byte = [&](int k) {
      return ReadByte({r.es, static_cast<uint16_t>(r.bx + i * 4 + k)});
    };
    if (byte(0) != track || byte(1) != head || byte(3) != 2) continue;
    const uint8_t sector = byte(2);
    if (sector < 1 || sector > g.sectors || head >= g.heads) continue;
    sectors.push_back(sector);
  }
  if (d.media().FillSectors(track, head, sectors, fill) != DiskMedia::Result::kOk) return kCrcError;
  cpu_.Consume(RevolutionTime(drive) * 6 / 5);
  SaveResults(static_cast<uint8_t>((head << 2) | drive), 0, 0, track, head, count, 2);
  return kOk;
}

}  // namespace machine
