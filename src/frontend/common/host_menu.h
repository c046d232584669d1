// The host menu behind the host key (Ctrl-] in the terminal, the Menu key in
// the window): what a person could do to the real machine with its switches
// and buttons, and nothing the program could do itself.
#pragma once

#include <span>
#include <string_view>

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
  kNameFault,    // a fault hunt's answer: the part, and where it has one the detail
  kShowVerdict,  // the hunt answered: its verdict again
};

// In a fault hunt the menu ends with the hunt's own item: "Name the fault"
// until the answer, "Show the verdict" after it. Elsewhere it has none.
enum class HuntItem { kNone, kNameFault, kShowVerdict };

struct HostMenuItem {
  std::wstring_view label;
  HostAction action;
};

class HostMenu {
 public:
  static std::span<const HostMenuItem> Items(HuntItem hunt = HuntItem::kNone);

  bool open() const { return open_; }
  int selected() const { return selected_; }
  // The hunt's item of this opening.
  HuntItem hunt_item() const { return hunt_; }
  void Open(HuntItem hunt = HuntItem::kNone);
  void Close() { open_ = false; }

  // A key while the menu is open: Up and Down move, Enter chooses, a digit
  // chooses its item, Esc closes. The menu closes after any action.
  HostAction Press(const KeyCombo& key);

 private:
  bool open_ = false;
  int selected_ = 0;
  HuntItem hunt_ = HuntItem::kNone;
};

}  // namespace frontend
