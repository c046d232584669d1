/*
 * Puts DiskTest's address into the main menu's handler table.
 */
#include "disktest/register_disk_test.h"

#include "console/main_menu.h"
#include "disktest/disk_test.h"

namespace fdu {

void RegisterDiskTest() { RegisteredMainMenuHandlers().disk_test = &DiskTest; }

}  // namespace fdu
