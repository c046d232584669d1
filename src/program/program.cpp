#include "program/program.h"

#include "console/startup.h"
#include "setup/register_setup.h"
#include "systest/register_system_test.h"

namespace fdu {

void FieldDiagnostics(platform::Platform& pc) {
  RegisterSetupScreen();  // with the CMOS record it edits
  RegisterSystemTest();   // the menu, sequencer and error display
  RegisterComponentTests();
  Startup(pc);
}

}  // namespace fdu
