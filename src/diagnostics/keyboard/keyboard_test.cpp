/*
 * Runs an interactive test in which the user presses the keys one by one and then judges the
 * keyboard. KeyboardTest picks the layout, resets the shared KeyboardTestState, takes over the
 * keyboard interrupt and stays in TestLoop. That loop hands codes from the scan ring to
 * ProcessKeyCode, which moves each key's record through its states, and scans the records only
 * while the ring is empty. A scan that finds them all tested brings up the question, and Y or N
 * sets the error count the result is read from.
 */
#include "diagnostics/keyboard/keyboard_test.h"

#include <string>

#include "console/console_state.h"
#include "console/keys.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/program_records.h"
#include "diagnostics/keyboard/keyboard_detect.h"
#include "diagnostics/keyboard/keyboard_hardware.h"
#include "diagnostics/keyboard/keyboard_screen.h"
#include "diagnostics/keyboard/keyboard_state.h"
#include "systest/error_display.h"
#include "systest/result_screen.h"
#include "systest/test_contract.h"

namespace fdu {

namespace {

constexpr uint8_t kIrq1Bit = 0x02;
constexpr uint32_t kContinuousPolls = 8192;

constexpr uint8_t kYMake = 0x15;
constexpr uint8_t kNMake = 0x31;
constexpr uint8_t kCapsLock = 0x3A;
constexpr uint8_t kNumLock = 0x45;
constexpr uint8_t kScrollLock = 0x46;
constexpr uint8_t kKeypad0 = 0x52;      // 0 / Ins: go on
constexpr uint8_t kKeypadPoint = 0x53;  // . / Del: back to the menu
constexpr uint8_t kLeftCtrl = 0x1D;
constexpr uint8_t kLeftAlt = 0x38;

bool IsLockKey(uint8_t k) { return k == kCapsLock || k == kNumLock || k == kScrollLock; }

// Codes start at 1 and the array at 0, so left Ctrl (1Dh) is Records[28]; code 0 has no record.
KeyRecord& Record(uint8_t code) { return KeyboardTestData().Records[code - 1]; }

bool Refused(std::string_view why, bool wait_for_key) {
  ShowTestFooter();
  PrintKeyboardTitle();
  PrintPlaced({4, 5, kPalBody, why});
  if (wait_for_key) {
    if (WaitKey() == kEscape) AbortRequested() = kAbort;
  }
  return true;
}

// Row 21 still holds the 39-character prompt to press keys, so the question is painted at least 39
// cells wide to cover it.
void ShowQuestion() {
  KeyboardTestState& s = KeyboardTestData();
  if (s.KeyLayout == kLayout101) {
    BlankItem(1, 18, 0x07, 65);
    BlankItem(4, 19, 0x07, 74);
    DrawScreenItem({1, 20, 0x0F, 54, "All keys, except the Select  key, have been tested..."});
    DrawScreenItem({1, 21, 0x0F, 55, KeyLayout(kLayout101).texts.question});
  } else {
    DrawScreenItem({1, 21, 0x0F, 39, KeyLayout(s.KeyLayout).texts.question});
  }
  RestoreCursorShape();
  s.QuestionShown = true;
}

// Moves the scan on by one record a call. ScanStart follows the last key found untested, so the
// question needs an unbroken circle from there: a scan stopped at index 5 of 101 records goes on
// through 100, wraps to 0 and is over on reaching 5 again.
void IdlePass() {
  KeyboardTestState& s = KeyboardTestData();
  if (s.QuestionShown) {
    SetCursor(21, KeyLayout(s.KeyLayout).texts.question_cursor_column);
  } else {
    SetCursor(28, 1);  // off the screen
  }
  if (!s.AllTested) {
    const uint8_t records = static_cast<uint8_t>(s.Limit - 1);
    if (s.Records[s.ScanPos].state == kKeyTested) {
      s.ScanPos = static_cast<uint8_t>(s.ScanPos + 1 == records ? 0 : s.ScanPos + 1);
      if (s.ScanPos == s.ScanStart) {
        s.AllTested = true;
        ShowQuestion();
      }
      // The scan goes on at once: only a scan that has stopped at an
      // untested key, or one that is over, waits for the keyboard.
      return;
    }
    s.ScanStart = s.ScanPos;
  }
  Pc().cpu().Idle();
}

void Finish() {
  KeyboardTestState& s = KeyboardTestData();
  // The interrupt goes back before the wait below: the test's handler takes every keyboard byte,
  // so Enter or Esc would end up in the ring.
  RestoreKeyboard();
  Pc().dos().WriteChar(static_cast<uint8_t>(s.TestAnswer));
  s.QuestionShown = false;
  ShowTestFooter();
  PrintKeyboardTitle();
  ShowResultLine(4, ErrorCounters().KeyboardTestErrors == 0, "Keyboard Test");
  WaitForEnterOrEscape();
}

// Marker and flag bit change together, before the drawing, because the LEDs are set from
// KeyboardFlags.
void FlipLock(uint8_t k) {
  KeyboardTestState& s = KeyboardTestData();
  auto flip = [](uint8_t& marker) { marker = marker == kLockOn ? kLockOff : kLockOn; };
  if (k == kCapsLock) {
    flip(s.CapsMarker);
    s.KeyboardFlags ^= kCapsLockFlag;
  } else if (k == kNumLock) {
    flip(s.NumMarker);
    s.KeyboardFlags ^= kNumLockFlag;
  } else {
    flip(s.ScrollMarker);
    s.KeyboardFlags ^= kScrollLockFlag;
  }
  DrawLedMarkers();
}

bool AnyKeyDown() {
  const KeyboardTestState& s = KeyboardTestData();
  for (uint8_t code = 1; code < s.Limit; ++code) {
    if (s.Records[code - 1].state & KeyDown) return true;
  }
  return false;
}

void TestLoop() {
  for (;;) {
    uint8_t code = 0;
    if (TakeScanCode(&code)) {
      if (ProcessKeyCode(code)) return;
    } else {
      IdlePass();
    }
  }
}

}  // namespace

KeyboardTestState& KeyboardTestData() { return CurrentRecords().Record<KeyboardTestState>(); }

bool ProcessKeyCode(uint8_t x) {
  KeyboardTestState& s = KeyboardTestData();
  const uint8_t k = x & 0x7F;
  // Y and N are ordinary keys until the question is up, and even then only their make codes answer
  // it.
  if (s.QuestionShown && (x == kYMake || x == kNMake)) {
    if (x == kYMake) {
      ErrorCounters().KeyboardTestErrors = 0;
      s.TestAnswer = 'y';
    } else {
      ++ErrorCounters().KeyboardTestErrors;
      s.TestAnswer = 'n';
    }
    Finish();
    return true;
  }
  // A held lock key repeats its make code, and LockKeyHeld lets only the first one flip the lock.
  // The press still goes on below to be recorded like that of another key.
  if (IsLockKey(x) && !s.LockKeyHeld) {
    FlipLock(x);
  } else if ((x == kKeypad0 || x == kKeypadPoint) && (Record(kLeftCtrl).state & KeyDown) &&
             (Record(kLeftAlt).state & KeyDown)) {
    RestoreKeyboard();
    if (x == kKeypad0) {
      AbortRequested() = kNoAbort;
    } else {
      ClearScreen();
      AbortRequested() = kAbort;
    }
    return true;
  }
  KeyRecord& r = Record(k);
  if (!(x & kBreakBit)) {
    // A first press takes state 0 to 3 (78h), a repeat to 2 (0Fh), the next back to 3, which is
    // the blinking. A tested key goes from 4 to 7 and 6 in the same way.
    r.state = static_cast<uint8_t>((r.state | KeyDown) ^ KeyBlink);
    DrawKey(r);
    if (IsLockKey(k)) s.LockKeyHeld = true;
    // A key held while another is pressed stops blinking with it.
    if (s.LastMake != x && s.LastMake != 0 && s.LastMake < s.Limit) {
      KeyRecord& last = Record(s.LastMake);
      if ((last.state & KeyDown) && !(last.state & KeyBlink)) {
        last.state |= KeyBlink;
        DrawKey(last);
      }
    }
    s.LastMake = x;
  } else {
    // KeyDown must be cleared before AnyKeyDown runs, or the key would count itself as held.
    r.state &= static_cast<uint8_t>(~(KeyDown | KeyBlink));
    // A key passes if the event before its release was its own make and no other key is down. A
    // alone gives 1Eh, 9Eh and passes; with S typed in between, LastEvent is 9Fh and A stays
    // untested.
    if (!(r.state & KeyPassed) && s.LastEvent == k && !AnyKeyDown()) r.state = kKeyTested;
    DrawKey(r);
    s.LockKeyHeld = false;
  }
  s.LastEvent = x;
  return false;
}

void ResetKeyboardErrors() { ErrorCounters().KeyboardTestErrors = 0; }

void KeyboardTest() {
  KeyboardTestState& s = KeyboardTestData();
  // No answer yet in this run: one left before the question has no verdict.
  s.TestAnswer = 0;
  if (Console().TerminalMode) {
    Refused("The keyboard test cannot be run on a terminal.", true);
    return;
  }
  AbortRequested() = kNoAbort;
  if (TestMode() != kSingleTest) {
    Refused("The keyboard test can be run in single test mode only.", false);
    // Nobody need be present in this mode, so the message ends by itself after a fixed number of
    // polls; Esc also switches back to single mode.
    for (uint32_t i = 0; i < kContinuousPolls; ++i) {
      uint8_t c = 0;
      if (Pc().dos().DirectConsoleInput(&c) && c == kEscape) {
        TestMode() = kSingleTest;
        AbortRequested() = kAbort;
        break;
      }
    }
    return;
  }
  s.RingRead = s.RingWrite = 0;
  ClearScreen();
  PrintKeyboardTitle();
  const std::optional<KeyLayoutId> layout = DetectKeyboard();
  if (!layout) return;
  const KeyLayoutData& data = KeyLayout(*layout);
  SetUpLayout(*layout);

  ClearScreen();
  PrintKeyboardTitle();
  DrawScreenItem({1, 21, 0x0F, 39, "Press one key at a time in any sequence"});
  if (data.texts.select_key) {
    DrawScreenItem({1, 18, 0x07, 32, "The Select key cannot be tested. "});
  }
  // The state outlives a run, so whatever the last run left must be cleared before codes arrive.
  s.LastEvent = s.LastMake = 0;
  s.AllTested = false;
  s.QuestionShown = false;
  s.LockKeyHeld = false;
  s.E0Pending = s.E1Pending = 0;
  platform::Memory& memory = Pc().memory();
  s.KeyboardFlags = memory.ReadByte({kBdaSegment, kBdaShiftFlags});
  s.KeyboardLedState = memory.ReadByte({kBdaSegment, kBdaLedFlags});
  s.CapsMarker = (s.KeyboardFlags & kCapsLockFlag) ? kLockOn : kLockOff;
  s.NumMarker = (s.KeyboardFlags & kNumLockFlag) ? kLockOn : kLockOff;
  s.ScrollMarker = (s.KeyboardFlags & kScrollLockFlag) ? kLockOn : kLockOff;
  DrawScreenItem({1, 25, 0x0F, static_cast<uint8_t>(data.texts.footer_row25.size()),
                  data.texts.footer_row25});
  DrawScreenItem({1, 24, 0x0F, static_cast<uint8_t>(data.texts.footer_row24.size()),
                  data.texts.footer_row24});
  DrawAllKeys();
  s.ScanStart = s.ScanPos = 0;

  platform::Cpu& cpu = Pc().cpu();
  if (!s.test_irq) s.test_irq = cpu.InstallHandler(KeyboardTestIrq);
  // Interrupts stay off until both the vector and the mask are set, so no key arrives halfway. A
  // clear mask bit enables IRQ 1.
  cpu.DisableInterrupts();
  Pc().dos().SetVector(kKeyboardVector, *s.test_irq);
  Pc().io().Out(kPicMasterMask, Pc().io().In(kPicMasterMask) & static_cast<uint8_t>(~kIrq1Bit));
  cpu.EnableInterrupts();
  ClearPortBBit7();
  // This comes after the vector is set because the keyboard's answers to LED commands arrive
  // through the handler.
  DrawLedMarkers();
  TestLoop();
}

void ListKeyboardErrors() {
  ListErrorCount(ErrorCounters().KeyboardTestErrors, "            Keyboard Test\r\n");
}

// The user answered the question: the keys were all tested.
bool KeyboardAnswered() { return KeyboardTestData().TestAnswer != 0; }

void RegisterKeyboardTest() {
  RegisterComponentTest(kKeyboardTestEntry, {ResetKeyboardErrors, KeyboardTest,
                                             ListKeyboardErrors, false, KeyboardAnswered});
}

}  // namespace fdu
