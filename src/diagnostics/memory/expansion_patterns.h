// The three pattern tests of an iteration: marching data at the first word
// of bank 10h, the incrementing pattern over every bank, and the fixed
// patterns of PatternList over every bank. Progress is teleprinter output
// below the iteration header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fdu {

// The values the marching test puts through the first word: ones filling in
// from bit 0 (0001h..FFFFh), then zeros filling in from bit 0 (FFFEh..8000h).
inline constexpr int kMarchingValues = 31;
uint16_t MarchingValue(int step);

void MarchingDataTest();
void IncrementingPatternTest();
void FixedPatternTest();

// Teleprinter output (INT 10h AH=0Eh) of a text.
void Teleprint(std::string_view text);
// The line of a failed block move, then its error: the bank being moved and
// the pattern expected, the result code as the high byte of the read value.
void ReportFailedMove(uint8_t result, uint8_t bank, uint16_t expected);

}  // namespace fdu
