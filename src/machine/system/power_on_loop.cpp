#include "machine/system/power_on_loop.h"

namespace machine {

int RunPowerOnLoop(Machine& machine, const Program& program) {
  for (;;) {
    try {
      machine.PowerOn();
      program(machine.platform());
      // A program that simply returns has ended as DOS would end it.
      machine.PowerDown();
      return 0;
    } catch (const ProgramExit& exit) {
      machine.PowerDown();
      return exit.code;
    } catch (const MachineReset&) {
      continue;
    } catch (const PowerOff&) {
      machine.PowerDown();
      return 0;
    } catch (const MachineHang&) {
      machine.PowerDown();
      return kHangStatus;
    }
  }
}

}  // namespace machine
