/*
 * Checks the chain from a browser's key code to a PC key: UsageForBrowserCode turns the string
 * into a USB usage, and PcKeyForUsage turns that into a key and its kind. KeyOf joins the two for
 * the enhanced keyboard, while the last test calls them directly to ask for the 84-key one. A
 * failure here can come from either step.
 */
#include "frontend/window/keys/browser_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/window/keys/usb_keys.h"

namespace frontend {
namespace {

// What the machine's 101-key keyboard sends for a browser's key code.
UsbKey KeyOf(std::string_view code) { return PcKeyForUsage(UsageForBrowserCode(code), true); }

UsbKey Pc(machine::KeyId key) { return {UsbKeyKind::kPcKey, key}; }

TEST(BrowserKeysTest, KeysTheBrowserNamesApartReachTheMachineApart) {
  struct Case {
    std::string_view code;
    UsbKey key;
  };
  // Many rows are twins that differ only by the 0xE0 prefix, such as Enter 0x1C and NumpadEnter
  // 0xE01C, so a lost prefix or a swapped pair fails here.
  const Case cases[] = {
      {"ShiftLeft", Pc(0x2A)},     {"ShiftRight", Pc(0x36)},   {"ControlLeft", Pc(0x1D)},
      {"ControlRight", Pc(0xE01D)}, {"AltLeft", Pc(0x38)},      {"AltRight", Pc(0xE038)},
      {"Enter", Pc(0x1C)},         {"NumpadEnter", Pc(0xE01C)}, {"Slash", Pc(0x35)},
      {"NumpadDivide", Pc(0xE035)}, {"Home", Pc(0xE047)},       {"Numpad7", Pc(0x47)},
      {"Delete", Pc(0xE053)},      {"NumpadDecimal", Pc(0x53)}, {"ArrowUp", Pc(0xE048)},
      {"Numpad8", Pc(0x48)},       {"NumpadMultiply", Pc(0x37)}, {"PrintScreen", Pc(0xE037)},
      {"Pause", Pc(machine::kKeyPause)}, {"NumLock", Pc(0x45)}, {"ScrollLock", Pc(0x46)},
      {"IntlBackslash", Pc(0x56)}, {"Backslash", Pc(0x2B)},    {"Backquote", Pc(0x29)},
      {"CapsLock", Pc(0x3A)},      {"Escape", Pc(0x01)},       {"Space", Pc(0x39)},
      {"F12", Pc(0x58)},
      // The host's full screen key, as in the window.
      {"F11", {UsbKeyKind::kFullscreenKey, 0}},
      // The host key, as in the window.
      {"ContextMenu", {UsbKeyKind::kHostKey, 0}}, {"MetaRight", {UsbKeyKind::kHostKey, 0}},
      {"OSRight", {UsbKeyKind::kHostKey, 0}},
      // No key of the machine's: nothing at all.
      {"MetaLeft", {}}, {"AudioVolumeUp", {}}, {"Unidentified", {}}, {"", {}}, {"keya", {}},
      {"KeyA ", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyOf(c.code), c.key) << c.code;
  }
}

TEST(BrowserKeysTest, LettersDigitsAndFunctionKeysFollowTheirRows) {
  // The rows of the main block as a PC keyboard lays out its make codes.
  const std::string letters = "QWERTYUIOPASDFGHJKLZXCVBNM";
  // One code for each letter above, at the same index: Q is 0 and 0x10, A is 10 and 0x1E, Z is 19
  // and 0x2C.
  const machine::KeyId letter_keys[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                                        0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
                                        0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
  for (size_t i = 0; i < letters.size(); ++i) {
    const std::string code = std::string("Key") + letters[i];
    EXPECT_EQ(KeyOf(code), Pc(letter_keys[i])) << code;
  }
  // Zero ends the row: digit 10 becomes "Digit0" and 0x0B, where digit 1 is "Digit1" and 0x02.
  for (int digit = 1; digit <= 10; ++digit) {
    const std::string code = "Digit" + std::to_string(digit % 10);
    EXPECT_EQ(KeyOf(code), Pc(static_cast<machine::KeyId>(0x01 + digit))) << code;
  }
  // Stops at F10, 0x44: F11 is the host's own key and F12 is 0x58, outside this run of codes.
  for (int f = 1; f <= 10; ++f) {
    const std::string code = "F" + std::to_string(f);
    EXPECT_EQ(KeyOf(code), Pc(static_cast<machine::KeyId>(0x3A + f))) << code;
  }
}

TEST(BrowserKeysTest, TheEightyFourKeyKeyboardTakesTheGreyKeysAsTheirKeypadTwins) {
  EXPECT_EQ(PcKeyForUsage(UsageForBrowserCode("ArrowLeft"), false), Pc(0x4B));
  EXPECT_EQ(PcKeyForUsage(UsageForBrowserCode("ControlRight"), false), Pc(0x1D));
  // OnAtKeyboard turns 0x56 into 0, and key 0 comes back as the empty UsbKey.
  EXPECT_EQ(PcKeyForUsage(UsageForBrowserCode("IntlBackslash"), false), UsbKey{});
}

}  // namespace
}  // namespace frontend
