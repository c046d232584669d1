#include "console/program.h"

#include "console/startup.h"
#include "setup/setup_config.h"

namespace fdu {

void FieldDiagnostics(platform::Platform& pc) {
  RegisterCmosRecord();
  Startup(pc);
}

}  // namespace fdu
