/*
 * Drives the keyboard BIOS with raw scan codes over RAM and fake port devices, then checks the
 * buffered words, the flag bytes at 0040:0000h and the bytes written to the ports. A code goes
 * into the fake controller's queue, Int09 runs until that queue is empty, and the result is read
 * back through Int16 or straight from memory. Tables of cases cover translation, flags and LEDs,
 * while single tests cover sequences that need their own setup. Many tests also compare the
 * end-of-interrupt writes with the number of interrupts taken. Reading from an empty buffer runs
 * into the input hook, so keys for that case must be queued beforehand.
 */
#include "machine/bios/keyboard_bios.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "machine/core/power.h"

namespace machine {
namespace {

// Linear address of segment 0040h (40h * 16), so the offsets passed to B and W are the ones
// written 0040:xxxxh elsewhere.
constexpr uint32_t kBda = 0x400;

// The 8042 as the BIOS sees it: bytes from the keyboard wait in `out`,
// bytes written to 60h are kept in `sent` and answered by `respond`.
class FakeKbc : public PortDevice {
 public:
  // By default each byte sent is acknowledged at once. The BIOS finds the FAh while it still
  // polls, so a whole LED update finishes inside the interrupt that started it.
  FakeKbc() {
    respond = [](FakeKbc& k, uint8_t) { k.out.push_back(0xFA); };
  }
  uint8_t Read(uint16_t offset) override {
    if (offset == 4) {
      // Offset 4 is port 64h, as the device is mapped from 60h. The BIOS polls just two of these
      // bits: bit 0, a byte waits to be read, and bit 1, the controller cannot take a byte yet.
      return static_cast<uint8_t>(0x14 | (out.empty() ? 0 : 0x01) | (input_stuck ? 0x02 : 0));
    }
    if (offset != 0) return 0xFF;
    if (!out.empty()) {
      last = out.front();
      out.pop_front();
    }
    // With nothing queued, port 60h repeats the byte read last.
    return last;
  }
  void Write(uint16_t offset, uint8_t value) override {
    if (offset != 0) return;
    // The byte is recorded before respond runs. A stuck input does not block this write: it is the
    // BIOS that must see status bit 1 and hold back, which is why the stuck test can expect an
    // empty list.
    sent.push_back(value);
    if (respond) respond(*this, value);
  }

  std::deque<uint8_t> out;
  std::vector<uint8_t> sent;
  // Called for each byte the BIOS sends, and may queue answers in `out`. An empty function means
  // the keyboard stays silent, and the test then feeds the answers itself as interrupts.
  std::function<void(FakeKbc&, uint8_t)> respond;
  bool input_stuck = false;
  uint8_t last = 0;
};

// Records what is written to port 20h, so that Eois can count the end-of-interrupt commands.
class FakePic : public PortDevice {
 public:
  uint8_t Read(uint16_t) override { return 0; }
  void Write(uint16_t offset, uint8_t value) override {
    if (offset == 0) commands.push_back(value);
  }
  std::vector<uint8_t> commands;
};

// A BIOS on RAM and the two fake controllers; `Base` is the GoogleTest
// fixture kind (plain or parameterised).
template <class Base>
class KeyboardBiosFixture : public Base {
 protected:
  // The member references handed to bios_ are valid because bios_ is declared after them. RAM is
  // mapped before Initialise because that call writes the BIOS data area.
  explicit KeyboardBiosFixture(KeyboardType type = KeyboardType::kMf101)
      : bios_(cpu_, mem_, ports_, type) {
    mem_.MapRam(0, 0x10000);
    // INT 1Bh, the program's Ctrl-Break hook, counts.
    cpu_.SetVector(0x1B, cpu_.AllocateNative([this](Regs&) { ++breaks_; }, 0x2000, 0x0010));
    ports_.Map(0x20, 2, &pic_);
    ports_.Map(0x60, 5, &kbc_);
    bios_.Initialise();
  }

  // Each byte from the keyboard raises IRQ 1 while the controller holds one.
  void Feed(const std::vector<uint8_t>& codes) {
    // Int09 takes one byte from the queue itself, and LED answers may be used up in the same call.
    // So 3Ah with the default respond costs one interrupt although two answers pass. Whatever is
    // left in the queue raises another interrupt.
    for (uint8_t c : codes) {
      kbc_.out.push_back(c);
      while (!kbc_.out.empty()) {
        Regs r;
        // Counted before the call, so an interrupt that ends in an exception is included.
        ++interrupts_;
        bios_.Int09(r);
      }
    }
  }

  // Maps the zero flag of AH=01h/11h to an empty optional, which keeps "no key" apart from the
  // word 0000h that Ctrl-Break stores. Peek(0x01) can change the buffer: words the compatible call
  // does not report are removed on the way.
  std::optional<uint16_t> Peek(uint8_t function) {
    Regs r;
    r.set_ah(function);
    r.zf = false;
    bios_.Int16(r);
    if (r.zf) return std::nullopt;
    return r.ax;
  }

  // Blocks in the BIOS when no reportable key is buffered, so it leads to OnWait. Call it with a
  // key in the buffer or in pending_input_.
  uint16_t Read(uint8_t function) {
    Regs r;
    r.set_ah(function);
    bios_.Int16(r);
    return r.ax;
  }

  uint8_t B(uint16_t off) { return mem_.Read(kBda + off); }
  // Low byte first, the order in which the BIOS stores its words.
  uint16_t W(uint16_t off) {
    return static_cast<uint16_t>(mem_.Read(kBda + off) | (mem_.Read(kBda + off + 1) << 8));
  }
  void SetB(uint16_t off, uint8_t v) { mem_.Write(kBda + off, v); }
  void SetW(uint16_t off, uint16_t v) {
    SetB(off, static_cast<uint8_t>(v));
    SetB(static_cast<uint16_t>(off + 1), static_cast<uint8_t>(v >> 8));
  }
  // Counts only the value 20h. Equality with interrupts_ shows that no path through Int09 leaves
  // out the command or sends it twice.
  size_t Eois() {
    size_t n = 0;
    for (uint8_t c : pic_.commands) n += c == 0x20;
    return n;
  }

