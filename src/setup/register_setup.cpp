#include "setup/register_setup.h"

#include "console/main_menu.h"
#include "console/startup_facts.h"
#include "setup/setup_config.h"
#include "setup/setup_fields.h"
#include "setup/setup_help.h"
#include "setup/setup_keys.h"
#include "setup/typed_entry.h"

namespace fdu {

namespace {

// Start-up runs once per power-on or restart: what the setup screen kept
// from an earlier run in this process (highlight, type list end, typing)
// starts afresh with the field set.
void ConfigureForThisRun(bool front_panel_present, bool speed_selectable, bool keyclick_available) {
  SetupHelp() = HelpState{};
  Typed() = TypedEntry{};
  SetupStatus& flags = SetupFlags();
  flags.SaveArmed = false;
  flags.LeaveArmed = false;
  flags.Typing = false;
  flags.EntryRejected = false;
  ConfigureSetupFields(front_panel_present, speed_selectable, keyclick_available);
}

}  // namespace

void RegisterSetupScreen() {
  RegisterCmosRecord();
  RegisteredStartupHooks().configure_setup_fields = &ConfigureForThisRun;
  RegisteredMainMenuHandlers().system_setup = &SystemSetup;
}

}  // namespace fdu
