#include "systest/register_system_test.h"

#include "console/main_menu.h"
#include "console/startup_facts.h"
#include "systest/equipment_check.h"
#include "systest/error_display.h"
#include "systest/multiport_scan.h"
#include "systest/test_contract.h"
#include "systest/test_menu.h"
#include "diagnostics/coprocessor/coprocessor_test.h"
#include "tests/clock/clock_test.h"

namespace fdu {

namespace {

// The component tests that exist; each later test adds its line here.
void RegisterComponentTests() {
  RegisterClockTest();
  RegisterCoprocessorTest();
}

// Start-up tells the menu once per run which entries the machine has; a run
// (also one after a restart in the same process) starts with every test off.
void StartRun(bool lcd_panel, bool speed_switch_row15, bool speed_switch_row12) {
  ResetTestContract();
  ResetTestMenu();
  ResetMultiportScan();
  MarkTestEntries(lcd_panel, speed_switch_row15, speed_switch_row12);
}

}  // namespace

void RegisterSystemTest() {
  RegisterComponentTests();
  RegisteredStartupHooks().mark_test_entries = StartRun;
  MainMenuHandlers& menu = RegisteredMainMenuHandlers();
  menu.equipment_check = EquipmentCheck;
  menu.record_equipment_errors = [](uint16_t count) { ErrorCounters().EquipmentErrors = count; };
  menu.system_test_menu = SystemTestMenu;
  menu.show_error_history = ShowErrorHistoryFile;
}

}  // namespace fdu