  // The machine's input point: here the test's queued keys arrive.
  void OnWait() {
    ++waits_;
    // AH=00h and AH=10h loop until a key turns up, so a test that queued too little must be
    // stopped here or it would never end.
    if (pending_input_.empty()) throw std::runtime_error("waited with nothing to come");
    std::vector<uint8_t> next = pending_input_.front();
    pending_input_.pop_front();
    Feed(next);
  }

  // Declaration order matters from here on: cpu_ is built from scheduler_ and mem_, and bios_
  // refers to cpu_, mem_ and ports_.
  MemoryBus mem_;
  PortBus ports_;
  FakeKbc kbc_;
  FakePic pic_;
  Scheduler scheduler_;
  // The processor's input point is where the test's queued keys arrive.
  Processor cpu_{scheduler_, mem_, {}, {{}, [this](Nanos now, Nanos) {
                                          OnWait();
                                          return now;
                                        }, {}, {}}};
  KeyboardBios bios_;
  int breaks_ = 0;
  int waits_ = 0;
  size_t interrupts_ = 0;
  std::deque<std::vector<uint8_t>> pending_input_;
};

using KeyboardBiosTest = KeyboardBiosFixture<::testing::Test>;

constexpr uint8_t kCaps = 0x40, kNum = 0x20;
constexpr uint16_t kNone = 0xFFFF;  // the call reports no key

// One key sequence and the two words it must give. The words differ where the compatible call
// hides something: keypad Enter is E00Dh for AH=10h but 1C0Dh for AH=00h, and F11 is 8500h for the
// one and no key for the other.
struct TranslationCase {
  std::string name;
  uint8_t locks;  // preset lock bits of 0040:0017h
  // Some sequences need the final release, since an Alt+keypad code is stored only when Alt goes
  // up. Digits 3, 0, 0 build 3, 30, then 300, which is cut to a byte: 300 - 256 = 44, the 002Ch
  // expected.
  std::vector<uint8_t> codes;
  uint16_t compatible;  // what AH=00h returns
  uint16_t extended;    // what AH=10h returns
};

using KeyboardTranslationTest = KeyboardBiosFixture<::testing::TestWithParam<TranslationCase>>;

// The extended call is asked first because it reports any buffered word and removes none. The
// compatible call may drop the word, after which the extended one could no longer see it.
TEST_P(KeyboardTranslationTest, GivesTheWordOfEachReadCall) {
  const TranslationCase& c = GetParam();
  // Set in memory, not by a lock key, so the lock LEDs no longer match. The first code therefore
  // also starts an LED update, which the default respond completes within the same interrupt.
  SetB(0x17, c.locks);
  Feed(c.codes);
  std::optional<uint16_t> ext = Peek(0x11);
  EXPECT_EQ(ext.value_or(kNone), c.extended) << std::hex << ext.value_or(kNone);
  std::optional<uint16_t> compat = Peek(0x01);
  EXPECT_EQ(compat.value_or(kNone), c.compatible) << std::hex << compat.value_or(kNone);
  // Reading with no reportable key would wait for input that never comes.
  if (compat) {
    EXPECT_EQ(Read(0x00), *compat);
  }
  // Exactly one key came of the sequence, and a key the compatible call
  // does not report has been dropped by it.
  EXPECT_FALSE(Peek(0x11).has_value());
  EXPECT_EQ(Eois(), interrupts_);
}

// Codes: 2A/AA left Shift, 36 right Shift, 1D/9D Ctrl, 38/B8 Alt, E0 prefix.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardTranslationTest,
    ::testing::Values(
        TranslationCase{"Letter", 0, {0x1E, 0x9E}, 0x1E61, 0x1E61},
        TranslationCase{"ShiftLetter", 0, {0x2A, 0x1E, 0x9E, 0xAA}, 0x1E41, 0x1E41},
        TranslationCase{"RightShiftLetter", 0, {0x36, 0x10, 0x90, 0xB6}, 0x1051, 0x1051},
        TranslationCase{"CapsLetter", kCaps, {0x1E, 0x9E}, 0x1E41, 0x1E41},
        TranslationCase{"CapsShiftLetter", kCaps, {0x2A, 0x1E, 0x9E, 0xAA}, 0x1E61, 0x1E61},
        TranslationCase{"CapsDigit", kCaps, {0x02, 0x82}, 0x0231, 0x0231},
        TranslationCase{"CtrlA", 0, {0x1D, 0x1E, 0x9E, 0x9D}, 0x1E01, 0x1E01},
        TranslationCase{"CtrlC", 0, {0x1D, 0x2E, 0xAE, 0x9D}, 0x2E03, 0x2E03},
        TranslationCase{"CtrlZ", 0, {0x1D, 0x2C}, 0x2C1A, 0x2C1A},
        TranslationCase{"RightCtrlC", 0, {0xE0, 0x1D, 0x2E}, 0x2E03, 0x2E03},
        TranslationCase{"AltLetter", 0, {0x38, 0x1E, 0x9E, 0xB8}, 0x1E00, 0x1E00},
        TranslationCase{"RightAltLetter", 0, {0xE0, 0x38, 0x2C}, 0x2C00, 0x2C00},
        TranslationCase{"AltBeatsCtrl", 0, {0x1D, 0x38, 0x1E}, 0x1E00, 0x1E00},
        TranslationCase{"Digit", 0, {0x02}, 0x0231, 0x0231},
        TranslationCase{"ShiftDigit", 0, {0x2A, 0x03}, 0x0340, 0x0340},
        TranslationCase{"ShiftMinus", 0, {0x36, 0x0C}, 0x0C5F, 0x0C5F},
        TranslationCase{"CtrlTwoIsNul", 0, {0x1D, 0x03}, 0x0300, 0x0300},
        TranslationCase{"CtrlSix", 0, {0x1D, 0x07}, 0x071E, 0x071E},
        TranslationCase{"CtrlOneIsNothing", 0, {0x1D, 0x02}, kNone, kNone},
        TranslationCase{"AltOne", 0, {0x38, 0x02}, 0x7800, 0x7800},
        TranslationCase{"AltZero", 0, {0x38, 0x0B}, 0x8100, 0x8100},
        TranslationCase{"AltEquals", 0, {0x38, 0x0D}, 0x8300, 0x8300},
        TranslationCase{"Punctuation", 0, {0x27}, 0x273B, 0x273B},
        TranslationCase{"ShiftQuote", 0, {0x2A, 0x28}, 0x2822, 0x2822},
        TranslationCase{"CtrlBackslash", 0, {0x1D, 0x2B}, 0x2B1C, 0x2B1C},
        TranslationCase{"AltBracketExtendedOnly", 0, {0x38, 0x1A}, kNone, 0x1A00},
        TranslationCase{"Space", 0, {0x39}, 0x3920, 0x3920},
        TranslationCase{"F1", 0, {0x3B, 0xBB}, 0x3B00, 0x3B00},
        TranslationCase{"ShiftF1", 0, {0x2A, 0x3B}, 0x5400, 0x5400},
        TranslationCase{"CtrlF5", 0, {0x1D, 0x3F}, 0x6200, 0x6200},
        TranslationCase{"AltF10", 0, {0x38, 0x44}, 0x7100, 0x7100},
        TranslationCase{"F11", 0, {0x57, 0xD7}, kNone, 0x8500},
        TranslationCase{"ShiftF12", 0, {0x2A, 0x58}, kNone, 0x8800},
        TranslationCase{"CtrlF11", 0, {0x1D, 0x57}, kNone, 0x8900},
        TranslationCase{"AltF12", 0, {0x38, 0x58}, kNone, 0x8C00},
        TranslationCase{"Esc", 0, {0x01}, 0x011B, 0x011B},
        TranslationCase{"CtrlEsc", 0, {0x1D, 0x01}, 0x011B, 0x011B},
        TranslationCase{"AltEsc", 0, {0x38, 0x01}, kNone, 0x0100},
        TranslationCase{"Enter", 0, {0x1C, 0x9C}, 0x1C0D, 0x1C0D},
        TranslationCase{"CtrlEnter", 0, {0x1D, 0x1C}, 0x1C0A, 0x1C0A},
        TranslationCase{"KeypadEnter", 0, {0xE0, 0x1C, 0xE0, 0x9C}, 0x1C0D, 0xE00D},
        TranslationCase{"CtrlKeypadEnter", 0, {0x1D, 0xE0, 0x1C}, 0x1C0A, 0xE00A},
        TranslationCase{"AltKeypadEnter", 0, {0x38, 0xE0, 0x1C}, kNone, 0xA600},
        TranslationCase{"KeypadSlash", 0, {0xE0, 0x35, 0xE0, 0xB5}, 0x352F, 0xE02F},
        TranslationCase{"ShiftKeypadSlash", 0, {0x2A, 0xE0, 0xAA, 0xE0, 0x35}, 0x352F, 0xE02F},
        TranslationCase{"Backspace", 0, {0x0E}, 0x0E08, 0x0E08},
        TranslationCase{"CtrlBackspace", 0, {0x1D, 0x0E}, 0x0E7F, 0x0E7F},
        TranslationCase{"AltBackspace", 0, {0x38, 0x0E}, kNone, 0x0E00},
        TranslationCase{"Tab", 0, {0x0F}, 0x0F09, 0x0F09},
        TranslationCase{"ShiftTab", 0, {0x2A, 0x0F, 0x8F, 0xAA}, 0x0F00, 0x0F00},
        TranslationCase{"CtrlTab", 0, {0x1D, 0x0F}, kNone, 0x9400},
        TranslationCase{"KeypadHome", 0, {0x47, 0xC7}, 0x4700, 0x4700},
        TranslationCase{"KeypadSeven", kNum, {0x47, 0xC7}, 0x4737, 0x4737},
        TranslationCase{"ShiftInvertsNumLock", kNum, {0x2A, 0x47}, 0x4700, 0x4700},
        TranslationCase{"ShiftGivesDigit", 0, {0x36, 0x51}, 0x5133, 0x5133},
        TranslationCase{"KeypadPoint", kNum, {0x53}, 0x532E, 0x532E},
        TranslationCase{"KeypadDel", 0, {0x53}, 0x5300, 0x5300},
        TranslationCase{"KeypadCentre", 0, {0x4C}, kNone, 0x4C00},
        TranslationCase{"KeypadFive", kNum, {0x4C}, 0x4C35, 0x4C35},
        TranslationCase{"CtrlKeypadHome", 0, {0x1D, 0x47}, 0x7700, 0x7700},
        TranslationCase{"CtrlKeypadPgDn", kNum, {0x1D, 0x51}, 0x7600, 0x7600},
        TranslationCase{"CtrlKeypadUp", 0, {0x1D, 0x48}, kNone, 0x8D00},
        TranslationCase{"KeypadStar", 0, {0x37}, 0x372A, 0x372A},
        TranslationCase{"KeypadMinus", kNum, {0x4A}, 0x4A2D, 0x4A2D},
        TranslationCase{"AltKeypadPlus", 0, {0x38, 0x4E}, kNone, 0x4E00},
        TranslationCase{"GreyHome", 0, {0xE0, 0x47, 0xE0, 0xC7}, 0x4700, 0x47E0},
        TranslationCase{"GreyUpWithNumLock",
                        kNum,
                        {0xE0, 0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0xAA},
                        0x4800,
                        0x48E0},
        TranslationCase{"GreyDownWithShift",
                        0,
                        {0x2A, 0xE0, 0xAA, 0xE0, 0x50, 0xE0, 0xD0, 0xE0, 0x2A, 0xAA},
                        0x5000,
                        0x50E0},
        TranslationCase{"CtrlGreyLeft", 0, {0x1D, 0xE0, 0x4B}, 0x7300, 0x73E0},
        TranslationCase{"CtrlGreyUp", 0, {0x1D, 0xE0, 0x48}, kNone, 0x8DE0},
        TranslationCase{"AltGreyHome", 0, {0x38, 0xE0, 0x47}, kNone, 0x9700},
        TranslationCase{"AltGreyDel", 0, {0x38, 0xE0, 0x53}, kNone, 0xA300},
        TranslationCase{"AltKeypad65", 0, {0x38, 0x4D, 0xCD, 0x4C, 0xCC, 0xB8}, 0x0041, 0x0041},
        TranslationCase{"AltKeypad224", kNum, {0x38, 0x50, 0x50, 0x4B, 0xB8}, 0x00E0, 0x00E0},
        TranslationCase{"AltKeypad240", 0, {0x38, 0x50, 0x4B, 0x52, 0xB8}, 0x00F0, 0x00F0},
        TranslationCase{"AltKeypadWrapsAt256", 0, {0x38, 0x51, 0x52, 0x52, 0xB8}, 0x002C, 0x002C},
        TranslationCase{"RightAltKeypad", 0, {0xE0, 0x38, 0x49, 0xE0, 0xB8}, 0x0009, 0x0009},
        TranslationCase{"AltKeypadCancelledByKey", 0, {0x38, 0x4D, 0x39, 0xB8}, 0x3920, 0x3920},
        TranslationCase{"ExtraKeyOf102", 0, {0x56}, 0x565C, 0x565C},
        TranslationCase{"PrintScreenIgnored",
                        0,
                        {0xE0, 0x2A, 0xE0, 0x37, 0xE0, 0xB7, 0xE0, 0xAA},
                        kNone,
                        kNone},
        TranslationCase{"SysReqIgnored", 0, {0x38, 0x54, 0xD4, 0xB8}, kNone, kNone},
        TranslationCase{"BreakCodeAlone", 0, {0x9E}, kNone, kNone},
        TranslationCase{"OverrunIgnored", 0, {0xFF, 0x00}, kNone, kNone}),
    [](const ::testing::TestParamInfo<TranslationCase>& each) { return each.param.name; });

// Expected flag bytes after a sequence. For left Ctrl down, right Ctrl down, left Ctrl up: 0018h
// bit 0 is set and cleared again, 0096h bit 2 stays set, and so the common Ctrl bit 04h in 0017h
// stays set too.
struct FlagCase {
  std::string name;
  std::vector<uint8_t> codes;
  uint8_t shift_flags;  // 0017h, also AH=02h
  uint8_t held_flags;   // 0018h
  uint8_t mode_flags;   // 0096h without the keyboard type bit
  // Gathered from two bytes: left Ctrl, left Alt and the held lock keys from 0018h, right Ctrl and
  // right Alt from 0096h, and SysReq moved from 04h to 80h. Alt with SysReq held gives 02h | 80h =
  // 82h.
  uint8_t extended;     // AH of AH=12h
};

using KeyboardFlagsTest = KeyboardBiosFixture<::testing::TestWithParam<FlagCase>>;

TEST_P(KeyboardFlagsTest, KeepsShiftAndLockState) {
  const FlagCase& c = GetParam();
  Feed(c.codes);
  EXPECT_EQ(B(0x17), c.shift_flags);
  EXPECT_EQ(B(0x18), c.held_flags);
  // Bit 4 marks the enhanced keyboard and is set for this fixture's default type, so it is masked
  // out of the comparison.
  EXPECT_EQ(B(0x96) & ~0x10, c.mode_flags);
  Regs r;
  r.set_ah(0x02);
  bios_.Int16(r);
  EXPECT_EQ(r.al(), c.shift_flags);
  // AH is loaded afresh because it selects the function, and AH=12h then overwrites it with the
  // extended flags.
  r.set_ah(0x12);
  bios_.Int16(r);
  EXPECT_EQ(r.al(), c.shift_flags);
  EXPECT_EQ(r.ah(), c.extended);
  EXPECT_EQ(Eois(), interrupts_);
}

// With Num Lock on, keypad 0 is a digit and leaves the Insert bit alone, while grey Insert still
// toggles it: 20h | 80h = A0h. A held Insert shows in 0018h but not in AH=12h. Shift does not end
// a pause, because shift and lock keys are dealt with before the pause is looked at.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardFlagsTest,
    ::testing::Values(
        FlagCase{"LeftShift", {0x2A}, 0x02, 0x00, 0x00, 0x00},
        FlagCase{"RightShift", {0x36}, 0x01, 0x00, 0x00, 0x00},
        FlagCase{"ShiftReleased", {0x2A, 0x36, 0xAA}, 0x01, 0x00, 0x00, 0x00},
        FlagCase{"LeftCtrl", {0x1D}, 0x04, 0x01, 0x00, 0x01},
        FlagCase{"RightCtrl", {0xE0, 0x1D}, 0x04, 0x00, 0x04, 0x04},
        FlagCase{"CtrlHeldByOtherSide", {0x1D, 0xE0, 0x1D, 0x9D}, 0x04, 0x00, 0x04, 0x04},
        FlagCase{"BothCtrlsReleased", {0x1D, 0xE0, 0x1D, 0x9D, 0xE0, 0x9D}, 0x00, 0x00, 0x00, 0x00},
        FlagCase{"LeftAlt", {0x38}, 0x08, 0x02, 0x00, 0x02},
        FlagCase{"RightAlt", {0xE0, 0x38}, 0x08, 0x00, 0x08, 0x08},
        FlagCase{"FakeShiftsIgnored", {0xE0, 0x2A, 0xE0, 0x36}, 0x00, 0x00, 0x00, 0x00},
        FlagCase{"CapsHeld", {0x3A}, 0x40, 0x40, 0x00, 0x40},
        FlagCase{"CapsPressed", {0x3A, 0xBA}, 0x40, 0x00, 0x00, 0x00},
        FlagCase{"CapsRepeatDoesNotToggle", {0x3A, 0x3A, 0x3A, 0xBA}, 0x40, 0x00, 0x00, 0x00},
        FlagCase{"CapsTwice", {0x3A, 0xBA, 0x3A, 0xBA}, 0x00, 0x00, 0x00, 0x00},
        FlagCase{"NumHeld", {0x45}, 0x20, 0x20, 0x00, 0x20},
        FlagCase{"ScrollPressed", {0x46, 0xC6}, 0x10, 0x00, 0x00, 0x00},
        FlagCase{"AllLocks", {0x3A, 0xBA, 0x45, 0xC5, 0x46, 0xC6}, 0x70, 0x00, 0x00, 0x00},
        FlagCase{"Insert", {0x52, 0xD2}, 0x80, 0x00, 0x00, 0x00},
        FlagCase{"InsertHeld", {0x52, 0x52, 0x52}, 0x80, 0x80, 0x00, 0x00},
        FlagCase{"InsertTwice", {0x52, 0xD2, 0x52, 0xD2}, 0x00, 0x00, 0x00, 0x00},
        FlagCase{"KeypadZeroIsNoInsert", {0x45, 0xC5, 0x52, 0xD2}, 0x20, 0x00, 0x00, 0x00},
        FlagCase{"GreyInsertDespiteNumLock",
                 {0x45, 0xC5, 0xE0, 0x52, 0xE0, 0xD2},
                 0xA0,
                 0x00,
                 0x00,
                 0x00},
        FlagCase{"CtrlInsertIsNoInsert", {0x1D, 0x52, 0xD2, 0x9D}, 0x00, 0x00, 0x00, 0x00},
        FlagCase{"SysReqHeld", {0x38, 0x54}, 0x08, 0x06, 0x00, 0x82},
        FlagCase{"PrefixRemembered", {0xE0}, 0x00, 0x00, 0x02, 0x00},
        FlagCase{"Pause", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, 0x00, 0x08, 0x00, 0x00},
        FlagCase{"PauseEndedByKey",
                 {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0x1E, 0x9E},
                 0x00,
                 0x00,
                 0x00,
                 0x00},
        FlagCase{"ShiftDoesNotEndPause",
                 {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0x2A},
                 0x02,
                 0x08,
                 0x00,
                 0x00},
        FlagCase{"CtrlNumLockOn101IsNumLock", {0x1D, 0x45, 0xC5, 0x9D}, 0x20, 0x00, 0x00, 0x00}),
    [](const ::testing::TestParamInfo<FlagCase>& each) { return each.param.name; });

