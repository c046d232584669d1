// The window itself, on SDL2: events in, the picture out into the window's
// own surface, scaled by whole multiples (or already scaled by the host for
// the 4:3 fill), only the rows that changed sent to the display; the whole
// screen on request; and a short tone for the bell. The surface rather than a
// renderer: on a display without a graphics card (a remote X server, Xvfb)
// a renderer's software OpenGL costs milliseconds a frame, and a blinking
// cursor would keep a core busy.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "frontend/common/signal_watch.h"
#include "frontend/window/host/window_port.h"

namespace frontend {

class SdlPort : public WindowPort {
 public:
  // Opens a window that shows `layout`'s picture, as large as `scaling`
  // makes it on the desktop (frame_layout.h: OpeningSize). Empty, with
  // `error` set, when the window system refuses.
  static std::unique_ptr<SdlPort> Open(const std::string& title, const FrameLayout& layout,
                                       Scaling scaling, std::string& error);
  ~SdlPort() override;
  SdlPort(const SdlPort&) = delete;
  SdlPort& operator=(const SdlPort&) = delete;

  void Wait(int64_t timeout_ns) override;
  std::vector<WindowEvent> Take() override;
  void OutputSize(int& width, int& height) const override;
  void Present(std::span<const uint32_t> pixels, int width, int height, const Placement& placement,
               const Rect& changed, bool all) override;
  void SetFullscreen(bool on) override;
  int64_t WallNow() const override;
  void Beep() override;

  // SIGTERM, SIGHUP or SIGINT closes the window as its close button does
  // (the machine switched off in good order); the first one's number, 0
  // when none came.
  int stop_signal() const { return signals_.signal_number(); }

 private:
  SdlPort() = default;
  void StopToneWhenDone();

  SDL_Window* window_ = nullptr;
  int picture_width_ = 0;
  int picture_height_ = 0;
  bool fullscreen_ = false;
  SDL_AudioDeviceID audio_ = 0;
  // Ours, not SDL's: SDL turns SIGINT and SIGTERM into a close that cannot
  // be told from the close button's, and leaves SIGHUP to end the process
  // without the machine switched off.
  SignalWatch signals_;
  bool signal_taken_ = false;
};

}  // namespace frontend
