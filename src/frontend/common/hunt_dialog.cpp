/*
 * Leads a person from a list of parts, through a choice or typed detail where the part has one, to
 * a confirmation and then the verdict. step_ says which stage is current: Press hands the key to
 * that stage's handler, and View draws the same stage from the same state without changing it. The
 * answer goes to the hunt only from the confirmation, and Esc before that returns to an earlier
 * stage with nothing given. Open starts again at the parts, or goes straight to the verdict once
 * the hunt is answered.
 */
#include "frontend/common/hunt_dialog.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "frontend/common/cp437_wide.h"
#include "frontend/common/key_names.h"
#include "frontend/common/word_wrap.h"

namespace frontend {

namespace {

constexpr machine::KeyId kEscKey = 0x01;
constexpr machine::KeyId kBackspaceKey = 0x0E;

// The grey keys and the keypad's, whichever keyboard the machine has.
bool IsKey(const KeyCombo& key, machine::KeyId grey, machine::KeyId keypad) {
  return key.key == grey || key.key == keypad;
}
bool IsEnter(const KeyCombo& key) { return IsKey(key, 0xE01C, 0x1C); }
bool IsUp(const KeyCombo& key) { return IsKey(key, 0xE048, 0x48); }
bool IsDown(const KeyCombo& key) { return IsKey(key, 0xE050, 0x50); }
bool IsPageUp(const KeyCombo& key) { return IsKey(key, 0xE049, 0x49); }
bool IsPageDown(const KeyCombo& key) { return IsKey(key, 0xE051, 0x51); }
bool IsHome(const KeyCombo& key) { return IsKey(key, 0xE047, 0x47); }
bool IsEnd(const KeyCombo& key) { return IsKey(key, 0xE04F, 0x4F); }

constexpr std::wstring_view kNameTitle = L"Name the fault";
constexpr std::wstring_view kVerdictTitle = L"The verdict";
// Narrow, unlike the texts around it, because it joins the part's choices in one list and is
// widened with them when drawn.
constexpr std::string_view kPartAlone = "The part alone";
constexpr std::wstring_view kListKeys = L"Up, Down, Enter or a letter; Esc: back";
constexpr std::wstring_view kVerdictKeys = L"Esc or Enter: back to the machine";
constexpr std::wstring_view kVerdictScrollKeys =
    L"Up, Down, PgUp, PgDn: more; Esc or Enter: back to the machine";
constexpr std::wstring_view kMoreAbove = L"\u25B2";
constexpr std::wstring_view kMoreBelow = L"\u25BC";

// Narrow boxes are hard to find over a full screen.
constexpr int kMinWidth = 40;

std::wstring Wide(const std::string& text) { return Utf8ToWide(text); }

std::string Named(const hunt::Answer& answer) {
  return answer.detail.empty() ? answer.part : answer.part + ", " + answer.detail;
}

// Rows of a box: the text of each with its look, made as wide as the box.
class RowsOf {
 public:
  // `marker`: ▲ or ▼ at the right end, where a list goes on out of view.
  void Add(std::wstring text, DialogRow::Look look = DialogRow::Look::kPlain,
           std::wstring_view marker = {}) {
    rows_.push_back({{std::move(text), look}, marker});
  }
  void Wrapped(std::wstring_view text, int width, DialogRow::Look look = DialogRow::Look::kPlain) {
    // Two columns less than the box, for the blank that Box puts on either side.
    for (std::wstring& line : WrapWords(text, width - 2)) Add(std::move(line), look);
  }
  // The box at the widest of its rows and `at_least`, a blank column either
  // side (and one more before a marker).
  DialogView Box(std::wstring_view title, int at_least) && {
    // A row of n characters needs n + 2 columns, or n + 4 with a one-character marker: the marker
    // itself, a blank before it and one at either side.
    int width = std::max(at_least, kMinWidth);
    for (const Row& r : rows_) {
      width = std::max(width, static_cast<int>(r.row.text.size() + r.marker.size()) + 2 +
                                  (r.marker.empty() ? 0 : 1));
    }
    // Rows wider than the limit are not wrapped here; the resize below cuts them.
    width = std::min(width, HuntDialog::kMaxWidth);
    DialogView view{std::wstring(title), width, {}};
    for (Row& r : rows_) {
      std::wstring& text = r.row.text;
      text.insert(text.begin(), L' ');
      // Pads or cuts so that all rows end up equally wide. In a box of 40, a plain row becomes 39
      // characters and a closing blank; a marked one 38, the marker and the blank.
      text.resize(static_cast<size_t>(width) - 1 - r.marker.size(), L' ');
      text += r.marker;
      text += L' ';
      view.rows.push_back(std::move(r.row));
    }
    return view;
  }