TEST_F(KeyboardBiosTest, KeyThatEndsPauseIsNotKept) {
  Feed({0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5});
  // The press of A ends the pause and is swallowed. Its release 9Eh stores nothing, so B is the
  // first key kept. Break codes return before the pause check and cannot end a pause themselves.
  Feed({0x1E, 0x9E, 0x30, 0xB0});
  EXPECT_EQ(Peek(0x11).value_or(kNone), 0x3062);
  Read(0x10);
  EXPECT_FALSE(Peek(0x11).has_value());
}

// This type leaves bit 4 of 0096h clear, the condition under which Ctrl+Num Lock acts as Pause.
class KeyboardBiosAt84Test : public KeyboardBiosTest {
 protected:
  KeyboardBiosAt84Test() : KeyboardBiosFixture(KeyboardType::kAt84) {}
};

TEST_F(KeyboardBiosAt84Test, CtrlNumLockPausesWithoutToggling) {
  Feed({0x1D, 0x45, 0xC5, 0x9D});
  EXPECT_EQ(B(0x18) & 0x08, 0x08);
  EXPECT_EQ(B(0x17) & 0x20, 0);
  // The pause returns before the lock handling, so the wanted LEDs never change and nothing is
  // sent.
  EXPECT_TRUE(kbc_.sent.empty());
}

