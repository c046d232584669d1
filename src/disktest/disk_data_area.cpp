#include "disktest/disk_data_area.h"

#include "console/pc.h"
#include "console/program_records.h"

namespace fdu {

namespace {
// The program keeps 64 KB from its PSP (start-up); its own image, data and
// stack take the first part, the disk test's area lies above them. The
// system test's multiport buffer and descriptor tables (systest/program_data)
// lie in the same stretch: the two are never in use at once, and nothing the
// disk test keeps between its runs lives here (its records are the run's).
constexpr uint16_t kAreaParagraphsFromPsp = 0x0600;

DiskDataArea& Area() { return CurrentRecords().Record<DiskDataArea>(); }

}  // namespace

void PlaceDataArea() {
  DiskDataArea& area = Area();
  const uint16_t segment = static_cast<uint16_t>(Pc().dos().GetPsp() + kAreaParagraphsFromPsp);
  area.ReadBuffer = {segment, 0x0000};
  area.WriteBuffer = {segment, kTrackBufferBytes};
  area.FormatTable = {segment, 2 * kTrackBufferBytes};
  area.LowDensityTable = {segment, 2 * kTrackBufferBytes + 0x200};
  area.HighDensityTable = {segment, 2 * kTrackBufferBytes + 0x210};
}

const DiskDataArea& DataArea() { return Area(); }

}  // namespace fdu
