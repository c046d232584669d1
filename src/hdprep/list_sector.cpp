#include "hdprep/list_sector.h"

#include "console/pc.h"
#include "console/print.h"
#include "hdprep/prep_buffers.h"
#include "hdprep/prep_output.h"
#include "hdprep/prep_session.h"
#include "systest/test_contract.h"

namespace fdu::hdprep {

namespace {
constexpr platform::DiskPlace kSectorZero{0, 1, 0};  // cylinder 0, sector 1, head 0
}  // namespace

void ReadDriveGeometry() {
  const platform::DriveParameters p = Pc().disk().GetParameters(BiosDriveNumber());
  // The session keeps its earlier limits here, and OpenListSector goes on to the read all the
  // same.
  if (p.carry) return;
  DriveGeometry& g = Session().DriveGeometry;
  g.LargestHead = p.last.dh;
  g.LargestCylinder = static_cast<uint16_t>(p.last.ch | (p.last.cl & 0xC0) << 2);
}

std::optional<ListSector> OpenListSector() {
  ErrorCounters().HardDiskTestErrors = 0;
  ReadDriveGeometry();
  platform::Disk& disk = Pc().disk();
  const uint8_t drive = BiosDriveNumber();
  disk.Reset(drive);
  disk.Recalibrate(drive);
  const PrepBuffers& buffers = PlacePrepBuffers();
  if (disk.Read(drive, 1, kSectorZero, buffers.SectorImage).carry) {
    ClearScreen();
    ReturnFooter(false);
    SetCursor(1, 1);
    PrintFieldText(WithDriveLetter("Hardware error -  failed to access the selected drive C:") +
                   "\r\nCheck the cable connections on the hard disk and disk controller card "
                   "\r\nand run the program again. ");
    WaitForEscape(kKeptKeysEscapeWait);
    return std::nullopt;
  }
  ListSector sector;
  sector.bytes = LoadSector(buffers.SectorImage);
  ClearScreen();
  PrepTitle("HARD DISK DRIVE TEST");
  std::optional<BadTrackList> list = ReadBadTrackList(sector.bytes);
  if (!list) {
    PrepText("\r\n\nIncompatible partition \r\n\r\n");
    ReturnFooter(false);
    WaitForEscape(kKeptKeysEscapeWait);
    return std::nullopt;
  }
  sector.list = std::move(*list);
  return sector;
}

}  // namespace fdu::hdprep
