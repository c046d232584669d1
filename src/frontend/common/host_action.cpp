#include "frontend/common/host_action.h"

namespace frontend {

bool CarryHostAction(machine::HostContext& machine, HostAction action, bool& turbo,
                     bool& powered_off) {
  switch (action) {
    case HostAction::kNone:
    case HostAction::kClose:
    case HostAction::kSendKey:
    case HostAction::kNameFault:
    case HostAction::kShowVerdict:
    case HostAction::kFullscreen:
    case HostAction::kScaling:
      return false;
    case HostAction::kPowerOff:
      powered_off = true;
      machine.RequestPowerOff();
      return true;
    case HostAction::kReset:
      machine.RequestReset();
      return true;
    case HostAction::kButton1:
    case HostAction::kButton2:
    case HostAction::kButton3: {
      // The panel latches a press until the program acknowledges it, so a
      // press and release at once is not missed.
      int number = 1 + static_cast<int>(action) - static_cast<int>(HostAction::kButton1);
      machine.FrontPanelButton(number, true);
      machine.FrontPanelButton(number, false);
      return true;
    }
    case HostAction::kSpeedSwitch:
      machine.SpeedSwitch();
      return true;
    case HostAction::kTurbo:
      // The host's own pacing (wall_pacing.h) follows the switch.
      turbo = !turbo;
      return true;
  }
  return false;
}

}  // namespace frontend
