#include "hdprep/bad_track_save.h"

#include "console/pc.h"
#include "console/print.h"
#include "console/text.h"
#include "hdprep/prep_buffers.h"
#include "hdprep/prep_output.h"
#include "hdprep/prep_session.h"

namespace fdu::hdprep {

namespace {

constexpr platform::DiskPlace kSectorZero{0, 1, 0};

bool WriteListSector(platform::FarPtr from) {
  platform::Disk& disk = Pc().disk();
  disk.Recalibrate(BiosDriveNumber());
  return !disk.Write(BiosDriveNumber(), 1, kSectorZero, from).carry;
}

// Whether sector 0 reads back as `expected`.
bool SectorHolds(const SectorBytes& expected, platform::FarPtr into) {
  if (Pc().disk().Read(BiosDriveNumber(), 1, kSectorZero, into).carry) return false;
  return LoadSector(into) == expected;
}

// After a failed write: the disk must keep the list it had. A drive can
// fail a write after it has begun to change the sector, so the sector is
// read back and, where it no longer holds what was read, written back once.
void ReportFailedWrite(const ListSector& sector) {
  const PrepBuffers& buffers = PlacePrepBuffers();
  PrepText("Failed to save bad track list into selected drive.");
  bool unchanged = SectorHolds(sector.bytes, buffers.SectorImage);
  if (!unchanged) {
    PutSector(buffers.WriteBuffer, sector.bytes);
    unchanged = WriteListSector(buffers.WriteBuffer) &&
                SectorHolds(sector.bytes, buffers.SectorImage);
  }
  PrepText(unchanged ? "\r\n\nThe bad track list on the disk has not been changed."
                     : "\r\n\nThe bad track list on the disk may be damaged.");
}

}  // namespace

void SaveBadTracks(const ListSector& sector, const BadTrackList& additions) {
  const MergedList merged = MergeBadTracks(sector.list, additions);
  SectorBytes bytes = sector.bytes;
  StoreBadTrackList(bytes, merged.list);
  const PrepBuffers& buffers = PlacePrepBuffers();
  PutSector(buffers.WriteBuffer, bytes);
  ClearScreen();
  ReturnFooter(false);
  SetCursor(1, 1);
  if (!WriteListSector(buffers.WriteBuffer)) {
    ReportFailedWrite(sector);
  } else if (merged.overflow) {
    PrintFieldText("Total number of bad tracks exceeded the limit.\r\n"
                   "Only first 83 bad tracks have been saved.");
  } else {
    PrintFieldText("Bad track list has been saved.\r\n\nRun " + Paint(kRunBright, 5) + "FDISK and " +
                   Paint(kRunBright, 6) + "FORMAT to spare bad tracks.");
  }
  WaitForEscape(kKeptKeysEscapeWait);
}

}  // namespace fdu::hdprep
