// The host menu's "Send a PC key": the name of a PC key typed key by key,
// as a key script names it, for keys the host cannot send as themselves.
// Both the terminal and the window use it; each shows its prompt its own way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/common/key_events.h"

namespace frontend {

class KeyNameEntry {
 public:
  static constexpr std::wstring_view kPrompt = L"PC key to send (Enter sends, Esc cancels): ";
  // Enter on an empty name: a few names to go by, the entry still open.
  static constexpr std::wstring_view kExamplesPrompt =
      L"e.g. F11 Shift+Tab Ctrl+Alt+Del KP5 Key102 down LShift (fdu --list-keys): ";
  static constexpr size_t kMaxName = 40;

  enum class Outcome {
    kTyping,     // the name grew or shrank: show PromptText()
    kCancelled,  // Esc: nothing sent
    kSend,       // Enter on a known name: send the events
    kUnknown,    // Enter on a name no key has: show UnknownText()
  };

  void Start();
  void Stop() { active_ = false; }
  bool active() const { return active_; }

  // A key while the entry is active: its character joins the name,
  // Backspace takes one away, Enter ends it (on an empty name it shows
  // kExamplesPrompt instead), Esc cancels. With kSend,
  // `events` are the makes and breaks: "down NAME" and "up NAME" send the
  // make or the break alone, as in a key script; otherwise a press and
  // release with its modifiers.
  Outcome Type(const KeyCombo& key, std::vector<KeyEvent>& events);

  std::wstring PromptText() const;
  std::wstring UnknownText() const;

 private:
  bool active_ = false;
  bool examples_ = false;  // Enter came on an empty name
  std::string typed_;
};

}  // namespace frontend
