// The keyboard's physical faults and its key sets, seen through the 8042's
// ports as a program sees them.
#include <gtest/gtest.h>

#include <vector>

#include "machine/devices/i8042.h"
#include "machine/devices/keyboard.h"
#include "machine/testing/device_bench.h"

namespace machine {
namespace {

constexpr uint16_t kDataPort = 0x60;
constexpr uint16_t kStatusPort = 0x64;
constexpr KeyId kJ = 0x24;
constexpr KeyId kK = 0x25;
constexpr KeyId kA = 0x1E;

using Bytes = std::vector<int>;

// A keyboard with `faults` behind a controller, on the bench.
class Rig {
 public:
  explicit Rig(KeyboardFaults faults, KeyboardType type = KeyboardType::kMf101)
      : kbd_(bench_.scheduler(), type, faults),
        kbc_(bench_.scheduler(), kbd_, bench_.Irq(1).Line(), [] {}, [](bool) {}) {
    bench_.Map(kDataPort, 5, kbc_);
  }

  // Sends a byte to the keyboard and collects what comes back within 20 ms.
  Bytes Send(uint8_t byte) {
    bench_.Out(kDataPort, byte);
    return ReadAll();
  }
  Bytes ReadAll(Nanos within = 20 * kMilli) {
    Bytes bytes;
    const Nanos end = bench_.Now() + within;
    while (bench_.WaitFor([this] { return (bench_.In(kStatusPort) & 1) != 0; },
                          end - bench_.Now())) {
      bytes.push_back(bench_.In(kDataPort));
    }
    bench_.RunTo(end);
    return bytes;
  }

  DeviceBench bench_;
  KeyboardDevice kbd_;
  I8042 kbc_;
};

TEST(KeyboardFaultsTest, CommandsOfAFaultyKeyboard) {
  struct Case {
    const char* name;
    KeyboardFaults faults;
    std::vector<uint8_t> commands;
    std::vector<Bytes> answers;  // one per command
    uint8_t leds;
  };
  const KeyboardFaults no_id{true, false, 0, 0};
  const KeyboardFaults no_ack{false, true, 0, 0};
  const Case cases[] = {
      {"sound keyboard identifies", {}, {0xF2}, {{0xFA, 0xAB, 0x41}}, 0},
      {"no ID: identify unanswered, echo still works", no_id, {0xF2, 0xEE}, {{}, {0xEE}}, 0},
      {"no ID: LEDs unaffected", no_id, {0xED, 0x04}, {{0xFA}, {0xFA}}, 4},
      // The data byte is swallowed, not taken as a command of its own.
      {"no LED ack", no_ack, {0xED, 0x07, 0xF4}, {{}, {}, {0xFA}}, 0},
      {"no LED ack: three tries, then enable", no_ack, {0xED, 0xED, 0xED, 0xF4},
       {{}, {}, {}, {0xFA}}, 0},
      {"no LED ack: identify still works", no_ack, {0xED, 0xF2}, {{}, {0xFA, 0xAB, 0x41}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.faults);
    for (size_t i = 0; i < c.commands.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(rig.Send(c.commands[i]), c.answers[i]);
    }
    EXPECT_EQ(rig.kbd_.leds(), c.leds);
  }
}

TEST(KeyboardFaultsTest, DeadKeySendsNothingAndOthersWork) {
  Rig rig({false, false, kJ, 0});
  rig.kbd_.KeyDown(kJ);
  rig.bench_.RunFor(2 * kSecond);  // no repeat either
  rig.kbd_.KeyUp(kJ);
  EXPECT_EQ(rig.ReadAll(), Bytes{});
  EXPECT_FALSE(rig.kbd_.IsDown(kJ));
  // A key held with it is not lost, and the dead key does not block its break.
  rig.kbd_.KeyDown(kK);
  rig.kbd_.KeyDown(kJ);
  rig.kbd_.KeyUp(kK);
  rig.kbd_.KeyUp(kJ);
  EXPECT_EQ(rig.ReadAll(), (Bytes{0x25, 0xA5}));
}

TEST(KeyboardFaultsTest, StuckKeyNeverBreaksAndRepeatsWhileItIsTheLastKey) {
  Rig rig({false, false, 0, kK});
  // Untouched, it is a good key until its first press.
  EXPECT_FALSE(rig.kbd_.IsDown(kK));
  rig.kbd_.KeyDown(kK);
  rig.kbd_.KeyUp(kK);
  EXPECT_TRUE(rig.kbd_.IsDown(kK));
  // 500 ms delay, then 10.9 per second: 1 make + 6 repeats in a second.
  EXPECT_EQ(rig.ReadAll(kSecond), Bytes(7, 0x25));
  // Another key takes the repeat over, as with any held key; the stuck one
  // never sends its break, even after a keyboard reset.
  rig.kbd_.KeyDown(kA);
  rig.kbd_.KeyUp(kA);
  EXPECT_EQ(rig.ReadAll(kSecond), (Bytes{0x1E, 0x9E}));
  EXPECT_EQ(rig.Send(0xFF), (Bytes{0xFA, 0xAA}));
  rig.kbd_.KeyUp(kK);
  EXPECT_EQ(rig.ReadAll(), Bytes{});
  EXPECT_TRUE(rig.kbd_.IsDown(kK));
}

TEST(KeyboardKeysTest, EachKeyboardHasItsOwnKeys) {
  struct Case {
    KeyId key;
    bool at84, mf101, mf102;
  };
  const Case cases[] = {
      {0x01, true, true, true},     {0x53, true, true, true},     {0x2B, true, true, true},
      {0x54, true, false, false},   // the 84-key Sys Req key; MF-II sends 54h only for Alt+PrtSc
      {0x56, false, false, true},   // the 102-key extra key
      {0x57, false, true, true},    {0x58, false, true, true},    {0x59, false, false, false},
      {0xE01D, false, true, true},  {0xE053, false, true, true},  {0xE037, false, true, true},
      {kKeyPause, false, true, true},
      {0xE02A, false, false, false},  // the extra shift codes are not keys
      {0xE05B, false, false, false},  // no Windows keys on these keyboards
      {0x00, false, false, false},  {0x9E, false, false, false},  {0x121E, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(KeyboardHasKey(KeyboardType::kAt84, c.key), c.at84);
    EXPECT_EQ(KeyboardHasKey(KeyboardType::kMf101, c.key), c.mf101);
    EXPECT_EQ(KeyboardHasKey(KeyboardType::kMf102, c.key), c.mf102);
  }
}

}  // namespace
}  // namespace machine
