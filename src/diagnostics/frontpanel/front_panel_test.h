// The front panel test: the three pushbuttons lit on the screen as the user
// presses them, then a line of characters scrolled across the LCD for the
// user to compare with the screen. The user's answers are the result.
#pragma once

#include <array>
#include <cstdint>

namespace fdu {

inline constexpr int kLcdColumns = 16;

struct FrontPanelTestState {
  uint8_t FrontPanelStateByte = 0;  // 0700h, saved at the start of each pass
  uint8_t ButtonBits = 0;           // last reading of 28Eh inverted: bits 4..6 = buttons 1..3
  // What the LCD should show, oldest character first, and its 00h.
  std::array<uint8_t, kLcdColumns + 1> LcdLine = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                                  ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0x00};
  uint8_t LcdCharsLeft = 0;  // continuous mode: characters still to show
  bool LcdAnswerSkipped = false;
};

// The test's record in the current run: a new start of the program begins
// the LCD sequence afresh.
FrontPanelTestState& FrontPanelTestData();

// The character after `last` in the LCD sequence: 21h to 7Dh without 5Ch,
// then a blank, and round again.
uint8_t NextLcdCharacter(uint8_t last);

// Reads the pushbuttons; after a reading with a press, redraws the three
// boxes and clears the panel's latches.
void PollPushbuttons();

void ResetFrontPanelTest();
void FrontPanelTest();
void ListFrontPanelErrors();

// Places the test in the system test's table.
void RegisterFrontPanelTest();

}  // namespace fdu