TEST(KeyboardBiosInitialise, SetsBufferAndKeyboardType) {
  struct Case {
    KeyboardType type;
    uint8_t mode;
  };
  for (Case c : {Case{KeyboardType::kAt84, 0x00}, Case{KeyboardType::kMf101, 0x10},
                 Case{KeyboardType::kMf102, 0x10}}) {
    MemoryBus mem;
    mem.MapRam(0, 0x10000);
    // Fills the area with a pattern first, so the zeros and pointers below must come from
    // Initialise. The pattern has bit 7 set, which gives the check of 0071h its meaning.
    for (uint32_t a = 0x400; a < 0x500; ++a) mem.Write(a, 0xA5);
    // No device is mapped: Initialise writes memory only and uses no port.
    PortBus ports;
    Scheduler scheduler;
    Processor cpu(scheduler, mem, {}, {});
    KeyboardBios bios(cpu, mem, ports, c.type);
    bios.Initialise();
    auto w = [&](uint32_t a) { return mem.Read(a) | (mem.Read(a + 1) << 8); };
    EXPECT_EQ(w(0x41A), 0x1E);
    EXPECT_EQ(w(0x41C), 0x1E);
    EXPECT_EQ(w(0x480), 0x1E);
    // From 1Eh to 3Eh there are 32 bytes, or 16 words. One slot stays free to tell full from
    // empty, so 15 keys fit.
    EXPECT_EQ(w(0x482), 0x3E);
    EXPECT_EQ(mem.Read(0x417), 0);
    EXPECT_EQ(mem.Read(0x418), 0);
    EXPECT_EQ(mem.Read(0x419), 0);
    EXPECT_EQ(mem.Read(0x496), c.mode);
    EXPECT_EQ(mem.Read(0x497), 0);
    // Only the break bit is checked, since Initialise keeps the other seven bits of this byte.
    EXPECT_EQ(mem.Read(0x471) & 0x80, 0);
  }
}

