#include "program/program.h"

#include "console/program_records.h"
#include "console/startup.h"
#include "disktest/register_disk_test.h"
#include "hdprep/register_hdprep.h"
#include "setup/register_setup.h"
#include "systest/register_system_test.h"

namespace fdu {

void FieldDiagnostics(platform::Platform& pc) {
  // A restart unwinds through here and comes back with records made anew, as
  // the machine reloading the program would.
  ProgramRecords records(pc);
  RecordsScope scope(records);
  ComposeProgram();
  Startup();
}

void ComposeProgram() {
  RegisterSetupScreen();  // with the CMOS record it edits
  RegisterSystemTest();   // the menu, sequencer and error display
  RegisterComponentTests();
  RegisterDiskTest();     // main menu F3
  RegisterHardDiskPreparation();  // main menu F5
}

}  // namespace fdu
