/*
 * Carries the window's traffic across calls into the page: events arrive as flat integer records,
 * pictures leave as RGBA rows. Wait, Sleep and YieldIfDue each hand control to the browser and
 * then restart last_turn_, and Take checks that mark first, so a program that polls without
 * waiting still lets the page run. Wait also compares the state directory's signature with the
 * saved one and asks the page to save when they differ.
 */
#include "frontend/window/web/web_port.h"

#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "frontend/window/web/page_calls.h"
#include "frontend/window/web/rgba_bytes.h"

namespace frontend {

namespace {

// One record is kind, usage, repeat, x, y and action, in the order Take reads them; the page must
// write the same layout.
constexpr int kEventFields = 6;
constexpr int kMaxEvents = 64;

WindowEvent::Kind KindOf(int code) {
  switch (code) {
    case kPageKeyDown: return WindowEvent::Kind::kKeyDown;
    case kPageKeyUp: return WindowEvent::Kind::kKeyUp;
    case kPageMouseDown: return WindowEvent::Kind::kMouseDown;
    case kPageMouseUp: return WindowEvent::Kind::kMouseUp;
    case kPageFocusLost: return WindowEvent::Kind::kFocusLost;
    case kPagePowerOff: return WindowEvent::Kind::kClose;
    case kPageHostAction: return WindowEvent::Kind::kHostAction;
    default: return WindowEvent::Kind::kExposed;
  }
}

HostAction ActionOf(int code) {
  switch (code) {
    case kPageActionReset: return HostAction::kReset;
    case kPageActionTurbo: return HostAction::kTurbo;
    case kPageActionSpeedSwitch: return HostAction::kSpeedSwitch;
    case kPageActionFullscreen: return HostAction::kFullscreen;
    default: return HostAction::kNone;
  }
}

}  // namespace

WebPort::WebPort(int width, int height, std::string state_dir)
    : width_(width), height_(height), state_dir_(std::move(state_dir)), last_turn_(WallNow()) {
  // What the directory holds now counts as saved, so the first Wait asks for a save only after a
  // later change.
  saved_signature_ = StateSignature();
  fdu_page_machine_on(width_, height_, state_dir_.c_str());
}

void WebPort::Wait(int64_t timeout_ns) {
  // Done before the wait, which without a timeout may last until the next event and would leave
  // new state unsaved until then.
  SaveStateIfChanged();
  // The page wakes the wait when an event comes; -1: none but an event.
  const double ms = timeout_ns < 0 ? -1.0 : static_cast<double>(timeout_ns) / 1e6;
  fdu_page_wait(ms);
  last_turn_ = WallNow();
}

std::vector<WindowEvent> WebPort::Take() {
  YieldIfDue();
  std::array<int, kEventFields * kMaxEvents> fields{};
  std::vector<WindowEvent> events;
  for (;;) {
    const int count = fdu_page_take(fields.data(), kMaxEvents);
    for (int i = 0; i < count; ++i) {
      const int* f = &fields[static_cast<size_t>(i * kEventFields)];
      WindowEvent e;
      e.kind = KindOf(f[0]);
      e.usage = f[1];
      e.repeat = f[2] != 0;
      e.x = f[3];
      e.y = f[4];
      e.action = ActionOf(f[5]);
      events.push_back(e);
    }
    // A full batch may have left more behind: 70 events come as 64 and 6, while exactly 64 take a
    // second call that returns 0.
    if (count < kMaxEvents) return events;
  }
}

void WebPort::OutputSize(int& width, int& height) const {
  width = width_;
  height = height_;
}

void WebPort::Present(std::span<const uint32_t> pixels, int width, int height, const Placement&,
                      const Rect& changed, bool all) {
  if (width != width_ || height != height_ ||
      pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
    return;
  // Whole rows are sent, so only y and h matter; with height 200, y 190 and h 30 give top 190 and
  // 10 rows.
  const int top = all ? 0 : std::clamp(changed.y, 0, height);
  const int rows = all ? height : std::clamp(changed.h, 0, height - top);
  if (rows == 0) return;
  const size_t first = static_cast<size_t>(top) * static_cast<size_t>(width);
  const size_t count = static_cast<size_t>(rows) * static_cast<size_t>(width);
  RgbaBytes(pixels.subspan(first, count), rgba_);
  fdu_page_present(rgba_.data(), width, top, rows);
}

void WebPort::SetFullscreen(bool on) { fdu_page_fullscreen(on ? 1 : 0); }

int64_t WebPort::WallNow() const {
  return static_cast<int64_t>(emscripten_get_now() * 1e6);
}

void WebPort::Sleep(int64_t ns) {
  // Rounded down to whole milliseconds but at least 1, so 300'000 ns still gives the page a turn.
  emscripten_sleep(static_cast<unsigned>(std::max<int64_t>(ns / 1'000'000, 1)));
  last_turn_ = WallNow();
}

void WebPort::Beep() { fdu_page_beep(); }

void WebPort::YieldIfDue() {
  if (WallNow() - last_turn_ < kLongestTurn) return;
  fdu_page_wait(0);
  last_turn_ = WallNow();
}

std::string WebPort::StateSignature() const {
  // Names, sizes and change times of what the directory holds: every write
  // the machine makes moves one of them.
  std::string signature;
  DIR* dir = ::opendir(state_dir_.c_str());
  if (dir == nullptr) return signature;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string path = state_dir_ + "/" + entry->d_name;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) continue;
    // The nanoseconds tell apart two writes of equal size within one second.
    signature += std::string(entry->d_name) + ":" + std::to_string(st.st_size) + ":" +
                 std::to_string(st.st_mtime) + ":" + std::to_string(st.st_mtim.tv_nsec) + ";";
  }
  ::closedir(dir);
  return signature;
}

void WebPort::SaveStateIfChanged() {
  std::string signature = StateSignature();
  if (signature == saved_signature_) return;
  // Taken before the save starts, so a file changed meanwhile differs at the next check.
  saved_signature_ = std::move(signature);
  fdu_page_save_state();
}

}  // namespace frontend
