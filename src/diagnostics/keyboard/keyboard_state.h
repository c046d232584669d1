// The keyboard test's records for the run: one KeyRecord per key of the
// selected layout, the ring the interrupt handler fills, the copies of the
// BIOS keyboard bytes, and the test's own variables.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "diagnostics/keyboard/keyboard_layouts.h"
#include "platform/types.h"

namespace fdu {

// KeyRecord state bits.
inline constexpr uint8_t KeyBlink = 0x01;   // flips on every make
inline constexpr uint8_t KeyDown = 0x02;
inline constexpr uint8_t KeyPassed = 0x04;
inline constexpr uint8_t kKeyTested = KeyPassed;  // tested and up: the state the scan looks for

// The attribute of each value of state AND 7.
inline constexpr std::array<uint8_t, 8> KeyStateAttributes = {0x78, 0x0F, 0x0F, 0x78,
                                                              0x07, 0x07, 0x0F, 0x78};

struct KeyRecord {
  uint8_t state = 0;
  uint8_t column = 0;
  uint8_t row = 0;
  uint8_t attribute = 0x78;
  uint8_t width = 0;
  std::string_view caption;
};

// KeyboardLedState bits beside the LEDs (bits 0-2).
inline constexpr uint8_t kLedAckReceived = 0x10;
inline constexpr uint8_t kLedResendReceived = 0x20;
inline constexpr uint8_t kLedUpdateInProgress = 0x40;
inline constexpr uint8_t kLedCommandFailed = 0x80;
inline constexpr uint8_t kLedBits = 0x07;

// KeyboardFlags bits of the locks.
inline constexpr uint8_t kScrollLockFlag = 0x10;
inline constexpr uint8_t kNumLockFlag = 0x20;
inline constexpr uint8_t kCapsLockFlag = 0x40;

inline constexpr uint8_t kLockOff = 0xB0;  // ░
inline constexpr uint8_t kLockOn = 0xB2;   // ▓

// The most records a layout has (the 102-key layout's codes 01h-66h).
inline constexpr size_t kMaxKeyRecords = 102;

struct KeyboardTestState {
  KeyLayoutId KeyLayout = kLayout101;
  uint8_t Limit = 102;
  std::array<KeyRecord, kMaxKeyRecords> Records{};

  std::array<uint8_t, 256> ScanRing{};
  uint8_t RingWrite = 0;  // advanced by the interrupt handler
  uint8_t RingRead = 0;   // advanced by the test loop

  uint8_t KeyboardFlags = 0;     // copy of 0040:0017h
  uint8_t KeyboardLedState = 0;  // copy of 0040:0097h
  // The marker characters of Caps, Num and Scroll Lock.
  uint8_t CapsMarker = kLockOff;
  uint8_t NumMarker = kLockOff;
  uint8_t ScrollMarker = kLockOff;

  uint8_t LastEvent = 0;
  uint8_t LastMake = 0;
  bool LockKeyHeld = false;
  bool AllTested = false;
  bool QuestionShown = false;
  uint8_t ScanStart = 0;  // record indices
  uint8_t ScanPos = 0;
  uint8_t E0Pending = 0;
  uint8_t E1Pending = 0;
  char TestAnswer = 0;

  platform::FarPtr saved_vector09;
  // The detection handler's window and count of bytes.
  uint16_t IdWindow = 0;
  uint8_t IdCount = 0;
  // The handlers' code addresses, placed once per run of the program.
  std::optional<platform::FarPtr> test_irq;
  std::optional<platform::FarPtr> detect_irq;
};

KeyboardTestState& KeyboardTestData();

}  // namespace fdu
