// The component tests of the system test, one line each. A test that is not
// registered here shows no entry in the system test menu.
#include "diagnostics/clock/clock_test.h"
#include "diagnostics/coprocessor/coprocessor_test.h"
#include "diagnostics/frontpanel/front_panel_test.h"
#include "diagnostics/frontpanel/speed_switch_test.h"
#include "diagnostics/parallel/parallel_test.h"
#include "program/program.h"

namespace fdu {

void RegisterComponentTests() {
  RegisterClockTest();
  RegisterFrontPanelTest();
  RegisterSpeedSwitchTests();
  RegisterParallelTest();
  RegisterCoprocessorTest();
}

}  // namespace fdu
