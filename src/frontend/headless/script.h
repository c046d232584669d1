// Key scripts: what the headless runner does at the program's input points.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/common/key_names.h"
#include "machine/core/scheduler.h"

namespace frontend {

struct Directive {
  enum class Kind {
    kKey,     // key COMBO: press and release
    kText,    // text "...": type one character per input point
    kDown,    // down KEY: make code only
    kUp,      // up KEY: break code only
    kButton,  // button N down|up
    kSwitch,  // switch speed
    kWait,    // wait DURATION
    kSnap,    // snap NAME
    kAnswer,  // answer "PART" ["DETAIL"]: a hunt's one answer
  };
  Kind kind = Kind::kKey;
  bool now = false;             // carried out while the program is busy, not at an input point
  int line = 0;                 // where it stands in the script, for messages
  KeyCombo combo;               // kKey; kDown and kUp use combo.key alone
  std::string text;             // kText: the characters; kSnap: the name; kAnswer: the part
  std::string detail;           // kAnswer: the detail, empty when not given
  int button = 0;               // kButton: 1..3
  bool down = false;            // kButton
  machine::Nanos duration = 0;  // kWait

  // Directives that hand the program something (a key, a character, a
  // button or the switch) rather than a snapshot or a wait.
  bool GivesInput() const {
    return kind != Kind::kWait && kind != Kind::kSnap && kind != Kind::kAnswer;
  }
};

// A script line that could not be read: "<file>:<line>: <problem>".
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a run asks of a script beyond the directives' own form.
struct ScriptRules {
  // Each snapshot is also a file DIR/NAME.png (--png DIR): a name is a
  // plain file name (letters, digits, ".", "_" and "-", not starting with a
  // dot, at most kMaxFileNameLength long), used once, and not "end", the
  // final snapshot's, so no picture is written over another or outside DIR.
  bool names_are_file_names = false;
};
inline constexpr size_t kMaxFileNameLength = 100;

// Reads a whole script; `source` names it in messages. Throws ScriptError
// at the first bad line. A script holds one answer at most: a hunt takes
// one, so a second is refused here, before anything runs.
std::vector<Directive> ParseScript(std::string_view text, std::string_view source,
                                   ScriptRules rules = {});

}  // namespace frontend
