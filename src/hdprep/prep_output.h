// The preparation screens' console pieces: DOS output at the cursor, the
// footers, the key reads and the waits for Esc.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/keys.h"

namespace fdu::hdprep {

// A text through DOS output (INT 21h AH=09h); it must hold no '$'.
void PrepText(std::string_view text);
// A text with the selected drive's letter put for each "C:" it names.
std::string WithDriveLetter(std::string_view text);
// `value` right-aligned in `width` characters.
std::string RightAligned(size_t value, size_t width);

// Row 25: "Press Esc to return to hard disk preparation menu", with the
// period the initialization's screens give it.
void ReturnFooter(bool with_period);
// Row 25: 52 spaces, then "Press Esc to continue".
void ContinueFooter();
// A text in reverse video at row 1, column 1, then CR LF LF.
void PrepTitle(std::string_view title);

// One key without echo (DOS AH=07h), upper-cased (60h and above less 20h);
// an extended key gives 00h (its scan code is read and dropped).
uint8_t ReadUpperKey();
// The same after the type-ahead is thrown away (DOS AH=0Ch AL=07h).
uint8_t FlushReadUpperKey();
// How the bad track screens wait for Esc: keys read in order without echo
// (AH=07h), an extended key's scan code with it. The initialization's
// screens throw the type-ahead away before every key (WaitForEscape's
// defaults).
inline constexpr EscapeWait kKeptKeysEscapeWait = {.read_function = kDosReadRaw,
                                                   .type_ahead = TypeAhead::kKept,
                                                   .extended_keys_dropped = true};

}  // namespace fdu::hdprep
