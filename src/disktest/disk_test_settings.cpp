#include "disktest/disk_test_settings.h"

namespace fdu {

DiskTestSettings& DiskSettings() {
  static DiskTestSettings settings;
  return settings;
}

DiskRange& RangeOf(uint8_t drive) {
  DiskTestSettings& s = DiskSettings();
  return IsDiskette(drive) ? s.FloppyRange : s.HardDiskRange;
}

}  // namespace fdu
