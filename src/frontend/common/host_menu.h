// The host menu behind the host key (Ctrl-] in the terminal, the Menu key in
// the window): what a person could do to the real machine with its switches
// and buttons, and nothing the program could do itself.
#pragma once

#include <cstddef>
#include <span>
#include <string>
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
  kNameFault,    // a fault hunt's answer: the part, and where it has one the detail
  kShowVerdict,  // the hunt answered: its verdict again
  // The window's own: the whole screen, and how the picture is scaled.
  kFullscreen,
  kScaling,
};

// In a fault hunt the menu ends with the hunt's own item: "Name the fault"
// until the answer, "Show the verdict" after it. Elsewhere it has none.
enum class HuntItem { kNone, kNameFault, kShowVerdict };

struct HostMenuItem {
  std::wstring_view label;
  HostAction action;
  // A host's own item is chosen by this letter (a capital), shown beside
  // it; the common items and the hunt's by the digit of their place, so
  // that "press 9" names the hunt's item in every host.
  char letter = 0;
};

// The item at `index` (from 0) as a menu shows it: the key that chooses it
// (its letter, or the digit of its place; blank past the ninth), then its
// label.
std::wstring MenuRowText(const HostMenuItem& item, size_t index);

class HostMenu {
 public:
  // What every host offers, and in a hunt the hunt's item last: digits 1
  // to 9.
  static std::span<const HostMenuItem> Items(HuntItem hunt = HuntItem::kNone);

  // A host's menu: the items every host offers, then `extra`, its own, each
  // with its letter.
  explicit HostMenu(std::span<const HostMenuItem> extra = {});
  // The items of this opening: Items(hunt_item()), then the host's own.
  std::span<const HostMenuItem> items() const { return items_; }

  bool open() const { return open_; }
  int selected() const { return selected_; }
  // The hunt's item of this opening.
  HuntItem hunt_item() const { return hunt_; }
  void Open(HuntItem hunt = HuntItem::kNone);
  void Close() { open_ = false; }

  // A key while the menu is open: Up and Down move, Enter chooses, a digit
  // or a host's letter (with or without Shift) chooses its item, Esc
  // closes. The menu closes after any action.
  HostAction Press(const KeyCombo& key);

 private:
  void Gather();  // items_ for hunt_

  std::vector<HostMenuItem> extra_;
  std::vector<HostMenuItem> items_;
  bool open_ = false;
  int selected_ = 0;
  HuntItem hunt_ = HuntItem::kNone;
};

}  // namespace frontend
