/*
 * Turns window events into key, button and switch calls on the machine, and the machine's screen
 * into pixels for the window port. WaitForInput and Poll both pass the port's events through
 * HandleEvents and may then call DrawIfChanged: the first loops, sleeping until input, the
 * deadline or the next blink, the second returns at once and limits itself by wall time.
 * keys_down_ and held_ record what is still pressed, so that a release goes where its press went.
 * The shown_ members describe the last picture; clearing shown_ forces a full one.
 */
#include "frontend/window/host/window_host.h"

#include <algorithm>
#include <cstring>

#include "frontend/common/cp437_wide.h"
#include "frontend/common/work_text.h"
#include "frontend/window/keys/usb_keys.h"

namespace frontend {

namespace {

// Bit 5 of the start line hides the cursor whatever cursor_visible says: a start of 6 shows it,
// 0x26 does not.
bool CursorShown(const machine::ScreenView& s) {
  return s.cursor_visible && (s.cursor_start & 0x20) == 0;
}

bool AnyBlinking(const machine::ScreenView& s) {
  if (!s.blink || s.cells == nullptr) return false;
  const int count = s.rows * s.columns;
  for (int i = 0; i < count; ++i) {
    if (s.cells[2 * i + 1] & 0x80) return true;
  }
  return false;
}

// Leaves the cells out: the remembered view has its cell pointer cleared, and DrawIfChanged
// compares the bytes itself. Work is compared by its text, so a difference the text does not show
// causes no redraw.
bool SameView(const machine::ScreenView& a, const machine::ScreenView& b) {
  return a.mode == b.mode && a.columns == b.columns && a.rows == b.rows &&
         a.monochrome_adapter == b.monochrome_adapter && a.cursor_visible == b.cursor_visible &&
         a.cursor_row == b.cursor_row && a.cursor_column == b.cursor_column &&
         a.cursor_start == b.cursor_start && a.cursor_end == b.cursor_end && a.border == b.border &&
         a.blink == b.blink && a.lcd == b.lcd && a.high_speed == b.high_speed &&
         a.keyclick == b.keyclick && WorkText(a.work) == WorkText(b.work);
}

bool IsShift(machine::KeyId key) { return key == machine::kKeyLeftShift || key == 0x36; }

// Counts from 1, so the pushbuttons' enumerators must be consecutive. Callers first rule out kNone
// and kSpeedSwitch, which have no button number.
int ButtonOf(PanelControl control) {
  return static_cast<int>(control) - static_cast<int>(PanelControl::kButton1) + 1;
}

// The window's own items, after those of every host.
constexpr HostMenuItem kWindowItems[] = {
    {L"Fullscreen on/off (F11)", HostAction::kFullscreen, 'F'},
    {L"Scaling: whole or 4:3", HostAction::kScaling, 'S'},
};

std::wstring_view OnOff(bool on) { return on ? L" (now on)" : L" (now off)"; }

}  // namespace

// The base class is given callbacks that refer to the port, so the port must outlive this host.
// pixels_ is sized from the renderer already moved into its member, which rests on the members'
// declaration order.
WindowHost::WindowHost(WindowPort& port, FrameRenderer renderer, bool enhanced_keyboard, bool turbo,
                       Scaling scaling, KeepScaling keep_scaling)
    : ControlledHost([&port] { return port.WallNow(); }, [&port](int64_t ns) { port.Sleep(ns); },
                     turbo, kWindowItems),
      port_(port),
      renderer_(std::move(renderer)),
      enhanced_(enhanced_keyboard),
      scaling_(scaling),
      keep_scaling_(std::move(keep_scaling)),
      epoch_(port.WallNow()),
      pixels_(renderer_.PixelCount(), 0) {}

void WindowHost::ShowNotice(const std::string& message) {
  controls_.ShowNotice(Utf8ToWide(message));
}

// Adds the wall time spent here to the machine's time and returns the moment reached. With now at
// 7 s and a deadline 15 ms on, a key after 10 ms returns 7.010 s, and no key returns 7.015 s. A
// deadline already behind returns now, so time does not run backwards.
machine::Nanos WindowHost::WaitForInput(machine::HostContext& machine, machine::Nanos now,
                                        machine::Nanos deadline) {
  const int64_t start = port_.WallNow();
  for (;;) {
    Handled handled = HandleEvents(machine, port_.Take());
    const int64_t wall = port_.WallNow();
    const int64_t elapsed = std::max<int64_t>(wall - start, 0);
    const machine::Nanos reached =
        deadline - now <= elapsed ? std::max(deadline, now) : now + elapsed;
    // Whatever the program drew before it began to wait is shown now; while
    // it waits, only a blink or the host's own drawings change the picture.
    DrawIfChanged(machine);
    if (handled.by_machine || reached >= deadline) return reached;
    // -1 waits without limit. The return above leaves a finite timeout greater than 0, and a blink
    // can only shorten it; waking for one goes round the loop, which draws the new phase and
    // sleeps again.
    int64_t timeout = deadline == machine::kNever ? -1 : deadline - reached;
    const int64_t blink = NextBlinkChange(machine.Screen());
    if (blink >= 0) {
      const int64_t until_blink = std::max<int64_t>(blink - wall, 0);
      if (timeout < 0 || until_blink < timeout) timeout = until_blink;
    }
    port_.Wait(timeout);
  }
}

// A draw is considered just on calls that also check input. With checks every 10 ms and draws at
// least 16 ms apart, steady polling draws at 0, 20 and 40 ms.
void WindowHost::Poll(machine::HostContext& machine, machine::Nanos now) {
  controls_.pacing().Start(now);
  const int64_t wall = port_.WallNow();
  if (wall - last_input_check_ < kInputInterval) return;
  last_input_check_ = wall;
  HandleEvents(machine, port_.Take());
  if (wall - last_draw_ >= kDrawInterval) DrawIfChanged(machine);
}

// Works through the whole batch in order, even past an event that ends the wait; by_machine
// gathers over all of them whether WaitForInput should return.
WindowHost::Handled WindowHost::HandleEvents(machine::HostContext& machine,
                                             const std::vector<WindowEvent>& events) {
  Handled handled;
  for (const WindowEvent& e : events) {
    handled.anything = true;
    switch (e.kind) {
      case WindowEvent::Kind::kKeyDown: {
        // The keyboard repeats a held key itself, at the rate the program
        // set; the host's own repeat would double it.
        if (e.repeat) break;
        const UsbKey key = PcKeyForUsage(e.usage, enhanced_);
        if (key.kind == UsbKeyKind::kFullscreenKey) {
          SetFullscreen(!fullscreen_);
          break;
        }
        if (key.kind == UsbKeyKind::kHostKey) {
          controls_.PressHostKey();
          break;
        }
        if (key.kind != UsbKeyKind::kPcKey) break;
        // Noted before the host controls see the key, since a Shift they take for themselves must
        // still count in Typed for the next key.
        if (IsShift(key.key)) shifts_held_.insert(key.key);
        // The dialogue and a PC key's name take the key as typed, Shift
        // held or not; the menu takes it as itself.
        const HostControls::Pressed pressed =
            controls_.Press(machine, Typed(key.key), KeyCombo{{}, key.key});
        // A key the host takes does not enter keys_down_, so its release is not sent to the
        // machine either. When the press itself sent keys, Carry is not called.
        if (pressed.host) {
          handled.by_machine |= pressed.keys_sent || Carry(machine, pressed.chosen);
          break;
        }
        if (keys_down_.insert(key.key).second) {
          machine.KeyDown(key.key);
          handled.by_machine = true;
        }
        break;
      }
      case WindowEvent::Kind::kKeyUp: {
        // A key's break goes wherever its make went: a key held while the
        // host menu opened still comes up at the machine.
        const UsbKey key = PcKeyForUsage(e.usage, enhanced_);
        // Done apart from keys_down_, because a Shift pressed while the host controls had the
        // keyboard is in shifts_held_ but not there.
        if (key.kind == UsbKeyKind::kPcKey) shifts_held_.erase(key.key);
        if (key.kind == UsbKeyKind::kPcKey && keys_down_.erase(key.key) != 0) {
          machine.KeyUp(key.key);
          handled.by_machine = true;
        }
        break;
      }
      case WindowEvent::Kind::kMouseDown: {
        // One control at a time: a second press would overwrite held_, and the first button's
        // release would be lost.
        if (held_ != PanelControl::kNone) break;
        int px = 0, py = 0;
        if (!ToPicture(e.x, e.y, px, py)) break;
        const PanelControl control = renderer_.layout().ControlAt(px, py);
        const bool has_panel = !machine.Screen().lcd.empty();
        if (control == PanelControl::kSpeedSwitch) {
          held_ = control;
          machine.SpeedSwitch();
          handled.by_machine = true;
        } else if (control != PanelControl::kNone && has_panel) {
          // The button stays down as long as the mouse button does.
          held_ = control;
          machine.FrontPanelButton(ButtonOf(control), true);
          handled.by_machine = true;
        }
        break;
      }
      // The pointer's position does not matter here: a button is released even when the mouse has
      // moved off it.
      case WindowEvent::Kind::kMouseUp:
        if (held_ == PanelControl::kSpeedSwitch) {
          held_ = PanelControl::kNone;
        } else if (held_ != PanelControl::kNone) {
          machine.FrontPanelButton(ButtonOf(held_), false);
          held_ = PanelControl::kNone;
          handled.by_machine = true;
        }
        break;
      case WindowEvent::Kind::kFocusLost:
        // The window no longer hears the keys come up: let go of them now
        // rather than leave them held on the machine's keyboard.
        if (!keys_down_.empty() || held_ != PanelControl::kNone) handled.by_machine = true;
        LetGo(machine);
        break;
      case WindowEvent::Kind::kClose:
        controls_.PowerOff(machine);
        handled.by_machine = true;
        break;
      case WindowEvent::Kind::kExposed:
        shown_ = false;
        break;
      case WindowEvent::Kind::kHostAction:
        // Power off asked twice is asked once, as with the close button.
        if (e.action == HostAction::kPowerOff && controls_.powered_off()) break;
        handled.by_machine |= Carry(machine, e.action);
        break;
    }
  }
  return handled;
}

// Empties keys_down_, so a release that still arrives afterwards finds nothing to send. The set is
// ordered, so with 2A and 1E held, 1E comes up first.
void WindowHost::LetGo(machine::HostContext& machine) {
  shifts_held_.clear();
  for (machine::KeyId key : keys_down_) machine.KeyUp(key);
  keys_down_.clear();
  if (held_ != PanelControl::kNone && held_ != PanelControl::kSpeedSwitch) {
    machine.FrontPanelButton(ButtonOf(held_), false);
  }
  held_ = PanelControl::kNone;
}

KeyCombo WindowHost::Typed(machine::KeyId key) const {
  KeyCombo combo{{}, key};
  if (!shifts_held_.empty()) combo.modifiers.push_back(machine::kKeyLeftShift);
  return combo;
}

// Must place the picture by the same rule as DrawIfChanged, or clicks would miss the controls on
// view; hence the same choice by scaling_.
bool WindowHost::ToPicture(int wx, int wy, int& px, int& py) const {
  int window_w = 0, window_h = 0;
  port_.OutputSize(window_w, window_h);
  const FrameLayout& layout = renderer_.layout();
  if (scaling_ == Scaling::kFill) return FillWindow(layout, window_w, window_h).ToPicture(wx, wy, px, py, layout);
  return PlaceInWindow(layout, window_w, window_h).ToPicture(wx, wy, px, py, layout);
}

void WindowHost::SetFullscreen(bool on) {
  fullscreen_ = on;
  port_.SetFullscreen(on);
  shown_ = false;
}

// scaling_ is set before the keeping is tried and is not put back on an error. An empty
// keep_scaling_ must be skipped, since calling it would throw.
void WindowHost::SetScaling(Scaling scaling) {
  scaling_ = scaling;
  shown_ = false;
  if (!keep_scaling_) return;
  std::string error = keep_scaling_(scaling);
  if (!error.empty()) controls_.Say(std::move(error));
}

std::vector<std::wstring> WindowHost::MenuLabels() const {
  std::vector<std::wstring> labels;
  const std::span<const HostMenuItem> items = controls_.menu().items();
  for (size_t i = 0; i < items.size(); ++i) {
    const HostMenuItem& item = items[i];
    std::wstring label = MenuRowText(item, i);
    if (item.action == HostAction::kTurbo) label += OnOff(controls_.turbo());
    if (item.action == HostAction::kFullscreen) label += OnOff(fullscreen_);
    if (item.action == HostAction::kScaling) {
      label += scaling_ == Scaling::kWhole ? L" (now whole)" : L" (now 4:3)";
    }
    labels.push_back(std::move(label));
  }
  return labels;
}

// True ends the wait. The window's own two actions give false, so switching to fullscreen leaves a
// waiting program waiting.
bool WindowHost::Carry(machine::HostContext& machine, HostAction action) {
  if (action == HostAction::kFullscreen) {
    SetFullscreen(!fullscreen_);
    return false;
  }
  if (action == HostAction::kScaling) {
    SetScaling(scaling_ == Scaling::kWhole ? Scaling::kFill : Scaling::kWhole);
    return false;
  }
  return controls_.Carry(machine, action);
}

// The phase follows wall time since epoch_ and not the number of pictures drawn, so skipped draws
// do not slow the blink.
BlinkPhase WindowHost::Blink() const {
  return BlinkAt(FrameAt(port_.WallNow() - epoch_, renderer_.look().refresh_hz));
}

int64_t WindowHost::NextBlinkChange(const machine::ScreenView& screen) const {
  int period = 0;
  if (CursorShown(screen)) {
    period = AdapterLook::kCursorBlinkFrames;
  } else if (AnyBlinking(screen)) {
    period = AdapterLook::kCharacterBlinkFrames;
  } else {
    return -1;
  }
  const double hz = renderer_.look().refresh_hz;
  const int64_t frame = FrameAt(port_.WallNow() - epoch_, hz);
  // Goes on to the next multiple of period. With 8 frames at 60 Hz, frame 13 gives 16, which
  // starts 266,666,666.7 ns after epoch_; the cast below cuts the fraction, and the added 1 puts
  // the wake inside the new frame instead of just before it.
  const int64_t next = (frame / period + 1) * period;
  // The first wall time at or past the start of that frame.
  return epoch_ + static_cast<int64_t>(static_cast<double>(next) * 1e9 / hz) + 1;
}

void WindowHost::DrawIfChanged(machine::HostContext& machine) {
  controls_.TakeMessages(machine);
  const machine::ScreenView screen = machine.Screen();
  BlinkPhase blink = Blink();
  // A phase that changes nothing on the screen is no reason to draw.
  if (!CursorShown(screen)) blink.cursor_on = true;
  if (!AnyBlinking(screen)) blink.characters_on = true;
  WindowOverlay overlay;
  const HostMenu& menu = controls_.menu();
  overlay.menu_open = menu.open();
  overlay.menu_selected = menu.selected();
  overlay.turbo = controls_.turbo();
  overlay.held = held_;
  overlay.notice = controls_.notice();
  overlay.menu_hunt = menu.hunt_item();
  if (overlay.menu_open) overlay.menu_labels = MenuLabels();
  if (controls_.hunt().open()) overlay.dialog = controls_.hunt().View();
  int window_w = 0, window_h = 0;
  port_.OutputSize(window_w, window_h);
  const FrameLayout& layout = renderer_.layout();
  const bool filled = scaling_ == Scaling::kFill;
  // The placement not in use keeps its default, so it compares equal from one picture to the next.
  const Placement placement = filled ? Placement{} : PlaceInWindow(layout, window_w, window_h);
  const FillPlacement fill_at = filled ? FillWindow(layout, window_w, window_h) : FillPlacement{};
  const size_t cell_bytes =
      screen.cells == nullptr ? 0 : static_cast<size_t>(2 * screen.rows * screen.columns);
  // The picture goes where it went before: only what changed in it is sent.
  const bool same_place = shown_ && scaling_ == shown_scaling_ && window_w == shown_window_w_ &&
                          window_h == shown_window_h_ && placement == shown_placement_ &&
                          fill_at == shown_fill_;
  const bool same = same_place && SameView(screen, shown_view_) && overlay == shown_overlay_ &&
                    blink == shown_blink_ && cell_bytes == shown_cells_.size() &&
                    (cell_bytes == 0 || std::memcmp(screen.cells, shown_cells_.data(), cell_bytes) == 0);
  // Set even when nothing changed, so Poll spaces out the comparisons as well as the drawing.
  last_draw_ = port_.WallNow();
  if (same) return;
  renderer_.Draw(screen, overlay, blink, pixels_);
  // Only the rows that changed go to the window: a cursor's blink is two
  // lines, not the whole picture.
  const int width = layout.width, height = layout.height;
  const bool all = !same_place || previous_.size() != pixels_.size();
  Rect changed{0, 0, width, height};
  if (!all) {
    // Start values no row can have. If rows 60 and 61 differ, y is 60 and h is 2; if none differ
    // in a picture 488 high, h is -1 - 488 + 1 = -488, and the test below sends nothing.
    int top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width);
      if (std::memcmp(&pixels_[at], &previous_[at], static_cast<size_t>(width) * sizeof(uint32_t)) != 0) {
        top = std::min(top, y);
        bottom = y;
      }
    }
    changed = {0, top, width, bottom - top + 1};
  }
  if (all || changed.h > 0) {
    if (filled) {
      PresentFilled(fill_at, window_w, window_h, changed, all);
    } else {
      port_.Present(pixels_, width, height, placement, changed, all);
    }
    ++frames_drawn_;
    previous_ = pixels_;
  }
  shown_view_ = screen;
  // The pointer is not kept, as the cells can change behind it; the next call compares with the
  // copy made below.
  shown_view_.cells = nullptr;
  shown_cells_.assign(screen.cells, screen.cells + cell_bytes);
  shown_overlay_ = overlay;
  shown_blink_ = blink;
  shown_placement_ = placement;
  shown_fill_ = fill_at;
  shown_scaling_ = scaling_;
  shown_window_w_ = window_w;
  shown_window_h_ = window_h;
  shown_ = true;
}

// window_pixels_ keeps the last composed window between calls, which lets a partial update rescale
// just the changed rows. A window without area sends nothing.
void WindowHost::PresentFilled(const FillPlacement& at, int window_w, int window_h, const Rect& changed,
                               bool all) {
  if (window_w <= 0 || window_h <= 0) return;
  const size_t count = static_cast<size_t>(window_w) * static_cast<size_t>(window_h);
  Rect drawn;
  if (all || !fill_ || window_pixels_.size() != count) {
    // A full redraw with the same placement and window size, as after an expose, reuses the
    // scaler; a change in either rebuilds it.
    if (!fill_ || !(fill_->placement() == at) || fill_->window_width() != window_w ||
        fill_->window_height() != window_h) {
      fill_.emplace(renderer_.layout(), at, window_w, window_h);
    }
    window_pixels_.assign(count, 0);
    drawn = fill_->ComposeAll(pixels_, window_pixels_);
    all = true;
  } else {
    drawn = fill_->Compose(pixels_, changed.y, changed.h, window_pixels_);
  }
  if (all || drawn.h > 0) port_.Present(window_pixels_, window_w, window_h, Placement{}, drawn, all);
}

}  // namespace frontend
