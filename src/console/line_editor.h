// The one editor of the program's typed lines. The screens that take a line
// differ only in how they read its keys and what they do at its edges (a
// full line, a Backspace at its start, an extended key, the Esc and the
// carriage return that end it); each gives those as its LineRules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fdu {

// How the keys of a line come, and so who shows them.
enum class KeyRead : uint8_t {
  kByCaller,    // the caller hands over each key and draws the line itself
  kDosEcho,     // DOS input with echo (AH=01h): every key is on the screen as it comes
  kDosNoEcho,   // DOS input without echo (AH=08h); the editor writes what the line takes
  kDosRaw,      // the same without Ctrl-C check (AH=07h)
};

// What becomes of an extended key (00h, then its scan code).
enum class ExtendedKey : uint8_t {
  kTyped,            // both bytes are characters like any other
  kDropped,          // both are read and dropped, the scan code as the key was read
  kDroppedUnechoed,  // both are dropped, the scan code read without echo (AH=07h)
};

// A key that finds the line full.
enum class FullLine : uint8_t {
  kBeep,      // the bell; the key was never shown
  kTakeBack,  // the key DOS echoed is taken off the screen again (backspace, blank, backspace)
};

// A Backspace on an empty line. Where DOS echoes, its echo has already
// stepped back onto the prompt.
enum class BackspaceAtStart : uint8_t {
  kIgnored,             // nothing is written
  kRewriteUnderCursor,  // the character the cursor stepped onto is written again
  kBlankWritten,        // a blank is written where the cursor stepped to
};

struct LineRules {
  size_t max_characters = 0;  // the characters a line holds, its carriage return not counted
  KeyRead read = KeyRead::kByCaller;
  ExtendedKey extended = ExtendedKey::kTyped;
  bool escape_echoed = false;  // the editor echoes the Esc that ends a line
  // The carriage return that ends a line stays as its last character (and
  // is echoed where the editor echoes).
  bool return_kept = false;
  FullLine when_full = FullLine::kBeep;
  BackspaceAtStart backspace_at_start = BackspaceAtStart::kIgnored;
};

struct TypedLine {
  std::string text;
  bool escaped = false;  // Esc ended it
  bool typed = false;    // a key other than Backspace came, taken or not
  // The character at `i`; past the end, the carriage return that ends every line.
  uint8_t at(size_t i) const;
};

// One key into `line`: Backspace takes the last character back, any other
// key is stored while the line has room. What the screen gets follows the
// rules: where the editor echoes, the stored key, and backspace, blank,
// backspace for one taken back.
void TypeKey(TypedLine& line, uint8_t key, const LineRules& rules);

// Reads one line through DOS by `rules` until the carriage return or Esc.
TypedLine ReadLine(const LineRules& rules);

}  // namespace fdu
