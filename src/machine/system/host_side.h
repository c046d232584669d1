// What a host does to the machine while the machine has called it: keys to
// the keyboard, pushbuttons to the front panel, the speed switch to the
// clock selection, resets and power-off carried out when the call returns;
// and what the host sees: the screen, the time, the machine's messages.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "machine/host/host.h"

namespace machine {

class Board;
class Firmware;

class HostSide : public HostContext {
 public:
  HostSide(Board& board, const Firmware& firmware, std::vector<std::string>& messages)
      : board_(board), firmware_(firmware), messages_(messages) {}

  void KeyDown(KeyId key) override;
  void KeyUp(KeyId key) override;
  void FrontPanelButton(int number, bool down) override;
  void SpeedSwitch() override;
  void RequestReset() override { reset_requested_ = true; }
  void RequestPowerOff() override { power_off_requested_ = true; }
  ScreenView Screen() const override;
  Nanos Now() const override;
  std::vector<std::string> TakeMessages() override { return std::exchange(messages_, {}); }

  // Carries out what the host asked for: PowerOff or MachineReset thrown.
  // Called after every time step, so the common case costs a test only.
  void CarryOutRequests() {
    if (power_off_requested_ || reset_requested_) ThrowRequested();
  }
  // A new power-on forgets a reset asked for before it.
  void ForgetReset() { reset_requested_ = false; }

 private:
  [[noreturn]] void ThrowRequested();

  Board& board_;
  const Firmware& firmware_;
  std::vector<std::string>& messages_;
  bool reset_requested_ = false;
  bool power_off_requested_ = false;
};

}  // namespace machine
