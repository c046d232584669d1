#include "frontend/window/sdl/sdl_port.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace frontend {

namespace {

// Until the window manager tells its frame: a title bar as most have.
constexpr int kAssumedTitleBar = 32;

// The bell: a short square wave, as the PC's speaker gives it at about
// 900 Hz for a moment.
constexpr int kToneRate = 22050;
constexpr int kToneHz = 896;
constexpr int kToneMs = 120;

}  // namespace

std::unique_ptr<SdlPort> SdlPort::Open(const std::string& title, const FrameLayout& layout,
                                       Scaling scaling, std::string& error) {
  const int width = layout.width;
  const int height = layout.height;
  // The window's surface in memory, shown with the window system's own
  // means (shared memory on X11), not through OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // A window on the desktop or nothing: where the display named cannot be
  // reached, SDL would otherwise go on to a driver that shows nobody
  // anything. SDL_VIDEODRIVER still chooses where it is set.
  const char* driver = SDL_getenv("SDL_VIDEODRIVER");
  if (driver == nullptr || driver[0] == '\0') SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  // The port's SignalWatch handles the signals that end a run.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const char* display = SDL_getenv("DISPLAY");
    error = std::string("cannot open a window on the display ") +
            (display != nullptr && display[0] != '\0' ? display : "of WAYLAND_DISPLAY") + " (" +
            SDL_GetError() + ")";
    return nullptr;
  }
  std::unique_ptr<SdlPort> port(new SdlPort());
  // As large as the picture goes on the desktop less its panels, with the
  // window's frame and a small margin round it. The frame is known only
  // once the window is there: until then a title bar is assumed.
  SDL_Rect usable{};
  const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
  const Size desktop = known ? Size{usable.w, usable.h} : Size{width, height};
  Decorations frame{kAssumedTitleBar, 0, 0, 0};
  Size size = OpeningSize(layout, scaling, desktop, frame);
  port->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.width, size.height, SDL_WINDOW_RESIZABLE);
  if (port->window_ == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(port->window_, width, height);
  // The window manager's own frame, where it tells it: a size that fits
  // better than the assumption.
  SDL_PumpEvents();
  Decorations told{};
  if (known && SDL_GetWindowBordersSize(port->window_, &told.top, &told.left, &told.bottom, &told.right) == 0 &&
      (told.top | told.left | told.bottom | told.right) != 0) {
    const Size better = OpeningSize(layout, scaling, desktop, told);
    if (better != size) {
      SDL_SetWindowSize(port->window_, better.width, better.height);
      SDL_SetWindowPosition(port->window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  if (SDL_GetWindowSurface(port->window_) == nullptr) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }
  port->picture_width_ = width;
  port->picture_height_ = height;
  // Keys are read as keys, not as text for an input method.
  SDL_StopTextInput();
  return port;
}

SdlPort::~SdlPort() {
  if (audio_ != 0) SDL_CloseAudioDevice(audio_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
  SDL_Quit();
}

void SdlPort::Wait(int64_t timeout_ns) {
  StopToneWhenDone();
  if (signals_.signal_number() != 0 && !signal_taken_) return;  // Take has a close to give
  if (timeout_ns == 0) {
    SDL_PumpEvents();
    return;
  }
  // A signal interrupts the wait, but one that comes just before it begins
  // would be seen only at the next event: no wait lasts longer than this.
  constexpr int kLongestWaitMs = 1000;
  // A tone still playing needs the wait to end so its device can close.
  const int longest = audio_ != 0 ? kToneMs : kLongestWaitMs;
  // Rounded up, so a wait for a moment in the next millisecond is not a
  // busy loop of zero-length waits.
  const int64_t ms = timeout_ns < 0 ? longest
                                    : std::min<int64_t>((timeout_ns + 999'999) / 1'000'000, longest);
  SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
}

std::vector<WindowEvent> SdlPort::Take() {
  std::vector<WindowEvent> events;
  if (signals_.signal_number() != 0 && !signal_taken_) {
    signal_taken_ = true;
    signals_.Drain();
    WindowEvent close;
    close.kind = WindowEvent::Kind::kClose;
    events.push_back(close);
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    WindowEvent out;
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        out.kind = e.type == SDL_KEYDOWN ? WindowEvent::Kind::kKeyDown : WindowEvent::Kind::kKeyUp;
        out.usage = static_cast<int>(e.key.keysym.scancode);
        out.repeat = e.key.repeat != 0;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) continue;
        out.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::kMouseDown
                                                 : WindowEvent::Kind::kMouseUp;
        out.x = e.button.x;
        out.y = e.button.y;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
            out.kind = WindowEvent::Kind::kFocusLost;
            break;
          case SDL_WINDOWEVENT_CLOSE:
            out.kind = WindowEvent::Kind::kClose;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
            out.kind = WindowEvent::Kind::kExposed;
            break;
          default:
            continue;
        }
        break;
      case SDL_QUIT:
        out.kind = WindowEvent::Kind::kClose;
        break;
      default:
        continue;
    }
    events.push_back(out);
  }
  return events;
}

void SdlPort::OutputSize(int& width, int& height) const {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    width = picture_width_;
    height = picture_height_;
    return;
  }
  width = surface->w;
  height = surface->h;
}

void SdlPort::Present(std::span<const uint32_t> pixels, int width, int height,
                      const Placement& placement, const Rect& changed, bool all) {
  if (width <= 0 || height <= 0 ||
      pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
    return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(pixels.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (picture == nullptr) return;
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
  if (all) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  const Rect& r = all ? Rect{0, 0, width, height} : changed;
  SDL_Rect from{r.x, r.y, r.w, r.h};
  SDL_Rect to{placement.x + r.x * placement.scale, placement.y + r.y * placement.scale,
              r.w * placement.scale, r.h * placement.scale};
  // Whole multiples with the nearest pixel: sharp dots, no blur.
  if (placement.scale == 1) {
    SDL_BlitSurface(picture, &from, surface, &to);
  } else {
    SDL_BlitScaled(picture, &from, surface, &to);
  }
  SDL_FreeSurface(picture);
  if (all) {
    SDL_UpdateWindowSurface(window_);
  } else {
    // The blit clipped `to` to the window.
    SDL_UpdateWindowSurfaceRects(window_, &to, 1);
  }
}

void SdlPort::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  // The desktop's own mode: no change of the display's resolution, and the
  // picture placed in the whole screen as in a window of that size.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

int64_t SdlPort::WallNow() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SdlPort::Beep() {
  if (audio_ == 0) {
    // A machine without sound (a test under Xvfb) rings no bell; that is no
    // reason to stop.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = kToneRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (audio_ == 0) return;
  }
  std::vector<int16_t> tone(kToneRate * kToneMs / 1000);
  const int half_period = kToneRate / kToneHz / 2;
  for (size_t i = 0; i < tone.size(); ++i) {
    tone[i] = (static_cast<int>(i) / half_period) % 2 == 0 ? 3000 : -3000;
  }
  SDL_QueueAudio(audio_, tone.data(), static_cast<Uint32>(tone.size() * sizeof(int16_t)));
  SDL_PauseAudioDevice(audio_, 0);
}

void SdlPort::StopToneWhenDone() {
  // An open audio device keeps a thread feeding it; an idle machine should
  // cost nothing, so it is closed once the tone has played.
  if (audio_ != 0 && SDL_GetQueuedAudioSize(audio_) == 0) {
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
  }
}

}  // namespace frontend
