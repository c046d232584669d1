// The host menu's "Name the fault" in a fault hunt, and the verdict after
// the answer: the steps, the keys and the text of each, apart from how a
// frontend draws them. The terminal puts the text over the machine's
// screen, the window over its picture; neither touches the machine's video
// memory, and the machine runs on underneath.
//
// The steps: the parts of this machine in a list; for a part whose faults
// have a place a technician can find, that place as a choice from a list
// (the key, the wire, the bit...) or typed (an address, a bank, a track),
// where leaving it out names the part alone; then the answer to confirm,
// since a hunt takes one. After it the verdict, and from then on the menu
// offers the verdict again instead.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "frontend/common/host_hunt.h"
#include "frontend/common/host_menu.h"
#include "frontend/common/key_events.h"
#include "machine/host/host.h"

namespace frontend {

// One row of a dialogue as drawn: exactly DialogView::width characters.
struct DialogRow {
  enum class Look {
    kPlain,
    kSelected,  // the list item Enter would take: drawn reversed
    kAlert,     // what was wrong with the typed line: drawn as a host notice
  };
  std::wstring text;
  Look look = Look::kPlain;
  friend bool operator==(const DialogRow&, const DialogRow&) = default;
};

// A box of rows in a frame, the title in its top edge: all a frontend
// draws. Its size stays the same while a step lasts, so the box does not
// jump as the selection moves.
struct DialogView {
  std::wstring title;
  int width = 0;  // characters of each row, between the frame's sides
  std::vector<DialogRow> rows;
  friend bool operator==(const DialogView&, const DialogView&) = default;
};

class HuntDialog {
 public:
  // A box fits the 24 rows every terminal shows and the 80 columns of
  // the machine's screen, its frame included.
  static constexpr int kMaxRows = 22;
  static constexpr int kMaxWidth = 78;
  // List items in view at once; the list scrolls past them.
  static constexpr int kListRows = 12;
  // The longest detail that can be typed: the longest real one is 20.
  static constexpr size_t kMaxTyped = 40;

  // The hunt of this run; none: the menu has no hunt item.
  void SetHunt(HostHunt* hunt) { hunt_ = hunt; }
  // What the host menu offers for the hunt now.
  HuntItem menu_item() const;

  bool open() const { return step_ != Step::kClosed; }
  // From the host menu: the parts of the machine, or after the answer the
  // verdict.
  void Open();
  void Close() { step_ = Step::kClosed; }

  enum class Outcome {
    kOpen,      // the dialogue goes on: draw View()
    kClosed,    // back to the machine
    kAnswered,  // the answer was taken (at `now`); the verdict is in view
  };
  // A key while the dialogue is open. In the lists Up, Down, PgUp, PgDn,
  // Home and End move and a character goes to the next item it begins;
  // Enter takes the item, Esc goes a step back (from the parts list back
  // to the machine). In the typed line characters are typed, Backspace
  // takes one away, Enter checks it: a detail this part cannot have is
  // said and the line stays to be put right. The verdict scrolls with the
  // same keys and closes with Esc or Enter.
  Outcome Press(const KeyCombo& key, machine::Nanos now);

  // The open dialogue as it is to be drawn.
  DialogView View() const;

 private:
  enum class Step { kClosed, kParts, kChoice, kTyped, kConfirm, kVerdict };
  // A list in view: the item selected and the first one shown.
  struct ListPlace {
    int selected = 0;
    int first = 0;
  };

  const hunt::PartToName& part() const;
  // The items of the list of this step: the parts, or the part alone and
  // its details.
  std::vector<std::string> ListItems() const;
  Outcome PressInList(const KeyCombo& key, ListPlace& place, int count);
  Outcome PressTyped(const KeyCombo& key);
  Outcome PressVerdict(const KeyCombo& key);
  void Choose(int item);
  void Confirm(hunt::Answer answer, Step back);
  std::vector<std::wstring> Verdict() const;

  HostHunt* hunt_ = nullptr;
  Step step_ = Step::kClosed;
  ListPlace parts_;
  ListPlace choices_;
  std::string typed_;
  std::string error_;  // what was wrong with the typed line
  hunt::Answer pending_;  // the answer to confirm
  Step back_ = Step::kParts;  // where Esc at the confirmation goes
  std::string record_note_;
  int verdict_first_ = 0;  // the first verdict line in view
};

// The host key, in either frontend: an open dialogue closes, back to the
// machine; otherwise the host menu opens, with the hunt's item, or closes.
void PressHostKey(HostMenu& menu, HuntDialog& dialog);

}  // namespace frontend
