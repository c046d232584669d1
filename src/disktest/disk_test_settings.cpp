/*
 * Hands out the program's one settings record; all diskette drives share one range, all hard disks
 * another.
 */
#include "disktest/disk_test_settings.h"

#include "console/program_records.h"

namespace fdu {

DiskTestSettings& DiskSettings() { return CurrentRecords().Record<DiskTestSettings>(); }

DiskRange& RangeOf(uint8_t drive) {
  DiskTestSettings& s = DiskSettings();
  return IsDiskette(drive) ? s.FloppyRange : s.HardDiskRange;
}

}  // namespace fdu
