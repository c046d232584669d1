/*
 * Fetches the settings record from the current run and picks the diskette or hard disk range in
 * it.
 */
#include "disktest/disk_test_settings.h"

#include "console/program_run.h"

namespace fdu {

DiskTestSettings& DiskSettings() { return CurrentRun().Part<DiskTestSettings>(); }

DiskRange& RangeOf(uint8_t drive) {
  DiskTestSettings& s = DiskSettings();
  return IsDiskette(drive) ? s.FloppyRange : s.HardDiskRange;
}

}  // namespace fdu
