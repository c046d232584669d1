/*
 * Talks to the keyboard and its controller while the keyboard test runs. KeyboardTestIrq takes
 * each byte: acknowledge and resend answers become flags in KeyboardLedState, other bytes pass
 * through the prefix logic into a ring that TakeScanCode empties. SendKeyboardByte waits on those
 * flags, so it and SetKeyboardLeds need that handler on the keyboard vector. RestoreKeyboard ends
 * the arrangement and relies on the vector DetectKeyboard saved.
 */
#include "diagnostics/keyboard/keyboard_hardware.h"

#include "console/pc.h"
#include "console/pc_codes.h"
#include "diagnostics/keyboard/keyboard_state.h"

namespace fdu {

namespace {

constexpr uint8_t kDisableKeyboard = 0xAD;
constexpr uint8_t kEnableKeyboard = 0xAE;
constexpr uint16_t kPortB = 0x61;
constexpr uint8_t kPortBBit7 = 0x80;

constexpr uint8_t kResend = 0xFE;
constexpr uint8_t kPrefixE0 = 0xE0;
constexpr uint8_t kPrefixE1 = 0xE1;
constexpr uint8_t kLeftShiftScan = 0x2A;
constexpr uint8_t kSetLedsCommand = 0xED;
constexpr uint8_t kEnableCommand = 0xF4;

constexpr uint32_t kControllerPolls = 65536;
constexpr uint32_t kAnswerPolls = 6656;
constexpr uint32_t kLedByteDelay = 4096;
constexpr int kSendAttempts = 3;

void WaitInputBufferEmpty() {
  platform::Io& io = Pc().io();
  // The poll count is bounded, so a controller that stays busy delays the caller but cannot hang
  // it.
  for (uint32_t i = 0; i < kControllerPolls && (io.In(kKbcStatusPort) & kKbcInputFull); ++i) {
  }
}

void ControllerCommand(uint8_t command) {
  WaitInputBufferEmpty();
  Pc().io().Out(kKbcStatusPort, command);
}

void StoreInRing(KeyboardTestState& s, uint8_t code) {
  const uint8_t k = code & 0x7F;
  // Bit 7 marks a release and is left out of the range check, but the stored code keeps it.
  if (k == 0 || k >= s.Limit) return;
  s.ScanRing[s.RingWrite] = code;
  // One slot stays free: a full ring keeps overwriting its last slot.
  const auto next = static_cast<uint8_t>(s.RingWrite + 1);
  if (next != s.RingRead) s.RingWrite = next;
}

// Steps 5-7 of the handler: prefixes, then the ring.
void TakeKeyByte(KeyboardTestState& s, uint8_t byte) {
  // Pause arrives as E1h and two more bytes. For E1 1D 45 the count goes 2, 1, 0 and kPauseCode is
  // stored at the 45h; the release E1 9D C5 stores it with bit 7 set.
  if (s.E1Pending == 2) {
    s.E1Pending = 1;
    return;
  }
  if (s.E1Pending == 1) {
    s.E1Pending = 0;
    StoreInRing(s, static_cast<uint8_t>(kPauseCode | (byte & kBreakBit)));
    return;
  }
  if (byte == kPrefixE1) {
    s.E1Pending = 2;
    return;
  }
  if (byte == kPrefixE0) {
    s.E0Pending = 1;
    return;
  }
  const uint8_t k = byte & 0x7F;
  if (k == kLeftShiftScan && s.E0Pending == 1) {
    // The extra shift codes an enhanced keyboard sends around its grey keys.
    s.E0Pending = 0;
    return;
  }
  if (s.E0Pending != 0) {
    s.E0Pending = 0;
    // A prefixed key that the current layout does not have yields no code and is dropped.
    const std::optional<uint8_t> code = PrefixedCode(s.KeyLayout, k);
    if (code) StoreInRing(s, static_cast<uint8_t>(*code | (byte & kBreakBit)));
    return;
  }
  StoreInRing(s, byte);
}

}  // namespace

void PulsePortB() {
  platform::Io& io = Pc().io();
  const uint8_t value = io.In(kPortB);
  io.Out(kPortB, value | kPortBBit7);
  io.Out(kPortB, value & static_cast<uint8_t>(~kPortBBit7));
}

void ClearPortBBit7() {
  platform::Io& io = Pc().io();
  io.Out(kPortB, io.In(kPortB) & static_cast<uint8_t>(~kPortBBit7));
}

void KeyboardTestIrq() {
  platform::Cpu& cpu = Pc().cpu();
  platform::Io& io = Pc().io();
  KeyboardTestState& s = KeyboardTestData();
  // Higher interrupts such as the timer can run during the controller waits; the keyboard's own
  // stays held back until the end-of-interrupt command.
  cpu.EnableInterrupts();
  // The keyboard holds what it sends next until this byte has been taken.
  ControllerCommand(kDisableKeyboard);
  cpu.DisableInterrupts();
  WaitInputBufferEmpty();
  const uint8_t byte = io.In(kKbcDataPort);
  cpu.EnableInterrupts();
  if (byte == kResend) {
    s.KeyboardLedState |= kLedResendReceived;
  } else if (byte == kKeyboardAck) {
    s.KeyboardLedState |= kLedAckReceived;
  } else {
    PulsePortB();
    TakeKeyByte(s, byte);
  }
  // Interrupts stay off from here, so a byte released by the enable command cannot re-enter the
  // handler.
  cpu.DisableInterrupts();
  io.Out(kPicMasterCommand, kEndOfInterrupt);
  ControllerCommand(kEnableKeyboard);
}

bool TakeScanCode(uint8_t* code) {
  KeyboardTestState& s = KeyboardTestData();
  // Equal indexes mean an empty ring; *code is then left untouched.
  if (s.RingRead == s.RingWrite) return false;
  *code = s.ScanRing[s.RingRead];
  s.RingRead = static_cast<uint8_t>(s.RingRead + 1);
  return true;
}

void SendKeyboardByte(uint8_t byte) {
  platform::Cpu& cpu = Pc().cpu();
  KeyboardTestState& s = KeyboardTestData();
  for (int attempt = 0; attempt < kSendAttempts; ++attempt) {
    cpu.DisableInterrupts();
    // The handler changes the same flag byte, so old answers are cleared with interrupts off and
    // before the new byte goes out.
    s.KeyboardLedState &= static_cast<uint8_t>(~(kLedAckReceived | kLedResendReceived));
    WaitInputBufferEmpty();
    Pc().io().Out(kKbcDataPort, byte);
    cpu.EnableInterrupts();
    // The answer comes through the test's interrupt handler; each poll is a
    // pass of the machine's own polling loop.
    for (uint32_t i = 0; i < kAnswerPolls; ++i) {
      if (s.KeyboardLedState & (kLedAckReceived | kLedResendReceived)) break;
      cpu.Spin(1);
    }
    if (s.KeyboardLedState & kLedAckReceived) return;
  }
  // Reached after three attempts that ended in a resend request or in silence. The flag stays set
  // until SetKeyboardLeds clears it.
  s.KeyboardLedState |= kLedCommandFailed;
}

uint8_t WantedLedByte() {
  // Scroll, Num and Caps flags (bits 4-6) rotated down to LED bits 0-2.
  return (KeyboardTestData().KeyboardFlags >> 4) & kLedBits;
}

void SetKeyboardLeds() {
  KeyboardTestState& s = KeyboardTestData();
  s.KeyboardLedState |= kLedUpdateInProgress;
  SendKeyboardByte(kSetLedsCommand);
  const uint8_t leds = WantedLedByte();
  s.KeyboardLedState = static_cast<uint8_t>((s.KeyboardLedState & ~kLedBits) | leds);
  bool failed = (s.KeyboardLedState & kLedCommandFailed) != 0;
  // The LED byte makes sense to the keyboard only after an acknowledged command, so it is skipped
  // when the command failed.
  if (!failed) {
    Pc().cpu().Spin(kLedByteDelay);
    SendKeyboardByte(leds);
    failed = (s.KeyboardLedState & kLedCommandFailed) != 0;
  }
  // A keyboard left waiting for the LED byte is put back to scanning.
  if (failed) SendKeyboardByte(kEnableCommand);
  s.KeyboardLedState &= static_cast<uint8_t>(~(kLedUpdateInProgress | kLedCommandFailed));
}

void RestoreKeyboard() {
  platform::Cpu& cpu = Pc().cpu();
  KeyboardTestState& s = KeyboardTestData();
  // Interrupts stay off until the old handler is back and the BIOS data area holds the test's
  // shift and LED state, so that handler never works from outdated flags.
  cpu.DisableInterrupts();
  Pc().dos().SetVector(kKeyboardVector, s.saved_vector09);
  PulsePortB();
  Pc().memory().WriteByte({kBdaSegment, kBdaShiftFlags}, s.KeyboardFlags);
  Pc().memory().WriteByte({kBdaSegment, kBdaLedFlags}, s.KeyboardLedState);
  cpu.EnableInterrupts();
}

}  // namespace fdu
