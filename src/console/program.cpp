#include "console/program.h"

#include "console/startup.h"
#include "setup/register_setup.h"

namespace fdu {

void FieldDiagnostics(platform::Platform& pc) {
  RegisterSetupScreen();  // with the CMOS record it edits
  Startup(pc);
}

}  // namespace fdu
