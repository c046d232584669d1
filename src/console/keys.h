// Key readers: the any-key / answer reader, the wait for Esc and the menu key
// reader.
#pragma once

#include <cstdint>

#include "console/pc_codes.h"

namespace fdu {

// Index ReadMenuKey gives a key that is not in MenuKeyTable.
inline constexpr uint8_t kMenuKeyNotFound = 8;

// Empties the DOS type-ahead, then waits for one character without echo or
// Ctrl-C check. An extended key gives 0.
uint8_t WaitKey();
// What a wait for Esc does with the keys typed before it.
enum class TypeAhead : uint8_t {
  kFlushedBeforeEveryKey,  // each key is read as WaitKey reads it
  kFlushedOnce,            // thrown away when the wait starts, then kept
  kKept,                   // read in order, Esc among them ends the wait
};

// How a screen waits for Esc. The defaults are WaitKey's.
struct EscapeWait {
  uint8_t read_function = kDosReadRaw;  // DOS input without echo: AH=07h or 08h
  TypeAhead type_ahead = TypeAhead::kFlushedBeforeEveryKey;
  // An extended key's scan code is read and dropped with its 00h, so that a
  // scan code is never taken for a key of its own (one of 1Bh would pass
  // for Esc).
  bool extended_keys_dropped = false;
};

// Waits until Esc is typed; every other key is dropped.
void WaitForEscape(const EscapeWait& how = {});
// Waits for a keystroke and gives the index of its scan code in
// MenuKeyTable, or kMenuKeyNotFound.
uint8_t ReadMenuKey();
// Index of `scan` in MenuKeyTable, or kMenuKeyNotFound.
uint8_t MenuKeyIndex(uint8_t scan);
// The bell, written to standard output through DOS.
void Beep();
// A key's character upper-cased the program's way: codes 60h and above
// less 20h (so "`" and "{" change too, and an extended key's 00h stays).
constexpr uint8_t Upper(uint8_t c) { return c >= 0x60 ? static_cast<uint8_t>(c - 0x20) : c; }

}  // namespace fdu
