#include "disktest/disk_data_area.h"

#include "console/pc.h"

namespace fdu {

namespace {
// The program keeps 64 KB from its PSP (start-up); its own image, data and
// stack take the first part, the disk test's area lies above them.
constexpr uint16_t kAreaParagraphsFromPsp = 0x0600;

DiskDataArea g_area;

}  // namespace

void PlaceDataArea() {
  const uint16_t segment = static_cast<uint16_t>(Pc().dos().GetPsp() + kAreaParagraphsFromPsp);
  g_area.ReadBuffer = {segment, 0x0000};
  g_area.WriteBuffer = {segment, kTrackBufferBytes};
  g_area.FormatTable = {segment, 2 * kTrackBufferBytes};
  g_area.LowDensityTable = {segment, 2 * kTrackBufferBytes + 0x200};
  g_area.HighDensityTable = {segment, 2 * kTrackBufferBytes + 0x210};
}

const DiskDataArea& DataArea() { return g_area; }

}  // namespace fdu
