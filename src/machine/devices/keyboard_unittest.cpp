/*
 * Drives a KeyboardDevice directly, with no controller in between, and compares the bytes it hands
 * out with sequences written out by hand. Presses, releases and commands go in through KeyDown,
 * KeyUp and Command, and Drain empties the queue for comparison. Tests in which time must pass
 * advance a DeviceBench clock; the others use a bare Scheduler that is not run, so no typematic
 * repeat can fall among the expected bytes. Queued bytes, held keys and LEDs carry over between
 * steps, so the order of calls and the points of draining matter.
 */
#include "machine/devices/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/testing/device_bench.h"

namespace machine {
namespace {

// HasByte has to end the loop: TakeByte on an empty queue gives the last byte again and would not
// show the end. Draining also moves the byte that a later resend command (FEh) repeats.
std::vector<uint8_t> Drain(KeyboardDevice& kbd) {
  std::vector<uint8_t> bytes;
  while (kbd.HasByte()) bytes.push_back(kbd.TakeByte());
  return bytes;
}

using Bytes = std::vector<uint8_t>;

// One step of a key sequence: +key down, -key up.
struct Step {
  bool down;
  KeyId key;
};
Step Down(KeyId k) { return {true, k}; }
Step Up(KeyId k) { return {false, k}; }

// Ids are set 1 make codes, with E0h in the high byte for prefixed keys. The modifier values must
// match those keyboard.cpp tests for, or no fake shifts would be chosen.
constexpr KeyId kA = 0x1E;
constexpr KeyId kB = 0x30;
constexpr KeyId kLShift = 0x2A;
constexpr KeyId kRShift = 0x36;
constexpr KeyId kLCtrl = 0x1D;
constexpr KeyId kRCtrl = 0xE01D;
constexpr KeyId kLAlt = 0x38;
constexpr KeyId kGreyHome = 0xE047;
constexpr KeyId kGreyUp = 0xE048;
constexpr KeyId kGreySlash = 0xE035;
constexpr KeyId kPadEnter = 0xE01C;
constexpr KeyId kF11 = 0x57;

TEST(KeyboardTest, ScanCodeSequences) {
  struct Case {
    const char* name;
    bool num_lock;
    std::vector<Step> steps;
    // Collected only after the last step, so a sequence must fit the buffer, which takes a key's
    // bytes only while the total stays below 16. The longest here, both Shifts with a grey key,
    // makes 2 + 6 + 6 = 14.
    Bytes expected;
  };
  const std::vector<Case> cases = {
      {"plain key", false, {Down(kA), Up(kA)}, {0x1E, 0x9E}},
      {"E0 key", false, {Down(kRCtrl), Up(kRCtrl)}, {0xE0, 0x1D, 0xE0, 0x9D}},
      {"keypad Enter", true, {Down(kPadEnter), Up(kPadEnter)}, {0xE0, 0x1C, 0xE0, 0x9C}},
      {"grey key", false, {Down(kGreyHome), Up(kGreyHome)}, {0xE0, 0x47, 0xE0, 0xC7}},
      {"grey key, Num Lock on",
       true,
       {Down(kGreyUp), Up(kGreyUp)},
       {0xE0, 0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0xAA}},
      {"grey key, left Shift",
       false,
       {Down(kLShift), Down(kGreyUp), Up(kGreyUp), Up(kLShift)},
       {0x2A, 0xE0, 0xAA, 0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0x2A, 0xAA}},
      {"grey key, right Shift and Num Lock",
       true,
       {Down(kRShift), Down(kGreyHome), Up(kGreyHome), Up(kRShift)},
       {0x36, 0xE0, 0xB6, 0xE0, 0x47, 0xE0, 0xC7, 0xE0, 0x36, 0xB6}},
      {"grey key, both Shifts",
       false,
       {Down(kLShift), Down(kRShift), Down(kGreyUp), Up(kGreyUp)},
       {0x2A, 0x36, 0xE0, 0xAA, 0xE0, 0xB6, 0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0x36, 0xE0, 0x2A}},
      {"grey slash, Num Lock on",
       true,
       {Down(kGreySlash), Up(kGreySlash)},
       {0xE0, 0x35, 0xE0, 0xB5}},
      {"grey slash, left Shift",
       false,
       {Down(kLShift), Down(kGreySlash), Up(kGreySlash)},
       {0x2A, 0xE0, 0xAA, 0xE0, 0x35, 0xE0, 0xB5, 0xE0, 0x2A}},
      {"Print Screen",
       false,
       {Down(kKeyPrintScreen), Up(kKeyPrintScreen)},
       {0xE0, 0x2A, 0xE0, 0x37, 0xE0, 0xB7, 0xE0, 0xAA}},
      {"Shift+Print Screen",
       false,
       {Down(kLShift), Down(kKeyPrintScreen), Up(kKeyPrintScreen)},
       {0x2A, 0xE0, 0x37, 0xE0, 0xB7}},
      {"Ctrl+Print Screen",
       false,
       {Down(kLCtrl), Down(kKeyPrintScreen), Up(kKeyPrintScreen)},
       {0x1D, 0xE0, 0x37, 0xE0, 0xB7}},
      {"Alt+Print Screen (SysRq)",
       false,
       {Down(kLAlt), Down(kKeyPrintScreen), Up(kKeyPrintScreen)},
       {0x38, 0x54, 0xD4}},
      {"Pause", false, {Down(kKeyPause), Up(kKeyPause)}, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
      {"Ctrl+Pause (Break)",
       false,
       {Down(kLCtrl), Down(kKeyPause), Up(kKeyPause), Up(kLCtrl)},
       {0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D}},
      // The break undoes what the make did, even when Shift is let go first.
      {"Shift released before the grey key",
       false,
       {Down(kLShift), Down(kGreyHome), Up(kLShift), Up(kGreyHome)},
       {0x2A, 0xE0, 0xAA, 0xE0, 0x47, 0xAA, 0xE0, 0xC7, 0xE0, 0x2A}},
      {"second press of a held key", false, {Down(kA), Down(kA), Up(kA), Up(kA)}, {0x1E, 0x9E}},
      {"invalid key ids", false, {Down(0x00), Down(0x9E), Down(0xE02A), Down(0x121E)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the keyboard so that it outlives it: the keyboard's destructor cancels its
    // repeat event here.
    Scheduler scheduler;
    KeyboardDevice kbd(scheduler, KeyboardType::kMf101);
    // The keyboard judges Num Lock by its own LED state, so the test sets LED bit 1 by command.
    // The two acknowledgements are drained, as they would otherwise precede the scan codes.
    if (c.num_lock) {
      kbd.Command(0xED);
      kbd.Command(0x02);
      Drain(kbd);
    }
    for (const Step& step : c.steps) {
      if (step.down) {
        kbd.KeyDown(step.key);
      } else {
        kbd.KeyUp(step.key);
      }
    }
    EXPECT_EQ(Drain(kbd), c.expected);
  }
}

TEST(KeyboardTest, AtKeyboardHasNoEnhancedKeys) {
  Scheduler scheduler;
  KeyboardDevice kbd(scheduler, KeyboardType::kAt84);
  // KeyId{0x58} is F12, typed so that the braced list has a single element type.
  for (KeyId key : {kRCtrl, kGreyUp, kKeyPrintScreen, kKeyPause, kF11, KeyId{0x58}}) {
    kbd.KeyDown(key);
    EXPECT_FALSE(kbd.IsDown(key));
    kbd.KeyUp(key);
  }
  EXPECT_EQ(Drain(kbd), Bytes{});
  kbd.KeyDown(0x54);  // its Sys Req key
  kbd.KeyUp(0x54);
  kbd.KeyDown(0x48);  // keypad 8
  kbd.KeyUp(0x48);
  EXPECT_EQ(Drain(kbd), (Bytes{0x54, 0xD4, 0x48, 0xC8}));
}

TEST(KeyboardTest, TypematicRepeatsLastKeyAfterDelay) {
  DeviceBench bench;
  KeyboardDevice kbd(bench.scheduler(), KeyboardType::kMf101);
  std::vector<Nanos> arrivals;
  // The callback runs once per sequence queued, not per byte. A sends one byte at a time, so here
  // the two counts agree.
  kbd.SetByteReadyCallback([&] { arrivals.push_back(bench.Now()); });

  // Default: 500 ms, then 10.9 per second (91.67 ms apart).
  kbd.KeyDown(kA);
  bench.RunFor(kSecond);
  std::vector<Nanos> expected = {0};
  // 2Bh gives A = 3 and B = 1, so the period is (8 + 3) * 2 / 240 s. The sixth repeat falls at
  // about 958 ms and a seventh would come after the second is up.
  for (int i = 0; i < 6; ++i) expected.push_back(500 * kMilli + i * (kSecond * 22 / 240));
  EXPECT_EQ(arrivals, expected);
  EXPECT_EQ(Drain(kbd), Bytes(7, 0x1E));

  // Another key takes over; letting it go stops all repeating although A is held.
  arrivals.clear();
  kbd.KeyDown(kB);
  // The make at 0 and repeats at 500 and about 592 ms give three 30h before the break.
  bench.RunFor(600 * kMilli);
  kbd.KeyUp(kB);
  bench.RunFor(2 * kSecond);
  EXPECT_EQ(Drain(kbd), (Bytes{0x30, 0x30, 0x30, 0xB0}));
  kbd.KeyUp(kA);
  EXPECT_EQ(Drain(kbd), Bytes{0x9E});

  // Rate byte 00h: 250 ms, then 30 per second.
  kbd.Command(0xF3);
  kbd.Command(0x00);
  EXPECT_EQ(Drain(kbd), (Bytes{0xFA, 0xFA}));
  kbd.KeyDown(kGreyUp);
  // Repeats fall at 250, 283, 317 and just under 350 ms, the period being rounded down to whole
  // nanoseconds. With the make that is five E0 48 pairs.
  bench.RunFor(250 * kMilli + 100 * kMilli);
  kbd.KeyUp(kGreyUp);
  EXPECT_EQ(Drain(kbd),
            (Bytes{0xE0, 0x48, 0xE0, 0x48, 0xE0, 0x48, 0xE0, 0x48, 0xE0, 0x48, 0xE0, 0xC8}));

  // Pause never repeats; a press and release in the same instant never does.
  kbd.KeyDown(kKeyPause);
  kbd.KeyDown(kB);
  kbd.KeyUp(kB);
  bench.RunFor(5 * kSecond);
  kbd.KeyUp(kKeyPause);
  EXPECT_EQ(Drain(kbd), (Bytes{0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0x30, 0xB0}));
  // No repeat event may be left behind once the keys are up.
  EXPECT_EQ(bench.scheduler().NextEventTime(), kNever);
}

TEST(KeyboardTest, RatesAndDelaysOfTheRateByte) {
  struct Case {
    uint8_t rate;
    Nanos period;
    Nanos delay;
  };
  // Bits 0-2 are A, bits 3-4 B and bits 5-6 the delay step. For 7Fh that is (8 + 7) * 8 / 240 s =
  // 500 ms, and a delay of (1 + 3) * 250 ms = 1 s.
  for (const Case& c : std::vector<Case>{{0x00, kSecond * 8 / 240, 250 * kMilli},
                                         {0x2B, kSecond * 22 / 240, 500 * kMilli},
                                         {0x1F, 500 * kMilli, 250 * kMilli},
                                         {0x7F, 500 * kMilli, kSecond},
                                         {0x44, kSecond * 12 / 240, 750 * kMilli}}) {
    SCOPED_TRACE(int{c.rate});
    EXPECT_EQ(KeyboardDevice::RepeatPeriod(c.rate), c.period);
    EXPECT_EQ(KeyboardDevice::RepeatDelay(c.rate), c.delay);
  }
}

TEST(KeyboardTest, CommandAnswers) {
  struct Case {
    KeyboardType type;
    Bytes commands;
    Bytes answer;
    uint8_t leds;
  };
  const auto mf = KeyboardType::kMf102;
  const auto at = KeyboardType::kAt84;
  for (const Case& c : std::vector<Case>{
           {mf, {0xF2}, {0xFA, 0xAB, 0x41}, 0},
           {at, {0xF2}, {0xFA}, 0},
           {mf, {0xED, 0x07}, {0xFA, 0xFA}, 7},
           {at, {0xED, 0x02}, {0xFA, 0xFA}, 2},
           {mf, {0xED, 0xF2}, {0xFA, 0xFA, 0xAB, 0x41}, 0},  // a command abandons the wait
           {mf, {0xEE}, {0xEE}, 0},
           {mf, {0xED, 0x04, 0xFF}, {0xFA, 0xFA, 0xFA, 0xAA}, 0},  // reset turns LEDs off
           {mf, {0xF4}, {0xFA}, 0},
           {mf, {0x12}, {0xFE}, 0},
           {mf, {0xF7}, {0xFE}, 0},
       }) {
    Scheduler scheduler;
    KeyboardDevice kbd(scheduler, c.type);
    Bytes got;
    for (uint8_t command : c.commands) {
      kbd.Command(command);
      // Drained after each command because a reset clears unread replies: in the EDh, 04h, FFh
      // case the first two acknowledgements would be lost.
      for (uint8_t b : Drain(kbd)) got.push_back(b);
    }
    EXPECT_EQ(got, c.answer) << std::hex << int{c.commands[0]};
    EXPECT_EQ(kbd.leds(), c.leds);
  }
}

TEST(KeyboardTest, AnswersGoBeforeScanCodesAndResendRepeatsLastByte) {
  Scheduler scheduler;
  KeyboardDevice kbd(scheduler, KeyboardType::kMf101);
  kbd.KeyDown(kA);
  kbd.KeyUp(kA);
  kbd.Command(0xEE);
  EXPECT_EQ(kbd.TakeByte(), 0xEE);
  EXPECT_EQ(kbd.TakeByte(), 0x1E);
  // The last byte taken was 1Eh. Its repeat is queued as a reply, so it comes ahead of the 9Eh
  // still waiting.
  kbd.Command(0xFE);
  EXPECT_EQ(Drain(kbd), (Bytes{0x1E, 0x9E}));
}

TEST(KeyboardTest, DisabledKeyboardSendsNothingUntilEnabled) {
  DeviceBench bench;
  KeyboardDevice kbd(bench.scheduler(), KeyboardType::kMf101);
  kbd.KeyDown(kA);
  kbd.Command(0xF5);  // disable: also empties the buffer
  EXPECT_EQ(Drain(kbd), Bytes{0xFA});
  // While disabled, the keyboard still tracks which keys are down but records no make for B. A's
  // release is noted too, without a break, so A can be pressed afresh later.
  kbd.KeyDown(kB);
  kbd.KeyUp(kA);
  bench.RunFor(2 * kSecond);
  EXPECT_EQ(Drain(kbd), Bytes{});
  EXPECT_TRUE(kbd.IsDown(kB));
  kbd.Command(0xF4);
  kbd.KeyUp(kB);  // its make was never sent, so neither is its break
  kbd.KeyDown(kA);
  EXPECT_EQ(Drain(kbd), (Bytes{0xFA, 0x1E}));
}

TEST(KeyboardTest, FullBufferEndsWithOverrunCode) {
  Scheduler scheduler;
  KeyboardDevice kbd(scheduler, KeyboardType::kMf101);
  for (int i = 0; i < 6; ++i) {
    kbd.KeyDown(kGreyHome);
    kbd.KeyUp(kGreyHome);
  }
  // Dropped without a second overrun code, since the buffer already ends in one. The key still
  // counts as down with its make recorded, which is why its break is sent once there is room.
  kbd.KeyDown(kA);
  // Three presses fit whole, the fourth's make too; its break does not fit
  // and the overrun code marks where bytes began to be lost.
  Bytes expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), {0xE0, 0x47, 0xE0, 0xC7});
  expected.insert(expected.end(), {0xE0, 0x47, 0xFF});
  EXPECT_EQ(Drain(kbd), expected);
  kbd.KeyUp(kA);
  EXPECT_EQ(Drain(kbd), Bytes{0x9E});
}

}  // namespace
}  // namespace machine
