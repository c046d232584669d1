// The keyboard test: identifies the keyboard, draws its picture, takes over
// the keyboard interrupt and lights each key once it has been pressed and
// released by itself; the user's answer to "is the keyboard OK?" is the
// result.
#pragma once

#include <cstdint>

namespace fdu {

void ResetKeyboardErrors();
void KeyboardTest();
void ListKeyboardErrors();

// One internal key code taken from the ring; true when the test is over.
bool ProcessKeyCode(uint8_t x);

// Places the test in the system test's table.
void RegisterKeyboardTest();

}  // namespace fdu
