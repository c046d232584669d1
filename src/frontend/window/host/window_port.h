// What the window host needs of a window system: events, a place to show
// the picture, the wall clock, a beep. The SDL window is one; the host's
// tests use a stand-in.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <thread>
#include <vector>

#include "frontend/common/draw/frame_layout.h"
#include "frontend/common/host_menu.h"

namespace frontend {

struct WindowEvent {
  enum class Kind {
    kKeyDown,    // `usage`: the key's USB HID usage; `repeat`: the host's own key repeat
    kKeyUp,
    kMouseDown,  // the left button at (x, y), window pixels
    kMouseUp,
    kFocusLost,  // keys and buttons held are let go of
    kClose,      // the window's close button
    kExposed,    // the picture must be shown again (resized, uncovered)
    kHostAction, // `action`: a switch or button of the host's own beside the picture
                 // (the web page's power and reset buttons), as its host menu item
  };
  Kind kind = Kind::kExposed;
  int usage = 0;
  bool repeat = false;
  int x = 0;
  int y = 0;
  HostAction action = HostAction::kNone;
};

class WindowPort {
 public:
  virtual ~WindowPort() = default;
  // Waits until an event is there or `timeout_ns` has passed (negative:
  // no limit; 0: only looks), without taking it.
  virtual void Wait(int64_t timeout_ns) = 0;
  // The events there now.
  virtual std::vector<WindowEvent> Take() = 0;
  // The window's drawable size in pixels.
  virtual void OutputSize(int& width, int& height) const = 0;
  // Shows the picture (width x height 0xAARRGGBB pixels) placed and scaled
  // by a whole multiple (a picture the window's own size at scale 1: one
  // the host has scaled itself). Only `changed` (in picture pixels)
  // differs from what was shown before; with `all`, the whole window is
  // drawn anew, the margins round the picture included.
  virtual void Present(std::span<const uint32_t> pixels, int width, int height,
                       const Placement& placement, const Rect& changed, bool all) = 0;
  // The window over the whole screen, or back to a window on the desktop;
  // the new size comes as kExposed.
  virtual void SetFullscreen(bool on) = 0;
  virtual int64_t WallNow() const = 0;  // nanoseconds, steady
  // Sleeps so many nanoseconds: where a busy program runs ahead of the
  // wall clock.
  virtual void Sleep(int64_t ns) { std::this_thread::sleep_for(std::chrono::nanoseconds(ns)); }
  virtual void Beep() = 0;
};

}  // namespace frontend
