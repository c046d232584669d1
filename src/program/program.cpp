#include "program/program.h"

#include "console/program_run.h"
#include "console/startup.h"
#include "disktest/register_disk_test.h"
#include "hdprep/register_hdprep.h"
#include "setup/register_setup.h"
#include "systest/register_system_test.h"

namespace fdu {

void FieldDiagnostics(platform::Platform& pc) {
  // A restart unwinds through here and comes back with a run made anew, as
  // the machine reloading the program would.
  ProgramRun run(pc);
  RunScope scope(run);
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