// --- LEDs -----------------------------------------------------------------

struct LedCase {
  std::string name;
  std::vector<uint8_t> codes;
  // Each completed update appears as a pair, EDh and then the LED byte. The pair is sent only if
  // the lock bits differ from the LEDs noted in 0097h.
  std::vector<uint8_t> sent;  // bytes the keyboard received
  uint8_t leds;               // 0097h bits 0-2 afterwards
};

using KeyboardLedTest = KeyboardBiosFixture<::testing::TestWithParam<LedCase>>;

TEST_P(KeyboardLedTest, SendsTheLockStateToTheKeyboard) {
  const LedCase& c = GetParam();
  Feed(c.codes);
  EXPECT_EQ(kbc_.sent, c.sent);
  EXPECT_EQ(B(0x97) & 0x07, c.leds);
  EXPECT_EQ(B(0x97) & 0xC0, 0) << "update left in progress or failed";
  EXPECT_EQ(Eois(), interrupts_);
}

// The LED byte is 0017h shifted right by four: Caps 40h gives 4, Num 20h gives 2, Scroll 10h gives
// 1, and Num with Caps 60h gives 6. A repeated make does not toggle the lock, so it sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardLedTest,
    ::testing::Values(
        LedCase{"Caps", {0x3A, 0xBA}, {0xED, 0x04}, 0x04},
        LedCase{"Num", {0x45, 0xC5}, {0xED, 0x02}, 0x02},
        LedCase{"Scroll", {0x46, 0xC6}, {0xED, 0x01}, 0x01},
        LedCase{"NumThenCaps", {0x45, 0xC5, 0x3A, 0xBA}, {0xED, 0x02, 0xED, 0x06}, 0x06},
        LedCase{"CapsOffAgain", {0x3A, 0xBA, 0x3A, 0xBA}, {0xED, 0x04, 0xED, 0x00}, 0x00},
        LedCase{"RepeatSendsNothingMore", {0x3A, 0x3A, 0x3A}, {0xED, 0x04}, 0x04},
        LedCase{"OtherKeysSendNothing", {0x1E, 0x9E, 0x2A, 0xAA, 0x52}, {}, 0x00},
        LedCase{"CtrlBreakDoesNotToggleScroll", {0x1D, 0x46, 0xC6, 0x9D}, {}, 0x00}),
    [](const ::testing::TestParamInfo<LedCase>& each) { return each.param.name; });

