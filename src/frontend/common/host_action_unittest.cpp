/*
 * Runs CarryHostAction once per table row against a machine that records its calls as text, then
 * compares the return value, the record and the two flags passed by reference. The return value
 * and the record are checked apart because they can differ: turbo counts as carried out though the
 * machine receives no call.
 */
#include "frontend/common/host_action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/common/testing/recording_machine.h"

namespace frontend {
namespace {

// CarryHostAction never reads the screen, so an empty view is enough for this machine.
class FakeMachine : public RecordingMachine {
 public:
  machine::ScreenView Screen() const override { return {}; }
};

TEST(HostActionTest, EachSwitchAndButtonReachesTheMachineAndTheRestGiveItNothing) {
  struct Case {
    std::string name;
    HostAction action;
    bool turbo_before;
    std::vector<std::string> log;
    bool carried;
    bool turbo_after;
    bool powered_off_after;
  };
  // The log is compared in order, so a pushbutton released before it was pressed would fail its
  // row.
  const std::vector<Case> cases = {
      {"nothing", HostAction::kNone, false, {}, false, false, false},
      {"close", HostAction::kClose, true, {}, false, true, false},
      {"send a key is the frontend's own", HostAction::kSendKey, false, {}, false, false, false},
      {"power off", HostAction::kPowerOff, false, {"power off"}, true, false, true},
      {"reset", HostAction::kReset, false, {"reset"}, true, false, false},
      {"pushbutton 1", HostAction::kButton1, false, {"button 1 down", "button 1 up"}, true, false,
       false},
      {"pushbutton 2", HostAction::kButton2, false, {"button 2 down", "button 2 up"}, true, false,
       false},
      {"pushbutton 3", HostAction::kButton3, false, {"button 3 down", "button 3 up"}, true, false,
       false},
      {"speed switch", HostAction::kSpeedSwitch, true, {"speed switch"}, true, true, false},
      // Turbo is the host's pacing: the machine is given nothing.
      {"turbo on", HostAction::kTurbo, false, {}, true, true, false},
      {"turbo off", HostAction::kTurbo, true, {}, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new machine for each row keeps the calls of earlier rows out of its log.
    FakeMachine machine;
    bool turbo = c.turbo_before;
    bool powered_off = false;
    EXPECT_EQ(CarryHostAction(machine, c.action, turbo, powered_off), c.carried);
    EXPECT_EQ(machine.log, c.log);
    EXPECT_EQ(turbo, c.turbo_after);
    EXPECT_EQ(powered_off, c.powered_off_after);
  }
}

}  // namespace
}  // namespace frontend
