#include "hdprep/initialize_disk.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/text.h"
#include "hdprep/bad_track_screens.h"
#include "hdprep/interleave.h"
#include "hdprep/prep_buffers.h"
#include "hdprep/prep_output.h"
#include "hdprep/prep_session.h"

namespace fdu::hdprep {

namespace {

constexpr platform::FarPtr kHardDiskCount{0x0040, 0x0075};  // BIOS data: hard disks installed
constexpr uint8_t kHeadsPerPass = 8;  // the controller selects heads 8 and up separately
constexpr uint8_t kGoodSector = 0x00;

// Packs a position as INT 13h takes it: the low eight cylinder bits in CH, bits 8 and 9 at the top
// of CL, the sector below them. Cylinder 300 (12Ch) with sector 1 gives CH 2Ch and CL 41h.
platform::DiskPlace Place(uint16_t cylinder, uint8_t head, uint8_t sector) {
  return {static_cast<uint8_t>(cylinder & 0xFF),
          static_cast<uint8_t>(((cylinder >> 2) & 0xC0) | sector), head};
}

void Fail() {
  ReturnFooter(true);
  SetCursor(2, 1);
  PrepText("Failed to initialize the selected hard disk. ");
  WaitForEscape();
}

// The two confirmations; false when the user declines.
bool Confirmed() {
  ReturnFooter(true);
  SetCursor(1, 1);
  PrepText(WithDriveLetter("\r\nYou are about to initialize hard disk C:\r\n"
                           "This will destroy all data on that disk.\r\n\n"
                           "Are you sure you want to do this? (Y/N) "));
  for (;;) {
    const uint8_t key = FlushReadUpperKey();
    if (key == kEscape) return false;
    if (key == 'N') {
      PrepText("No");
      return false;
    }
    if (key == 'Y') break;
  }
  PrepText("Yes\r\n");
  PrintFieldText("\r\nPress " + Paint(kRunBright, 5) + "Enter to start initializing.");
  for (;;) {
    const uint8_t key = FlushReadUpperKey();
    if (key == kEscape) return false;
    if (key == kEnter) return true;
  }
}

// An initialization told to the machine's run log as its last screen
// closes: the tracks that would not format, and one error more for a disk
// that could not be initialized (also when only its sector 0 could not be
// written); the list when sector 0 holds it now.
void TellRunLog(const BadTrackList* bad_tracks, bool failed) {
  const uint32_t errors = (bad_tracks ? static_cast<uint32_t>(bad_tracks->size()) : 0) + (failed ? 1 : 0);
  std::vector<std::string> lines;
  if (bad_tracks && !failed) lines = BadTrackListLines(*bad_tracks);
  const platform::RunPage pages[] = {{kBadTrackListTitle, lines}};
  Pc().run_log().TestRan({"Prepare HardDisk: Initialize", errors, true, {},
                          std::span(pages, lines.empty() ? 0 : 1)});
}

}  // namespace

FormatOutcome FormatEveryTrack(uint8_t drive, uint8_t interleave) {
  platform::Disk& disk = Pc().disk();
  FormatOutcome outcome;
  const platform::DriveParameters p = disk.GetParameters(drive);
  const uint8_t sectors = p.last.cl & 0x3F;
  // Without the drive's shape there is nothing to format by: fail before a
  // track is touched.
  if (p.carry || sectors == 0) return outcome;
  // The reverse of Place: CH FFh with CL D1h means 17 sectors and a largest cylinder of 1023.
  const uint16_t largest_cylinder = static_cast<uint16_t>(p.last.ch | (p.last.cl & 0xC0) << 2);
  const uint8_t largest_head = p.last.dh;

  SectorBytes table;
  table.fill(0xFF);
  const std::vector<uint8_t> slots = InterleavePlacement(sectors, interleave);
  // Two bytes per slot: 17 sectors fill 34 bytes, and the 63 that six bits allow still fit the
  // 512.
  for (size_t slot = 0; slot < slots.size(); ++slot) {
    table[slot * 2] = kGoodSector;
    table[slot * 2 + 1] = slots[slot];
  }
  const platform::FarPtr buffer = PlacePrepBuffers().FormatBuffer;
  PutSector(buffer, table);

  BadTrackList bad;
  // Ten heads give a largest head of 9 and the passes 0 to 7 and 8 to 9; eight heads give 7 and
  // one pass, with the second entry unused.
  const bool split = largest_head >= kHeadsPerPass;
  const uint8_t first_pass_last = split ? kHeadsPerPass - 1 : largest_head;
  struct Pass {
    uint8_t first, last;
  };
  const Pass passes[2] = {{0, first_pass_last}, {kHeadsPerPass, largest_head}};
  for (int pass = 0; pass < (split ? 2 : 1); ++pass) {
    if (pass == 1 && disk.Recalibrate(drive).carry) return outcome;
    for (uint32_t cylinder = 0; cylinder <= largest_cylinder; ++cylinder) {
      // Wider than a byte: with a largest head of 255 a uint8_t counter would wrap to 0 and the
      // loop would not end.
      for (uint32_t head = passes[pass].first; head <= passes[pass].last; ++head) {
        const platform::DiskPlace at =
            Place(static_cast<uint16_t>(cylinder), static_cast<uint8_t>(head), 1);
        if (!disk.Format(drive, 1, at, buffer).carry) continue;
        // One retry from a recalibrated position; the track counts as bad only when that fails
        // too.
        disk.Recalibrate(drive);
        if (!disk.Format(drive, 1, at, buffer).carry) continue;
        // Cylinder 0 holds the list itself: a disk that cannot keep it
        // cannot be initialized.
        if (cylinder == 0) return outcome;
        if (bad.size() >= kMaxBadTracks) {
          outcome.too_many = true;
          return outcome;
        }
        bad.push_back({static_cast<uint16_t>(cylinder), static_cast<uint8_t>(head)});
      }
    }
  }
  // Set only here, so each early return leaves it empty; a disk without bad tracks gives an empty
  // list instead.
  outcome.bad_tracks = std::move(bad);
  return outcome;
}

void InitializeHardDisk() {
  ClearScreen();
  if (DriveIndex() >= Pc().memory().ReadByte(kHardDiskCount)) {
    ClearScreen();
    ReturnFooter(true);
    SetCursor(1, 1);
    PrepText(WithDriveLetter("Hardware error - failed to access the selected drive C:") +
             "\r\nCheck the cable connection on the hard disk and disk controller card "
             "\r\nand run the program again. ");
    WaitForEscape();
    return;
  }
  if (!Confirmed()) return;  // nothing has been written

  ClearScreen();
  PrepText(WithDriveLetter("Initializing the hard disk C: "));
  const uint8_t drive = BiosDriveNumber();
  const FormatOutcome outcome = FormatEveryTrack(drive, Session().InterleaveFactor);
  if (!outcome.bad_tracks) {
    if (outcome.too_many) PrepText("Too many bad tracks.");
    Fail();
    TellRunLog(nullptr, true);
    return;
  }

  SectorBytes sector{};
  const auto area = InitialListArea(*outcome.bad_tracks);
  std::copy(area.begin(), area.end(), sector.begin() + kListAreaOffset);
  const platform::FarPtr buffer = PlacePrepBuffers().WriteBuffer;
  PutSector(buffer, sector);
  platform::Disk& disk = Pc().disk();
  disk.Reset(drive);
  disk.Seek(drive, Place(0, 0, 1));
  if (disk.Write(drive, 1, Place(0, 0, 1), buffer).carry) {
    ClearScreen();
    Fail();
    TellRunLog(&*outcome.bad_tracks, true);
    return;
  }
  ClearScreen();
  ReturnFooter(true);
  SetCursor(1, 1);
  PrintFieldText("\r\nInitialization complete. ");
  WaitForEscape();
  TellRunLog(&*outcome.bad_tracks, false);
}

}  // namespace fdu::hdprep