TEST_F(KeyboardBiosTest, LedsFollowAProgramsChangeAtTheNextKey) {
  // The BIOS compares 0017h with the noted LEDs after each keyboard byte, so the change shows at
  // the next key, whatever key it is: 20h >> 4 = 2.
  SetB(0x17, 0x20);
  Feed({0x1E});
  EXPECT_EQ(kbc_.sent, (std::vector<uint8_t>{0xED, 0x02}));
  EXPECT_EQ(B(0x97) & 0x17, 0x12);  // Num LED, acknowledge seen
}

TEST_F(KeyboardBiosTest, KeyWaitingAheadOfTheAnswerIsKept) {
  // The 'a' make was already in the controller when EDh went out.
  kbc_.respond = [first = true](FakeKbc& k, uint8_t) mutable {
    // Only the first byte sent, EDh, finds the key ahead of its answer. The BIOS sets 1Eh aside
    // while it polls and handles it once the LED byte is acknowledged.
    if (first) k.out.push_back(0x1E);
    first = false;
    k.out.push_back(0xFA);
  };
  Feed({0x3A});
  EXPECT_EQ(kbc_.sent, (std::vector<uint8_t>{0xED, 0x04}));
  EXPECT_EQ(B(0x97) & 0x47, 0x04);
  EXPECT_EQ(Peek(0x11).value_or(kNone), 0x1E41);  // Caps was already on for it
  // The key set aside is handled within the interrupt of the Caps key, so there is still one
  // end-of-interrupt command for it.
  EXPECT_EQ(Eois(), interrupts_);
}

TEST_F(KeyboardBiosTest, AnswersArrivingAsInterruptsCompleteTheUpdate) {
  kbc_.respond = {};
  Feed({0x3A});
  EXPECT_EQ(kbc_.sent, (std::vector<uint8_t>{0xED}));
  // The polls ran out without an answer, so the interrupt returned with the update still marked as
  // in progress.
  EXPECT_EQ(B(0x97) & 0x40, 0x40);
  Feed({0x1E});  // a key between command and answer is still a key
  // One key byte is below the limit of two at which the command counts as lost. The update is
  // still waiting, so this answer brings out the LED byte and no second EDh.
  Feed({0xFA});
  EXPECT_EQ(kbc_.sent, (std::vector<uint8_t>{0xED, 0x04}));
  Feed({0xFA});
  EXPECT_EQ(B(0x97) & 0x57, 0x14);
  EXPECT_EQ(Peek(0x11).value_or(kNone), 0x1E41);
  EXPECT_EQ(Eois(), interrupts_);
}

TEST_F(KeyboardBiosTest, LostAnswerDoesNotBlockLaterUpdates) {
  kbc_.respond = {};
  Feed({0x3A, 0xBA});  // the answer never comes (another handler took it)
  // The release BAh was the first key byte without an answer and 1Eh is the second. That reaches
  // the limit, so the old update is given up and a new EDh goes out. 9Eh starts the count again at
  // one.
  Feed({0x1E, 0x9E});
  EXPECT_EQ(kbc_.sent, (std::vector<uint8_t>{0xED, 0xED}));
}

