// The host menu behind the host key (Ctrl-] in the terminal, the Menu key in
// the window): what a person could do to the real machine with its switches
// and buttons, and nothing the program could do itself.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "frontend/common/key_events.h"

namespace frontend {

enum class HostAction {
  kNone,   // the key only moved the selection, or meant nothing here
  kClose,  // back to the machine, nothing done
  kPowerOff,
  kReset,
  kButton1,  // front panel pushbuttons: pressed and released
  kButton2,
  kButton3,
  kSpeedSwitch,
  kTurbo,  // busy work unpaced, or paced again
  kSendKey,  // type the name of a PC key to send: for keys the host cannot report
  // The window's own: the whole screen, and how the picture is scaled.
  kFullscreen,
  kScaling,
};

struct HostMenuItem {
  std::wstring_view label;
  HostAction action;
};

class HostMenu {
 public:
  // What every host offers.
  static std::span<const HostMenuItem> Items();

  // A host's menu: the items every host offers, then `extra`, its own.
  explicit HostMenu(std::span<const HostMenuItem> extra = {});
  std::span<const HostMenuItem> items() const { return items_; }

  bool open() const { return open_; }
  int selected() const { return selected_; }
  void Open();
  void Close() { open_ = false; }

  // A key while the menu is open: Up and Down move, Enter chooses, a digit
  // chooses its item (0 the tenth), Esc closes. The menu closes after any
  // action.
  HostAction Press(const KeyCombo& key);

 private:
  std::vector<HostMenuItem> items_;
  bool open_ = false;
  int selected_ = 0;
};

}  // namespace frontend
