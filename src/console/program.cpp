#include "console/program.h"

#include "console/startup.h"
#include "disktest/register_disk_test.h"
#include "setup/register_setup.h"
#include "systest/register_system_test.h"

namespace fdu {

void FieldDiagnostics(platform::Platform& pc) {
  RegisterSetupScreen();  // with the CMOS record it edits
  RegisterSystemTest();   // with the component tests built so far
  RegisterDiskTest();     // main menu F3
  Startup(pc);
}

}  // namespace fdu
