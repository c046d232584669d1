// The keyboard test's work with the keyboard hardware: its interrupt
// handler, the commands it sends the keyboard, the LEDs, and putting the
// BIOS's keyboard back.
#pragma once

#include <cstdint>

namespace fdu {

inline constexpr uint8_t kKeyboardVector = 0x09;
inline constexpr uint8_t kKeyboardAck = 0xFA;  // the keyboard's answer to a command byte
inline constexpr uint8_t kBreakBit = 0x80;     // in a scan code: the key was let go

// Takes every byte from the keyboard while the test runs (IRQ 1).
void KeyboardTestIrq();
// The ring's next internal code, or false when it is empty.
bool TakeScanCode(uint8_t* code);
// Sends a byte to the keyboard, up to three times, until it is acknowledged.
void SendKeyboardByte(uint8_t byte);
void SetKeyboardLeds();
// The LED byte the lock flags of KeyboardFlags ask for.
uint8_t WantedLedByte();
// Vector 09h and the BIOS's keyboard bytes as they were.
void RestoreKeyboard();
// Sets and clears bit 7 of port 61h.
void PulsePortB();
// Port 61h bit 7 cleared.
void ClearPortBBit7();

}  // namespace fdu
