// The component tests of the system test, one line each. A test that is not
// registered here shows no entry in the system test menu.
#include "diagnostics/clock/clock_test.h"
#include "diagnostics/coprocessor/coprocessor_test.h"
#include "diagnostics/display/display_test.h"
#include "diagnostics/frontpanel/front_panel_test.h"
#include "diagnostics/frontpanel/speed_switch_test.h"
#include "diagnostics/keyboard/keyboard_test.h"
#include "diagnostics/memory/expansion_memory_test.h"
#include "diagnostics/multiport/multiport_test.h"
#include "diagnostics/parallel/parallel_test.h"
#include "diagnostics/serial/serial_port_test.h"
#include "program/program.h"

namespace fdu {

void RegisterComponentTests() {
  // In the order of the menu's entries.
  RegisterClockTest();
  RegisterDisplayTest();
  RegisterKeyboardTest();
  RegisterSerialTest();
  RegisterMultiportTest();
  RegisterParallelTest();
  RegisterCoprocessorTest();
  RegisterExpansionMemoryTest();
  RegisterFrontPanelTest();
  RegisterSpeedSwitchTests();
}

}  // namespace fdu