TEST_F(KeyboardBiosTest, ResendRequestRepeatsTheByte) {
  kbc_.respond = [resent = false](FakeKbc& k, uint8_t) mutable {
    k.out.push_back(resent ? 0xFA : 0xFE);
    resent = true;
  };
  Feed({0x45});
  // The refused EDh is sent again, and only its acknowledgement lets the LED byte 02h follow.
  EXPECT_EQ(kbc_.sent, (std::vector<uint8_t>{0xED, 0xED, 0x02}));
  EXPECT_EQ(B(0x97) & 0xC7, 0x02);
}

TEST_F(KeyboardBiosTest, KeyboardThatKeepsAskingForResendIsAFailure) {
  kbc_.respond = [](FakeKbc& k, uint8_t v) {
    // F4h must stay unanswered here. An FEh for it would raise another interrupt, which would find
    // the LEDs still wrong and begin a new update, and Feed would never finish.
    if (v != 0xF4) k.out.push_back(0xFE);
  };
  Feed({0x45});
  // The first EDh and three resends make four. The fourth FEh exceeds the limit, and the failed
  // update ends with F4h to put the keyboard back to scanning.
  EXPECT_EQ(kbc_.sent, (std::vector<uint8_t>{0xED, 0xED, 0xED, 0xED, 0xF4}));
  EXPECT_EQ(B(0x97) & 0xE7, 0xA0);  // error, resend seen, LEDs unchanged
  // Only the LED update failed; Num Lock itself stays on.
  EXPECT_EQ(B(0x17), 0x20);
}

TEST_F(KeyboardBiosTest, StuckControllerFailsTheUpdateButNotTheKey) {
  kbc_.input_stuck = true;
  Feed({0x3A, 0x1E});
  // Not even F4h is sent after the failure, because that write too needs a free input. Each of the
  // two keys makes its own attempt and gives up after the polls.
  EXPECT_TRUE(kbc_.sent.empty());
  EXPECT_EQ(B(0x97) & 0xC0, 0x80);
  EXPECT_EQ(Peek(0x11).value_or(kNone), 0x1E41);
  EXPECT_EQ(Eois(), interrupts_);
}

// --- Ctrl-Alt-Del and Ctrl-Break --------------------------------------------

TEST_F(KeyboardBiosTest, CtrlAltDelWarmStarts) {
  for (const std::vector<uint8_t>& del :
       {std::vector<uint8_t>{0x53}, std::vector<uint8_t>{0xE0, 0x53}}) {
    // Ctrl and Alt are still marked as down after the first round, as the restart cut it short, so
    // the flags are cleared here. The warm-start word is not touched by Initialise and is reset
    // separately.
    bios_.Initialise();
    SetW(0x72, 0);
    // Left Ctrl with right Alt: either side of each key counts.
    Feed({0x1D, 0xE0, 0x38});
    size_t before = Eois();
    EXPECT_THROW(Feed(del), MachineReset);
    EXPECT_EQ(W(0x72), 0x1234);
    // One command for each byte of the key: the E0h prefix ends its interrupt in the normal way,
    // and 53h does so just before the restart throws.
    EXPECT_EQ(Eois(), before + del.size());  // the interrupt was ended first
  }
}

TEST_F(KeyboardBiosTest, CtrlDelAloneIsAKey) {
  Feed({0x1D, 0x53});
  // Without Alt the key is translated like any other, and the warm-start word stays as it was.
  EXPECT_EQ(Peek(0x11).value_or(kNone), 0x9300);
  EXPECT_EQ(W(0x72), 0);
}

TEST_F(KeyboardBiosTest, CtrlBreakEmptiesTheBufferAndStoresZero) {
  for (const std::vector<uint8_t>& brk :
       {std::vector<uint8_t>{0x46, 0xC6}, std::vector<uint8_t>{0xE0, 0x46, 0xE0, 0xC6}}) {
    // Also clears bit 7 of 0071h, so the second round must set it again. The second sequence is
    // the one sent for Ctrl+Pause.
    bios_.Initialise();
    breaks_ = 0;
    Feed({0x1E, 0x9E, 0x30, 0xB0, 0x1D});
    Feed(brk);
    Feed({0x9D});
    EXPECT_EQ(breaks_, 1);
    EXPECT_EQ(B(0x71) & 0x80, 0x80);
    // The A and B typed earlier are gone, and 0000h is a real buffered key here, distinct from an
    // empty buffer.
    EXPECT_EQ(Peek(0x01).value_or(kNone), 0x0000);
    EXPECT_EQ(Read(0x00), 0x0000);
    EXPECT_FALSE(Peek(0x11).has_value());
    EXPECT_EQ(B(0x17) & 0x10, 0);  // Scroll Lock did not toggle
  }
}

// --- The buffer and INT 16h ----------------------------------------------------

TEST_F(KeyboardBiosTest, BufferHoldsFifteenKeysAndDropsTheRest) {
  int beeps = 0;
  bios_.set_bell([&beeps] { ++beeps; });
  // After 15 stores the tail is at 1Eh + 30 = 3Ch. Its next position, 3Eh, wraps to 1Eh, where the
  // head stands, so stores 16 and 17 are refused.
  for (int i = 0; i < 17; ++i) {
    Regs r;
    r.set_ah(0x05);
    r.cx = static_cast<uint16_t>(0x1000 + i);
    bios_.Int16(r);
    EXPECT_EQ(r.al(), i < 15 ? 0 : 1) << i;
  }
  EXPECT_EQ(beeps, 0);  // a program's own AH=05h only gets AL=1
  Feed({0x1E});         // full: the typed key is dropped with a beep
  EXPECT_EQ(beeps, 1);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(Read(0x10), 0x1000 + i);
  EXPECT_FALSE(Peek(0x11).has_value());
  EXPECT_EQ(Eois(), interrupts_);
}

