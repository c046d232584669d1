/*
 * Plugs the system test's functions into the start-up hooks and the main menu's handler table,
 * which must happen before either calls them.
 */
#include "systest/register_system_test.h"

#include "console/main_menu.h"
#include "console/startup_facts.h"
#include "systest/equipment_check.h"
#include "systest/error_display.h"
#include "systest/test_contract.h"
#include "systest/test_menu.h"

namespace fdu {

void RegisterSystemTest() {
  RegisteredStartupHooks().mark_test_entries = MarkTestEntries;
  MainMenuHandlers& menu = RegisteredMainMenuHandlers();
  menu.equipment_check = EquipmentCheck;
  // Stores the count handed in, replacing the old value rather than adding to it.
  menu.record_equipment_errors = [](uint16_t count) { ErrorCounters().EquipmentErrors = count; };
  menu.system_test_menu = SystemTestMenu;
  menu.show_error_history = ShowErrorHistoryFile;
}

}  // namespace fdu
