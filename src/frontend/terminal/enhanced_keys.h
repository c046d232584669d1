// The progressive keyboard enhancement some terminals offer (kitty's
// keyboard protocol): asked for, every key comes as an escape sequence
// with its press, repeat and release, modifier keys alone and keypad keys
// included. This decodes those sequences into the PC keys' make and break,
// and holds the bytes that ask for the mode, set it and put it back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/terminal/key_map.h"
#include "machine/host/host.h"

namespace frontend {

// Disambiguate escape codes (1), report event types (2), report alternate
// keys (4: the key's place on a US keyboard), report all keys as escape
// codes (8).
inline constexpr int kEnhancementFlags = 1 | 2 | 4 | 8;

// Asks for the current flags, then for the primary device attributes: a
// terminal that knows the enhancement answers the first; every terminal
// answers the second, so its answer ends the wait.
std::string EnhancementQuery();
// Pushes kEnhancementFlags onto the terminal's stack of keyboard modes.
std::string EnhancementOn();
// Pops it again: the mode the terminal had before.
std::string EnhancementOff();

// What the terminal answered the query, once its device attributes came.
enum class QueryAnswer { kIncomplete, kSupported, kUnsupported };
QueryAnswer ReadQueryAnswer(std::string_view bytes);

struct EnhancedEvent {
  enum class Kind {
    kMake,     // a PC key went down
    kBreak,    // and came up
    kHostKey,  // Ctrl-] pressed: the host menu
    kResize,
  };
  Kind kind = Kind::kMake;
  machine::KeyId key = 0;
  friend bool operator==(const EnhancedEvent&, const EnhancedEvent&) = default;
};

class EnhancedKeyDecoder {
 public:
  // Decodes what curses read (with its keypad translation off, so the
  // sequences come through as characters). A sequence cut between two
  // reads is kept until the rest comes; bytes that are not a key sequence
  // (a paste, a stray answer) are dropped, and overlong ones too.
  std::vector<EnhancedEvent> Decode(const std::vector<TermInput>& inputs);

  // One complete sequence after ESC [ : its parameter bytes and final byte.
  static std::optional<EnhancedEvent> DecodeSequence(std::string_view params, char final_byte);

 private:
  std::string pending_;  // an unfinished escape sequence
};

}  // namespace frontend
