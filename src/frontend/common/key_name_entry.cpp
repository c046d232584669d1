/*
 * Edits a typed key name one key at a time and, on Enter, turns it into the key events to send.
 * Start empties the name and opens the entry; Type then edits, cancels or finishes it, while
 * PromptText and UnknownText give the lines to show. The name outlives a failed Enter, which is
 * how UnknownText can still quote it until the next Start.
 */
#include "frontend/common/key_name_entry.h"

#include <optional>

#include "frontend/common/key_names.h"

namespace frontend {

namespace {

constexpr machine::KeyId kEscKey = 0x01;
constexpr machine::KeyId kBackspaceKey = 0x0E;

std::wstring Widen(std::string_view text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

void KeyNameEntry::Start() {
  active_ = true;
  examples_ = false;
  typed_.clear();
}

KeyNameEntry::Outcome KeyNameEntry::Type(const KeyCombo& key, std::vector<KeyEvent>& events) {
  events.clear();
  if (key.key == kEscKey) {
    active_ = false;
    return Outcome::kCancelled;
  }
  if (key.key == kBackspaceKey) {
    if (!typed_.empty()) typed_.pop_back();
    return Outcome::kTyping;
  }
  if (key.key == 0x1C || key.key == 0xE01C) {
    if (typed_.empty()) {
      examples_ = true;
      return Outcome::kTyping;
    }
    active_ = false;
    std::string_view name = typed_;
    bool down_only = false, up_only = false;
    if (name.starts_with("down ")) {
      down_only = true;
      name.remove_prefix(5);
    } else if (name.starts_with("up ")) {
      up_only = true;
      name.remove_prefix(3);
    }
    std::optional<KeyCombo> combo = ParseKeyCombo(name);
    // A lone make or break covers one key, so "down Ctrl+A" is unknown, and so is "down ?", which
    // parses as Shift and a key.
    if (!combo || ((down_only || up_only) && !combo->modifiers.empty())) return Outcome::kUnknown;
    if (down_only) {
      events.push_back({combo->key, true});
    } else if (up_only) {
      events.push_back({combo->key, false});
    } else {
      events = PressEvents(*combo);
    }
    return Outcome::kSend;
  }
  // The character the key types, Shift taken into account.
  if (std::optional<char> c = CharacterOfCombo(key); c && typed_.size() < kMaxName) {
    typed_.push_back(*c);
  }
  return Outcome::kTyping;
}

std::wstring KeyNameEntry::PromptText() const {
  // examples_ stays set until Start, so deleting back to nothing shows the examples again.
  if (typed_.empty() && examples_) return std::wstring(kExamplesPrompt);
  return std::wstring(kPrompt) + Widen(typed_);
}

std::wstring KeyNameEntry::UnknownText() const {
  return L"No PC key is called \"" + Widen(typed_) + L"\".";
}

}  // namespace frontend
