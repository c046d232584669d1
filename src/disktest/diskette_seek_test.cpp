/*
 * Drives the diskette controller by hand: command bytes go out on its data port once the status
 * port allows it, and result bytes come back into one shared buffer, which the next result phase
 * overwrites. Errors collect in the status byte that ControllerStatus refers to. Seeks and
 * recalibrations follow the same path: clear the interrupt flag, send the command, wait for the
 * interrupt, then fetch the result. The seek test moves the head and judges the drive by where
 * track 0 is reported, and the reset brings the head home.
 */
#include "disktest/diskette_seek_test.h"

#include <array>

#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/program_records.h"
#include "disktest/disk_engine.h"
#include "disktest/disk_errors.h"
#include "disktest/disk_output.h"
#include "disktest/disk_test_settings.h"

namespace fdu {

namespace {

constexpr uint16_t kDorPort = 0x3F2;
constexpr uint16_t kMsrPort = 0x3F4;
constexpr uint16_t kDataPort = 0x3F5;
constexpr uint8_t kDisketteIrqOpen = 0xBF;    // bit 6: IRQ 6
constexpr uint8_t kMsrRequest = 0x80;
constexpr uint8_t kMsrToHost = 0x40;
constexpr uint8_t kMsrBusy = 0x10;
constexpr uint8_t kSenseInterruptStatus = 0x08;
constexpr uint8_t kSeek = 0x0F;
constexpr uint8_t kSenseDriveStatus = 0x04;
constexpr uint8_t kRecalibrate = 0x07;
constexpr uint8_t kSt3Track0 = 0x10;
constexpr uint8_t kSt0AbnormalSeek = 0x60;    // bits 6 and 5 both set
constexpr uint8_t kDeviceDiskette = 0x01;     // INT 15h AX=9001h
constexpr uint8_t kInterruptSeen = 0x80;      // 0040:003Eh bit 7
constexpr platform::FarPtr kSeekStatus{kBdaSegment, kBdaDisketteSeekStatus};
constexpr uint32_t kPollLimit = 2 * 65536;
constexpr uint32_t kInterruptPolls = 4 * 65536;
// One pass of the ROM-style polling loop of the seek status byte.
constexpr uint32_t kPollCycles = 20;
constexpr uint32_t kSeekSettleMicros = 0xCFFF;   // 53,247 µs before every seek
constexpr uint32_t kDriveStatusMicros = 0x0080;  // 128 µs before the results
constexpr uint8_t kMaxResults = 7;

// Both values keep the controller out of reset with its interrupt enabled (bits 2 and 3); 1Ch runs
// drive A's motor and selects drive 0, 2Dh runs B's and selects drive 1.
uint8_t DorValue(uint8_t drive) { return drive == kDriveA ? 0x1C : 0x2D; }

std::array<uint8_t, kMaxResults> g_results{};

void EnableDisketteInterrupt() {
  platform::Io& io = Pc().io();
  // Clears just mask bit 6, which lets IRQ 6 through: FFh becomes BFh, and the other lines keep
  // their setting.
  io.Out(kPicMasterMask, io.In(kPicMasterMask) & kDisketteIrqOpen);
}

// Gives up after 131,072 reads and leaves the error byte alone; the callers choose which bit to
// set.
bool PollMsr(uint8_t mask, uint8_t want) {
  platform::Io& io = Pc().io();
  for (uint32_t i = 0; i < kPollLimit; ++i) {
    if ((io.In(kMsrPort) & mask) == want) return true;
  }
  return false;
}

bool SendControllerByte(uint8_t value) {
  // The direction is checked first: the request bit asks for a byte from the host only while the
  // controller isn't handing one out.
  if (!PollMsr(kMsrToHost, 0) || !PollMsr(kMsrRequest, kMsrRequest)) {
    ControllerStatus() |= kControllerTimeout;
    return false;
  }
  Pc().io().Out(kDataPort, value);
  return true;
}

bool WaitControllerInterrupt() {
  if (!Pc().bios().DeviceBusy(kDeviceDiskette)) {
    ControllerStatus() |= kControllerTimeout;
    return false;
  }
  // Seeing the flag doesn't clear it, so it has to be cleared again before the next command that
  // ends with an interrupt.
  for (uint32_t i = 0; i < kInterruptPolls; ++i) {
    if (Pc().memory().ReadByte(kSeekStatus) & kInterruptSeen) return true;
    Pc().cpu().Spin(1, kPollCycles);
  }
  ControllerStatus() |= kControllerTimeout;
  return false;
}

bool ReadResults() {
  platform::Io& io = Pc().io();
  for (uint8_t n = 0; n <= kMaxResults; ++n) {
    // Reached when seven bytes are stored and the controller is still busy; leaving here keeps an
    // eighth from being written past the buffer.
    if (n == kMaxResults) break;  // an eighth byte
    if (!PollMsr(kMsrRequest, kMsrRequest)) {
      ControllerStatus() |= kControllerTimeout;
      return false;
    }
    if (!(io.In(kMsrPort) & kMsrToHost)) {
      ControllerStatus() |= kResultPhaseWrong;
      return false;
    }
    g_results[n] = io.In(kDataPort);
    Pc().cpu().Spin(20);
    // The busy bit dropping marks the last byte, so the caller needn't say how many it expects.
    if (!(io.In(kMsrPort) & kMsrBusy)) return true;
  }
  ControllerStatus() |= kResultPhaseWrong;
  return false;
}

// The interrupt flag is taken back before a command that ends with one, so
// that the wait sees this command's interrupt and not an earlier one.
void ClearInterruptSeen() {
  platform::Memory& memory = Pc().memory();
  memory.WriteByte(kSeekStatus, memory.ReadByte(kSeekStatus) & ~kInterruptSeen);
}

bool SenseAndCheck() {
  if (!WaitControllerInterrupt() || !SendControllerByte(kSenseInterruptStatus) ||
      !ReadResults()) {
    return false;
  }
  // 20h, a seek that ended normally, passes; 60h fails because both bits are set.
  if ((g_results[0] & kSt0AbnormalSeek) == kSt0AbnormalSeek) {
    ControllerStatus() |= kSeekAbnormal;
    return false;
  }
  return true;
}

bool SeekTo(uint8_t drive, uint8_t track) {
  Pc().io().Out(kDorPort, DorValue(drive));
  Pc().bios().Wait(kSeekSettleMicros);
  // Done after the pause and before the first command byte, so an interrupt that arrives during
  // the pause isn't taken for the seek's.
  ClearInterruptSeen();
  return SendControllerByte(kSeek) && SendControllerByte(drive) && SendControllerByte(track) &&
         SenseAndCheck();
}

// False means either that the exchange failed or that the head is elsewhere. The latter replaces
// the whole error byte with 80h, so a caller for which it is no error can't rely on the byte
// afterwards.
bool AtTrackZero(uint8_t drive) {
  if (!SendControllerByte(kSenseDriveStatus) || !SendControllerByte(drive)) return false;
  Pc().bios().Wait(kDriveStatusMicros);
  if (!ReadResults()) return false;
  if (g_results[0] & kSt3Track0) return true;
  ControllerStatus() = kControllerTimeout;
  return false;
}

bool RecalibrateOnce(uint8_t drive) {
  ClearInterruptSeen();
  return SendControllerByte(kRecalibrate) && SendControllerByte(drive) && SenseAndCheck();
}

bool Recalibrate(uint8_t drive) {
  bool ok = RecalibrateOnce(drive);
  if (!ok) {
    // Without this the first try's error bits would still stand after a successful second one.
    ControllerStatus() = 0;
    ok = RecalibrateOnce(drive);
  }
  if (ok) {
    Pc().memory().WriteByte({kBdaSegment, static_cast<uint16_t>(kBdaDisketteCylinder + drive)}, 0);
  }
  return ok;
}

DisketteResult Failed() { return {false, ControllerStatus()}; }

}  // namespace

namespace {
struct ControllerRecord {
  uint8_t Status = 0;
};
}  // namespace

// Hands out a reference into the current record, so bits ORed in stay until the byte is assigned.
uint8_t& ControllerStatus() { return CurrentRecords().Record<ControllerRecord>().Status; }

DisketteResult DisketteReset(uint8_t drive) {
  EnableDisketteInterrupt();
  DisketteSetUp(drive);
  bool ok = Pc().disk().Reset(drive).ah == 0;
  if (ok) {
    Pc().io().Out(kDorPort, DorValue(drive));
    Pc().cpu().Spin(12 * 65536);  // the motor spins up
    ok = Recalibrate(drive);
  }
  if (!ok) {
    PrintDosText("Failed to recaliberate ");
    PrintDosText(kLfCr);
    return {false, kResetFailed};
  }
  DisketteSetUp(drive);
  return {true, 0};
}

DisketteResult DisketteSeekTest(uint8_t drive, uint8_t media_type, bool first_attempt) {
  // Each test's code says what this test found.
  ControllerStatus() = 0;
  EnableDisketteInterrupt();
  if (first_attempt) CountEvent(drive, kOpSeek, kEventOperation);
  Pc().io().Out(kDorPort, DorValue(drive));
  Pc().cpu().Spin(2 * 65536);
  uint8_t target = static_cast<uint8_t>(DiskSettings().FloppyRange.LastTrack);
  if (media_type == 2) target = static_cast<uint8_t>(target * 2);  // stepped twice per track
  Pc().memory().WriteByte({kBdaSegment, static_cast<uint16_t>(kBdaDisketteCylinder + drive)}, target);
  // The head has to be on track 0 already, since nothing above moves it.
  if (!AtTrackZero(drive)) return Failed();
  if (!SeekTo(drive, target)) return Failed();
  if (target > 49) {
    // Between 40 and 31 an 80-track head is far from track 0.
    if (!SeekTo(drive, 41)) return Failed();
    // A 40-track head sent to 79 would stop near 39, some 40 tracks behind the controller's count,
    // and so would reach track 0 at a count of about 40.
    for (uint8_t track = 40; track >= 31; --track) {
      if (!SeekTo(drive, track)) return Failed();
      if (AtTrackZero(drive)) return {false, ControllerStatus() = kWrongDriveType};
    }
    DisketteReset(drive);
    if (AtTrackZero(drive)) return {true, 0};
    return {false, ControllerStatus() = kControllerTimeout};
  }
  // A 40-track head stops at its end past track 39: back from 49 to 11 it
  // is so much nearer track 0 that it reports it between 10 and 5.
  if (!SeekTo(drive, 49) || !SeekTo(drive, 11)) return Failed();
  // If the head stopped at 39 when sent to 49, the count is 10 too high and track 0 shows at 10; a
  // stop at 44 would show it at 5.
  for (uint8_t track = 10; track >= 5; --track) {
    if (!SeekTo(drive, track)) return Failed();
    if (AtTrackZero(drive)) {
      DisketteReset(drive);
      if (AtTrackZero(drive)) return {true, 0};
      return {false, ControllerStatus() = kControllerTimeout};
    }
  }
  return {false, ControllerStatus() = kWrongDriveType};
}

}  // namespace fdu
