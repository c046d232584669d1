// What the terminal's host and the window's have alike as machine::Host:
// the host controls (host_controls.h), the pacing of busy work after each
// stretch of virtual time and each wait, and what the run leaves to say.
// Each reads its own input while it waits and draws its own picture.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "frontend/common/host_controls.h"
#include "frontend/common/host_hunt.h"
#include "machine/host/host.h"

namespace frontend {

class ControlledHost : public machine::Host {
 public:
  static constexpr int64_t kInputInterval = HostControls::kInputInterval;
  static constexpr int64_t kDrawInterval = HostControls::kDrawInterval;
  static constexpr int64_t kNoticeMinimum = HostControls::kNoticeMinimum;

  // A fault hunt: the host menu gets "Name the fault".
  void SetHunt(HostHunt* hunt) { controls_.SetHunt(hunt); }

  // Waits as WaitForInput does; the pacing goes on from where it ended.
  machine::Nanos WaitInput(machine::HostContext& machine, machine::Nanos now,
                           machine::Nanos deadline) final;
  void AfterTimeStep(machine::Nanos now) override { controls_.pacing().AfterTimeStep(now); }

  bool turbo() const { return controls_.turbo(); }
  // The machine was switched off from the host (its menu, a signal, the
  // window closed) rather than left by its program.
  bool powered_off() const { return controls_.powered_off(); }
  // The machine's messages shown during the run, to be said again once it
  // is over.
  const std::vector<std::string>& messages() const { return controls_.messages(); }

 protected:
  // `turbo`: the machine starts with busy work unpaced. `own_items`: the
  // host's own menu items.
  ControlledHost(WallPacing::WallClock wall, WallPacing::Sleep sleep, bool turbo,
                 std::span<const HostMenuItem> own_items = {})
      : controls_(std::move(wall), std::move(sleep), turbo, own_items) {}

  // Hands on input until something goes to the machine or the virtual
  // `deadline` is reached; returns the virtual time to go on from.
  virtual machine::Nanos WaitForInput(machine::HostContext& machine, machine::Nanos now,
                                      machine::Nanos deadline) = 0;

  HostControls controls_;
};

}  // namespace frontend