 private:
  struct Row {
    DialogRow row;
    std::wstring_view marker;
  };
  std::vector<Row> rows_;
};

// The rows of a list of `items` in view from `first`, the selected one
// marked, and ▲ ▼ where it goes on.
void AddList(RowsOf& rows, const std::vector<std::string>& items, int selected, int first) {
  const int count = static_cast<int>(items.size());
  const int shown = std::min(count, HuntDialog::kListRows);
  for (int i = first; i < first + shown; ++i) {
    // Only the first and last rows in view can carry a marker. With 10 rows in view of 14 items
    // and first at 3, row 3 gets ▲ and row 12 gets ▼.
    const bool above = i == first && first > 0;
    const bool below = i == first + shown - 1 && first + shown < count;
    rows.Add(L"  " + Wide(items[static_cast<size_t>(i)]),
             i == selected ? DialogRow::Look::kSelected : DialogRow::Look::kPlain,
             above ? kMoreAbove : below ? kMoreBelow : std::wstring_view());
  }
}

// Keeps the selected item in view, moving the view as little as it can.
void Follow(int& first, int selected, int count) {
  const int shown = std::min(count, HuntDialog::kListRows);
  if (selected < first) first = selected;
  // Puts the selected item on the last row in view: with 10 rows, selecting item 12 from a view at
  // 0 moves first to 3.
  if (selected >= first + shown) first = selected - shown + 1;
  // A list that fits whole is held at 0, and a longer one never scrolls past its last item.
  first = std::clamp(first, 0, std::max(count - shown, 0));
}

}  // namespace

HuntItem HuntDialog::menu_item() const {
  if (hunt_ == nullptr) return HuntItem::kNone;
  return hunt_->answered() ? HuntItem::kShowVerdict : HuntItem::kNameFault;
}

void HuntDialog::Open() {
  // Without a hunt the dialogue stays as it was, so a menu choice that leads here has no effect.
  if (hunt_ == nullptr) return;
  verdict_first_ = 0;
  if (hunt_->answered()) {
    step_ = Step::kVerdict;
    return;
  }
  step_ = Step::kParts;
  // Both the selection and the scroll start over, so nothing remains of an earlier opening that
  // was given up.
  parts_ = {};
}

const hunt::PartToName& HuntDialog::part() const {
  // Needs at least one part; Press closes the dialogue on an empty list before any key can get
  // here. The selection is kept through the later steps, so this still names the part being
  // answered for.
  return hunt_->naming().parts[static_cast<size_t>(parts_.selected)];
}

std::vector<std::string> HuntDialog::ListItems() const {
  std::vector<std::string> items;
  if (step_ == Step::kParts) {
    for (const hunt::PartToName& p : hunt_->naming().parts) items.push_back(p.part);
  } else {
    // This extra first item shifts the choices by one. The count Press passes for this step and
    // the index in Choose both allow for it, and all three must change together.
    items.emplace_back(kPartAlone);
    items.insert(items.end(), part().choices.begin(), part().choices.end());
  }
  return items;
}

HuntDialog::Outcome HuntDialog::Press(const KeyCombo& key, machine::Nanos now) {
  switch (step_) {
    case Step::kClosed:
      return Outcome::kClosed;
    case Step::kParts:
      if (hunt_->naming().parts.empty()) {
        // A machine without a part the catalogue knows leaves nothing to
        // name; the hunt could not have been drawn for it.
        Close();
        return Outcome::kClosed;
      }
      return PressInList(key, parts_, static_cast<int>(hunt_->naming().parts.size()));
    case Step::kChoice:
      return PressInList(key, choices_, static_cast<int>(part().choices.size()) + 1);
    case Step::kTyped:
      return PressTyped(key);
    case Step::kConfirm:
      if (key.key == kEscKey) {
        // The list's place or the typed text was not cleared, so the person finds it as it was
        // left.
        step_ = back_;
      } else if (IsEnter(key)) {
        // A hunt takes its first answer; one given meanwhile elsewhere
        // stands, and its verdict is what is shown.
        const bool first = !hunt_->answered();
        // The note is kept in this object, so it is shown again whenever the verdict is reopened.
        if (first) record_note_ = hunt_->TakeAnswer(pending_, now);
        step_ = Step::kVerdict;
        verdict_first_ = 0;
        // kAnswered is returned only by the press that gave the answer, so a caller can act on it
        // once.
        return first ? Outcome::kAnswered : Outcome::kOpen;
      }
      return Outcome::kOpen;
    case Step::kVerdict:
      return PressVerdict(key);
  }
  return Outcome::kOpen;
}

HuntDialog::Outcome HuntDialog::PressInList(const KeyCombo& key, ListPlace& place, int count) {
  // One less than the rows in view, so a page move keeps one item in sight. With a single item
  // this is 0, hence the minimum of 1 below.
  const int page = std::min(count, kListRows) - 1;
  int& selected = place.selected;
  if (key.key == kEscKey) {
    if (step_ == Step::kParts) {
      Close();
      return Outcome::kClosed;
    }
    step_ = Step::kParts;
    return Outcome::kOpen;
  }
  if (IsEnter(key)) {
    // Choose may change step_, so this returns at once rather than scroll a list that is no longer
    // shown.
    Choose(selected);
    return Outcome::kOpen;
  }
  if (IsUp(key)) {
    // Up and Down go round the ends, while the page keys stop there. The remainder needs count
    // above 0, which both callers ensure.
    selected = (selected + count - 1) % count;
  } else if (IsDown(key)) {
    selected = (selected + 1) % count;
  } else if (IsPageUp(key)) {
    selected = std::max(selected - std::max(page, 1), 0);
  } else if (IsPageDown(key)) {
    selected = std::min(selected + std::max(page, 1), count - 1);
  } else if (IsHome(key)) {
    selected = 0;
  } else if (IsEnd(key)) {
    selected = count - 1;
  } else if (std::optional<char> c = CharacterOfCombo(key); c && *c != ' ') {
    // To the next item that begins with the character, round the end.
    const std::vector<std::string> items = ListItems();
    // The cast matters: std::tolower is undefined for a negative char, which a character above 127
    // can be.
    const auto folded = [](char x) { return std::tolower(static_cast<unsigned char>(x)); };
    // Starts after the selected item and comes back to it last, so repeating a letter goes through
    // its matches in turn, and a lone match stays selected. With 3 items and 2 selected, the order
    // is 0, 1, 2.
    for (int step = 1; step <= count; ++step) {
      const int i = (selected + step) % count;
      const std::string& item = items[static_cast<size_t>(i)];
      if (!item.empty() && folded(item[0]) == folded(*c)) {
        selected = i;
        break;
      }
    }
  }
  Follow(place.first, selected, count);
  return Outcome::kOpen;
}

// For the parts, item is not used: part() reads the same selection. It counts only in the list of
// choices.
void HuntDialog::Choose(int item) {
  if (step_ == Step::kParts) {
    const hunt::PartToName& p = part();
    switch (p.input) {
      case hunt::PartToName::Input::kNone:
        Confirm({p.part, {}}, Step::kParts);
        return;
      case hunt::PartToName::Input::kChoice:
        step_ = Step::kChoice;
        // A place left from another part could lie past the end of this part's shorter list.
        choices_ = {};
        return;
      case hunt::PartToName::Input::kTyped:
        step_ = Step::kTyped;
        typed_.clear();
        error_.clear();
        return;
    }
    return;
  }
  // The choices: the part alone first, then its details.
  const hunt::PartToName& p = part();
  // Item 0 gives an empty detail, and item 2 gives choices[1].
  Confirm({p.part, item == 0 ? std::string() : p.choices[static_cast<size_t>(item - 1)]},
          Step::kChoice);
}

HuntDialog::Outcome HuntDialog::PressTyped(const KeyCombo& key) {
  if (key.key == kEscKey) {
    step_ = Step::kParts;
    return Outcome::kOpen;
  }
  if (key.key == kBackspaceKey) {
    if (!typed_.empty()) typed_.pop_back();
    return Outcome::kOpen;
  }
  if (IsEnter(key)) {
    // The same check as a key script's answer: the detail in the spelling
    // --reveal gives, or what is wrong with it.
    hunt::AnswerCheck check = hunt::CheckAnswer(hunt_->naming(), part().part, typed_);
    if (!check.answer) {
      // The typed text is kept for correction, and the error stays in view while it is edited,
      // until an Enter is accepted or the part is chosen anew.
      error_ = check.error;
      return Outcome::kOpen;
    }
    error_.clear();
    Confirm(std::move(*check.answer), Step::kTyped);
    return Outcome::kOpen;
  }
  // Further characters are dropped at the limit. A space is accepted here, though the lists ignore
  // it.
  if (std::optional<char> c = CharacterOfCombo(key); c && typed_.size() < kMaxTyped) {
    typed_.push_back(*c);
  }
  return Outcome::kOpen;
}

HuntDialog::Outcome HuntDialog::PressVerdict(const KeyCombo& key) {
  if (key.key == kEscKey || IsEnter(key)) {
    Close();
    return Outcome::kClosed;
  }
  const int total = static_cast<int>(Verdict().size());
  // Three rows of the box are not verdict text: the blank at the top, and the blank and key line
  // at the bottom. View subtracts the same 3, and the two must agree.
  const int shown = kMaxRows - 3;
  const int last_first = std::max(total - shown, 0);
  if (IsUp(key)) {
    // The moves may overshoot either end; the clamp after them brings the value back before View
    // uses it as an index.
    --verdict_first_;
  } else if (IsDown(key)) {
    ++verdict_first_;
  } else if (IsPageUp(key)) {
    verdict_first_ -= shown - 1;
  } else if (IsPageDown(key)) {
    verdict_first_ += shown - 1;
  } else if (IsHome(key)) {
    verdict_first_ = 0;
  } else if (IsEnd(key)) {
    verdict_first_ = last_first;
  }
  verdict_first_ = std::clamp(verdict_first_, 0, last_first);
  return Outcome::kOpen;
}

void HuntDialog::Confirm(hunt::Answer answer, Step back) {
  // The answer is only held here. Enter in the confirmation gives it to the hunt, while Esc
  // returns to the step named in back.
  pending_ = std::move(answer);
  back_ = back;
  step_ = Step::kConfirm;
}

std::vector<std::wstring> HuntDialog::Verdict() const {
  // Narrower than the box by the room of the ▲ ▼ markers.
  std::vector<std::wstring> lines;
  // A line of kMaxWidth - 4 with a marker needs exactly kMaxWidth in Box, so no verdict text is
  // cut.
  for (const std::string& line : hunt_->VerdictLines(static_cast<size_t>(kMaxWidth - 4))) {
    lines.push_back(Wide(line));
  }
  if (!record_note_.empty()) {
    lines.emplace_back();
    for (std::wstring& line : WrapWords(Wide(record_note_), kMaxWidth - 4)) {
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

DialogView HuntDialog::View() const {
  RowsOf rows;
  switch (step_) {
    case Step::kClosed:
      return {};
    case Step::kParts:
    case Step::kChoice: {
      const std::vector<std::string> items = ListItems();
      const ListPlace& place = step_ == Step::kParts ? parts_ : choices_;
      rows.Add(L"");
      if (step_ == Step::kParts) {
        rows.Add(L"Which part of this machine has the fault?");
      } else {
        rows.Add(L"Part: " + Wide(part().part));
        rows.Add(L"Where in it is the fault, if you can tell?");
      }
      rows.Add(L"");
      AddList(rows, items, place.selected, place.first);
      rows.Add(L"");
      rows.Add(std::wstring(kListKeys));
      // The 0 lets the rows decide the width, with kMinWidth as the least.
      return std::move(rows).Box(kNameTitle, 0);
    }
    case Step::kTyped:
      rows.Add(L"");
      rows.Add(L"Part: " + Wide(part().part));
      rows.Wrapped(L"Where in it is the fault, if you can tell? Give " + Wide(part().hint) +
                       L"; or nothing, for the part alone.",
                   kMaxWidth);
      rows.Add(L"");
      rows.Add(L"Detail: " + Wide(typed_) + L"_");
      rows.Add(L"");
      if (!error_.empty()) {
        rows.Wrapped(Wide(error_), kMaxWidth, DialogRow::Look::kAlert);
        rows.Add(L"");
      }
      rows.Add(L"Enter: on; Backspace: a character back; Esc: back");
      // The full width is asked for at once, so the box does not grow as the detail is typed or an
      // error appears.
      return std::move(rows).Box(kNameTitle, kMaxWidth);
    case Step::kConfirm:
      rows.Add(L"");
      rows.Add(L"Your answer: " + Wide(Named(pending_)));
      rows.Add(L"");
      rows.Add(L"A hunt takes one answer: once given, it is judged");
      rows.Add(L"and cannot be changed.");
      rows.Add(L"");
      rows.Add(L"Enter: give this answer; Esc: back");
      return std::move(rows).Box(kNameTitle, 0);
    case Step::kVerdict: {
      const std::vector<std::wstring> lines = Verdict();
      const int total = static_cast<int>(lines.size());
      const int shown = std::min(total, kMaxRows - 3);
      rows.Add(L"");
      // Stays within lines because verdict_first_ is 0 on entry and PressVerdict clamps it to
      // total less the rows shown.
      for (int i = verdict_first_; i < verdict_first_ + shown; ++i) {
        const bool above = i == verdict_first_ && verdict_first_ > 0;
        const bool below = i == verdict_first_ + shown - 1 && verdict_first_ + shown < total;
        rows.Add(lines[static_cast<size_t>(i)], DialogRow::Look::kPlain,
                 above ? kMoreAbove : below ? kMoreBelow : std::wstring_view());
      }
      rows.Add(L"");
      rows.Add(std::wstring(shown < total ? kVerdictScrollKeys : kVerdictKeys));
      return std::move(rows).Box(kVerdictTitle, kMaxWidth);
    }
  }
  return {};
}

void PressHostKey(HostMenu& menu, HuntDialog& dialog) {
  if (dialog.open()) {
    dialog.Close();
  } else if (menu.open()) {
    menu.Close();
  } else {
    // The hunt's item is asked for at each opening, so the menu offers the verdict once an answer
    // has been taken.
    menu.Open(dialog.menu_item());
  }
}

}  // namespace frontend