TEST_F(KeyboardBiosTest, BufferWrapsAround) {
  // Three keys in, two out, many times: head and tail pass the end often.
  uint16_t next_in = 0, next_out = 0;
  for (int round = 0; round < 40; ++round) {
    // Each round gains one key until 13 remain. From then on the limit lets in just two, so the
    // buffer swings between 13 and 15 and is also filled completely on the way round.
    for (int k = 0; k < 3 && next_in - next_out < 15; ++k) {
      Regs r;
      r.set_ah(0x05);
      r.cx = static_cast<uint16_t>(0x2000 + next_in++);
      bios_.Int16(r);
      ASSERT_EQ(r.al(), 0);
    }
    for (int k = 0; k < 2; ++k) ASSERT_EQ(Read(0x00), 0x2000 + next_out++);
    for (uint16_t p : {W(0x1A), W(0x1C)}) {
      ASSERT_GE(p, 0x1E);
      // The end offset is exclusive: a pointer that would reach 3Eh goes back to 1Eh at once.
      ASSERT_LT(p, 0x3E);
    }
  }
  while (next_out < next_in) ASSERT_EQ(Read(0x00), 0x2000 + next_out++);
  EXPECT_FALSE(Peek(0x01).has_value());
}

TEST_F(KeyboardBiosTest, BufferPlacedElsewhereByAProgramIsUsed) {
  SetW(0x80, 0x0100);
  // 0100h to 0106h is three words, one of which stays free. The third key, C, would bring the tail
  // round to the head and is dropped. No bell is set here, so the drop is silent.
  SetW(0x82, 0x0106);  // room for two keys
  SetW(0x1A, 0x0100);
  SetW(0x1C, 0x0100);
  Feed({0x1E, 0x30, 0x2E});
  EXPECT_EQ(W(0x100), 0x1E61);
  EXPECT_EQ(W(0x102), 0x3062);
  EXPECT_EQ(Read(0x00), 0x1E61);
  EXPECT_EQ(Read(0x00), 0x3062);
  EXPECT_FALSE(Peek(0x01).has_value());
}

TEST_F(KeyboardBiosTest, StatusCallLeavesTheKeyInTheBuffer) {
  EXPECT_FALSE(Peek(0x01).has_value());
  EXPECT_FALSE(Peek(0x11).has_value());
  Feed({0x1C});
  EXPECT_EQ(Peek(0x01).value_or(kNone), 0x1C0D);
  // Asked twice, as a reportable key must survive being looked at until a read call removes it.
  EXPECT_EQ(Peek(0x01).value_or(kNone), 0x1C0D);
  EXPECT_EQ(Peek(0x11).value_or(kNone), 0x1C0D);
  EXPECT_EQ(Read(0x00), 0x1C0D);
  EXPECT_FALSE(Peek(0x01).has_value());
}

TEST_F(KeyboardBiosTest, CompatibleReadSkipsExtendedKeys) {
  Feed({0x57, 0xD7, 0xE0, 0x47, 0x1D, 0xE0, 0x48, 0x9D, 0x1E});  // F11, grey Home, Ctrl-Up, a
  // F11 is dropped on the way, and grey Home 47E0h loses its E0h and becomes 4700h. The next read
  // drops Ctrl-Up in the same manner before it finds the A.
  EXPECT_EQ(Read(0x00), 0x4700);
  EXPECT_EQ(Read(0x00), 0x1E61);
  EXPECT_FALSE(Peek(0x11).has_value());
}

TEST_F(KeyboardBiosTest, ExtendedReadKeepsEverything) {
  Feed({0x57, 0xD7, 0xE0, 0x47, 0x38, 0x01, 0xB8});  // F11, grey Home, Alt-Esc
  EXPECT_EQ(Read(0x10), 0x8500);
  EXPECT_EQ(Read(0x10), 0x47E0);
  EXPECT_EQ(Read(0x10), 0x0100);
}

TEST_F(KeyboardBiosTest, ReadWaitsAtTheInputPointForAKey) {
  pending_input_.push_back({0x2A, 0x57});  // Shift-F11: nothing for AH=00h
  pending_input_.push_back({0xAA, 0x1E});  // then 'a'
  // The first wait brings only 8700h, which the compatible read drops before it waits again. The
  // second brings the A, hence two waits.
  EXPECT_EQ(Read(0x00), 0x1E61);
  EXPECT_EQ(waits_, 2);
  pending_input_.push_back({0x2A, 0x57, 0xAA});
  // The same Shift-F11 satisfies the extended read at once, so the running count rises by one
  // only.
  EXPECT_EQ(Read(0x10), 0x8700);
  EXPECT_EQ(waits_, 3);
}

TEST_F(KeyboardBiosTest, UnreachableTailDoesNotHang) {
  // A program left the tail where the head never gets to, with only keys
  // the compatible call skips in between.
  for (uint16_t a = 0x1E; a < 0x3E; a += 2) SetW(a, 0x8500);
  // The head moves in steps of two over even offsets, so it never equals the odd 41h and the
  // buffer never looks empty. The bound on skipped words is what ends the search.
  SetW(0x1C, 0x0041);
  EXPECT_FALSE(Peek(0x01).has_value());
}

TEST_F(KeyboardBiosTest, UnknownFunctionLeavesRegisters) {
  Regs r;
  // AH=7Fh selects no function the BIOS has, and the other values are arbitrary marks that must
  // come back unchanged.
  r.ax = 0x7F12;
  r.bx = 0x3456;
  r.cx = 0x789A;
  bios_.Int16(r);
  EXPECT_EQ(r.ax, 0x7F12);
  EXPECT_EQ(r.bx, 0x3456);
  EXPECT_EQ(r.cx, 0x789A);
}

}  // namespace
}  // namespace machine
