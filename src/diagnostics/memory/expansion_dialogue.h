// The expansion memory test's questions: size, processor, width, patterns,
// parity check, and the last one that starts them all again on N.
#pragma once

#include <cstdint>

namespace fdu {

// The size offered after `shown` when the user says N: 0 after the size the
// BIOS reported (`first`), then 64 more each time, 0 again past 15232.
uint16_t NextOfferedSize(uint16_t shown, bool first);
// Whether a key answers a question: Y/N (any case), a digit from 1 (or 2
// for the processor) up to `highest`, a hex digit.
bool IsYesNo(uint8_t character);
bool IsDigitIn(uint8_t character, uint8_t lowest, uint8_t highest);
bool IsHexDigit(uint8_t character);
uint8_t HexValue(uint8_t character);

// Runs the dialogue until the last question is answered Y; sets the options
// and LastBank. Leaves the cursor on the line after the closing note.
void RunExpansionDialogue();
// The frame of every screen of the test with its title.
void DrawExpansionFrame(uint8_t height);

}  // namespace fdu
