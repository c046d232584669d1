/*
 * Puts the preparation's entry function into the main menu's table of handlers.
 */
#include "hdprep/register_hdprep.h"

#include "console/main_menu.h"
#include "hdprep/prep_menu.h"

namespace fdu {

void RegisterHardDiskPreparation() {
  RegisteredMainMenuHandlers().hard_disk_preparation = &hdprep::HardDiskPreparation;
}

}  // namespace fdu
