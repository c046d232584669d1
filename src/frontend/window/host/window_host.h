// The machine's host in a window: each key of the host's keyboard is a PC
// key going down and coming up, the pushbuttons and the speed switch are
// clicked, the screen is drawn as the adapter's monitor shows it. Waiting
// for input blocks on the window system, waking only when something on the
// screen blinks, so an idle program costs next to no processor time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frontend/common/controlled_host.h"
#include "frontend/common/draw/fill_scaler.h"
#include "frontend/common/draw/frame_renderer.h"
#include "frontend/window/host/window_port.h"
#include "machine/host/host.h"

namespace frontend {

class WindowHost : public ControlledHost {
 public:

  // Said when a choice of scaling could not be kept for the next run.
  using KeepScaling = std::function<std::string(Scaling)>;

  // `enhanced_keyboard`: the machine has the 101-key keyboard. `turbo`: the
  // machine starts with busy work unpaced. `scaling`: how the picture is
  // scaled at first; a choice from the host menu is handed to
  // `keep_scaling`, which gives what went wrong, empty when it was kept.
  WindowHost(WindowPort& port, FrameRenderer renderer, bool enhanced_keyboard, bool turbo,
             Scaling scaling = Scaling::kWhole, KeepScaling keep_scaling = {});
  void Poll(machine::HostContext& machine, machine::Nanos now) override;
  void Bell() override { port_.Beep(); }

  Scaling scaling() const { return scaling_; }
  bool fullscreen() const { return fullscreen_; }
  // Shown until the user has had time to read it and typed on.
  void ShowNotice(const std::string& message);
  // The picture last drawn, for tests.
  const std::vector<uint32_t>& picture() const { return pixels_; }
  int frames_drawn() const { return frames_drawn_; }

 private:
  struct Handled {
    bool anything = false;
    bool by_machine = false;  // something went to the machine: a wait ends
  };
  machine::Nanos WaitForInput(machine::HostContext& machine, machine::Nanos now,
                               machine::Nanos deadline) override;
  Handled HandleEvents(machine::HostContext& machine, const std::vector<WindowEvent>& events);
  bool Carry(machine::HostContext& machine, HostAction action);
  // The key as typed: with Shift where one of the host's is held.
  KeyCombo Typed(machine::KeyId key) const;
  void LetGo(machine::HostContext& machine);
  void SetFullscreen(bool on);
  void SetScaling(Scaling scaling);
  // The host menu's items as shown: each with its state where it has one.
  std::vector<std::wstring> MenuLabels() const;
  // A window point as a point of the picture; false off the picture.
  bool ToPicture(int wx, int wy, int& px, int& py) const;
  // Shows the picture 4:3-filled: scaled here, shown at scale 1.
  void PresentFilled(const FillPlacement& at, int window_w, int window_h, const Rect& changed,
                     bool all);
  // Draws and shows the picture when it differs from the last one shown.
  void DrawIfChanged(machine::HostContext& machine);
  BlinkPhase Blink() const;
  // When the blink next changes what is shown; -1 when nothing blinks.
  int64_t NextBlinkChange(const machine::ScreenView& screen) const;

  WindowPort& port_;
  FrameRenderer renderer_;
  bool enhanced_;
  Scaling scaling_;
  KeepScaling keep_scaling_;
  bool fullscreen_ = false;
  std::set<machine::KeyId> shifts_held_;  // the host's Shift keys down, for typed names
  int64_t epoch_;  // wall time of frame 0
  std::set<machine::KeyId> keys_down_;  // makes sent whose breaks are still due
  PanelControl held_ = PanelControl::kNone;
  int64_t last_input_check_ = INT64_MIN / 2;
  int64_t last_draw_ = INT64_MIN / 2;
  int frames_drawn_ = 0;
  std::vector<uint32_t> pixels_;
  std::vector<uint32_t> previous_;  // the picture the window shows
  // What the last picture showed.
  std::vector<uint8_t> shown_cells_;
  machine::ScreenView shown_view_;
  WindowOverlay shown_overlay_;
  BlinkPhase shown_blink_;
  Placement shown_placement_;
  FillPlacement shown_fill_;
  Scaling shown_scaling_ = Scaling::kWhole;
  int shown_window_w_ = 0, shown_window_h_ = 0;
  bool shown_ = false;
  // The 4:3 fill's sums for the window's size, and the window's picture.
  std::optional<FillScaler> fill_;
  std::vector<uint32_t> window_pixels_;
};

}  // namespace frontend
