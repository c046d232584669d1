/*
 * Checks PcKeyForUsage on its own, with usages as plain numbers. The first test compares the
 * enhanced keyboard with the key names the frontend knows, then sweeps the usages to show that no
 * PC key is reached twice. The others cover the keys the host keeps, numbers that mean no key, and
 * the replacements made for the 84-key keyboard.
 */
#include "frontend/window/keys/usb_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "frontend/common/key_names.h"

namespace frontend {
namespace {

UsbKey Pc(machine::KeyId key) { return {UsbKeyKind::kPcKey, key}; }

TEST(UsbKeysTest, EveryKeyOfTheEnhancedKeyboardHasItsOwnHostKey) {
  // Every key of the 101/102-key keyboard by its script name, and the USB
  // usage of the host key in the same place; F11 is the host's own.
  const std::map<std::string, int> keys = {
      {"Esc", 0x29},   {"F1", 0x3A},       {"F10", 0x43},       {"F12", 0x45},
      {"`", 0x35},     {"1", 0x1E},        {"0", 0x27},         {"-", 0x2D},       {"=", 0x2E},
      {"Backspace", 0x2A}, {"Tab", 0x2B},  {"q", 0x14},         {"p", 0x13},       {"[", 0x2F},
      {"]", 0x30},     {"\\", 0x31},       {"CapsLock", 0x39},  {"a", 0x04},       {";", 0x33},
      {"'", 0x34},     {"Enter", 0x28},    {"LShift", 0xE1},    {"z", 0x1D},       {"m", 0x10},
      {",", 0x36},     {".", 0x37},        {"/", 0x38},         {"RShift", 0xE5},  {"LCtrl", 0xE0},
      {"LAlt", 0xE2},  {"Space", 0x2C},    {"RAlt", 0xE6},      {"RCtrl", 0xE4},   {"PrintScreen", 0x46},
      {"ScrollLock", 0x47}, {"Pause", 0x48}, {"Ins", 0x49},     {"Home", 0x4A},    {"PgUp", 0x4B},
      {"Del", 0x4C},   {"End", 0x4D},      {"PgDn", 0x4E},      {"Right", 0x4F},   {"Left", 0x50},
      {"Down", 0x51},  {"Up", 0x52},       {"NumLock", 0x53},   {"KP/", 0x54},     {"KP*", 0x55},
      {"KP-", 0x56},   {"KP+", 0x57},      {"KPEnter", 0x58},   {"KP1", 0x59},     {"KP9", 0x61},
      {"KP0", 0x62},   {"KP.", 0x63},
  };
  for (const auto& [name, usage] : keys) {
    std::optional<machine::KeyId> want = KeyByName(name);
    // Ends the test at an unknown name, because the next line dereferences the optional.
    ASSERT_TRUE(want) << name;
    EXPECT_EQ(PcKeyForUsage(usage, true), Pc(*want)) << name;
  }
  EXPECT_EQ(PcKeyForUsage(0x64, true), Pc(0x56));  // the 102nd key
  // No two host keys give one PC key, apart from the ISO # key, which sits
  // where the US backslash is.
  std::set<machine::KeyId> seen;
  // The range takes in the main block and the modifiers at 0xE0 to 0xE7. Usage 0x32 is left out
  // because it gives 0x2B, as 0x31 does, and the second insert would fail.
  for (int usage = 0; usage < 0x100; ++usage) {
    UsbKey k = PcKeyForUsage(usage, true);
    if (k.kind != UsbKeyKind::kPcKey || usage == 0x32) continue;
    EXPECT_TRUE(seen.insert(k.key).second) << std::hex << usage;
  }
  // The main block has 97 keys from 0x04 to 0x64; less F11 and the skipped 0x32 that is 95, and
  // six modifiers with a PC key make 101.
  EXPECT_EQ(seen.size(), 101u);
}

TEST(UsbKeysTest, TheMenuKeyIsTheHostKeyAndKeysThePcLacksAreNothing) {
  EXPECT_EQ(PcKeyForUsage(kUsageApplication, true).kind, UsbKeyKind::kHostKey);
  EXPECT_EQ(PcKeyForUsage(kUsageRightGui, false).kind, UsbKeyKind::kHostKey);
  EXPECT_EQ(PcKeyForUsage(kUsageF11, true).kind, UsbKeyKind::kFullscreenKey);
  EXPECT_EQ(PcKeyForUsage(kUsageF11, false).kind, UsbKeyKind::kFullscreenKey);
  // 0x00, 0x01 and 0xE3 (left GUI) find a 0 in the tables; the others, -1 and 1000 included, miss
  // both index ranges.
  for (int usage : {0x00, 0x01, 0x66, 0x68, 0x7F, 0xE3, 0xFF, -1, 1000}) {
    EXPECT_EQ(PcKeyForUsage(usage, true).kind, UsbKeyKind::kNone) << usage;
  }
}

TEST(UsbKeysTest, OnThe84KeyKeyboardTheGreyKeysAreTheirKeypadAndLeftHandTwins) {
  struct Case {
    int usage;
    machine::KeyId at;
  };
  // The first element names Case so that the braced list has a type to deduce. Usage 0x04 is the
  // control: a key with no twin passes through unchanged.
  for (Case c : {Case{0x52, 0x48}, {0x49, 0x52}, {0x4C, 0x53}, {0x4A, 0x47}, {0xE4, 0x1D},
                 {0xE6, 0x38}, {0x58, 0x1C}, {0x54, 0x35}, {0x46, 0x37}, {0x04, 0x1E}}) {
    EXPECT_EQ(PcKeyForUsage(c.usage, false), Pc(c.at)) << std::hex << c.usage;
  }
  EXPECT_EQ(PcKeyForUsage(0x64, false).kind, UsbKeyKind::kNone);
}

}  // namespace
}  // namespace frontend
