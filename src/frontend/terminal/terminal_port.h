// What the terminal host needs of the real terminal and the wall clock.
// The curses terminal implements it; tests put a scripted one in its place.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "frontend/common/host_menu.h"
#include "frontend/common/hunt_dialog.h"
#include "frontend/terminal/key_map.h"
#include "machine/host/host.h"

namespace frontend {

// What is drawn over the machine's screen and beside it.
struct HostOverlay {
  bool menu_open = false;
  int menu_selected = 0;
  bool turbo = false;
  std::wstring notice;  // a host message (a state write that failed), until a key
  // The terminal reports keys only as presses: modifier keys alone cannot
  // be seen (kNoModifiersNotice says so and how to send them by name, in
  // the host menu)...
  bool keys_as_presses = false;
  // ...and the status row says so now, in place of its facts.
  bool keys_notice = false;
  // The hunt's item of the open menu, and the hunt's dialogue (no rows:
  // none open), drawn over the machine's screen.
  HuntItem menu_hunt = HuntItem::kNone;
  DialogView dialog{};
};

class TerminalPort {
 public:
  virtual ~TerminalPort() = default;
  // Wall time in nanoseconds from a steady clock.
  virtual int64_t WallNow() = 0;
  // Blocks until input may be there, something asks the program to stop,
  // or `timeout` nanoseconds have passed (negative: no limit).
  virtual void WaitReadable(int64_t timeout) = 0;
  // Sleeps so many nanoseconds: where a busy program runs ahead of the
  // wall clock.
  virtual void Sleep(int64_t ns) { std::this_thread::sleep_for(std::chrono::nanoseconds(ns)); }
  // Everything the terminal has sent, without waiting.
  virtual std::vector<TermInput> ReadAvailable() = 0;
  // Shows the screen: only what changed since the last time is sent. True
  // when anything was: the picture on the terminal changed.
  virtual bool Draw(const machine::ScreenView& screen, const HostOverlay& overlay) = 0;
  // The terminal has a new size; the next Draw paints everything anew.
  virtual void Resized() = 0;
  virtual void Beep() = 0;
  // The terminal is too small for the machine's screen: it shows a notice
  // and the machine waits.
  virtual bool TooSmall() = 0;
  // A signal or a hang-up asks the program to end.
  virtual bool StopRequested() = 0;
};

}  // namespace frontend
