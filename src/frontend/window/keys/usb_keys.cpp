#include "frontend/window/keys/usb_keys.h"

#include <array>

namespace frontend {

namespace {

using machine::KeyId;

// Index = USB usage 00h..64h; 0: no PC key.
// clang-format off
constexpr std::array<KeyId, 0x65> kMainBlock = {
    0, 0, 0, 0,
    // 04h a .. 1Dh z
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
    // 1Eh 1 .. 27h 0
    0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
    // 28h Enter, Esc, Backspace, Tab, Space, - = [ ] backslash, the ISO # key, ; ' ` , . /
    0x1C, 0x01, 0x0E, 0x0F, 0x39, 0x0C, 0x0D, 0x1A, 0x1B, 0x2B, 0x2B, 0x27, 0x28, 0x29,
    0x33, 0x34, 0x35,
    // 39h Caps Lock, 3Ah F1 .. 45h F12
    0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58,
    // 46h Print Screen, Scroll Lock, Pause
    machine::kKeyPrintScreen, 0x46, machine::kKeyPause,
    // 49h Insert, Home, Page Up, Delete, End, Page Down, Right, Left, Down, Up
    0xE052, 0xE047, 0xE049, 0xE053, 0xE04F, 0xE051, 0xE04D, 0xE04B, 0xE050, 0xE048,
    // 53h Num Lock, keypad / * - + Enter 1 2 3 4 5 6 7 8 9 0 .
    0x45, 0xE035, 0x37, 0x4A, 0x4E, 0xE01C, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47,
    0x48, 0x49, 0x52, 0x53,
    // 64h: the 102nd key, between left Shift and Z
    0x56,
};
// clang-format on

// E0h 00h..07h: left Ctrl, Shift, Alt, GUI, right Ctrl, Shift, Alt, GUI.
constexpr std::array<KeyId, 8> kModifiers = {0x1D, 0x2A, 0x38, 0, 0xE01D, 0x36, 0xE038, 0};

// The 84-key keyboard's twins of the keys it lacks.
KeyId OnAtKeyboard(KeyId key) {
  switch (key) {
    case 0xE052: return 0x52;  // Insert: keypad 0
    case 0xE047: return 0x47;
    case 0xE049: return 0x49;
    case 0xE053: return 0x53;
    case 0xE04F: return 0x4F;
    case 0xE051: return 0x51;
    case 0xE04D: return 0x4D;
    case 0xE04B: return 0x4B;
    case 0xE050: return 0x50;
    case 0xE048: return 0x48;
    case 0xE01D: return 0x1D;  // right Ctrl: the one Ctrl
    case 0xE038: return 0x38;
    case 0xE01C: return 0x1C;  // keypad Enter: Enter
    case 0xE035: return 0x35;  // keypad /: the / key
    case machine::kKeyPrintScreen: return 0x37;  // the PrtSc * key
    case 0x56: return 0;       // no 102nd key
    default: return key;
  }
}

}  // namespace

UsbKey PcKeyForUsage(int usage, bool enhanced_keyboard) {
  if (usage == kUsageApplication || usage == kUsageRightGui) return {UsbKeyKind::kHostKey, 0};
  if (usage == kUsageF11) return {UsbKeyKind::kFullscreenKey, 0};
  KeyId key = 0;
  if (usage >= 0 && usage < static_cast<int>(kMainBlock.size())) {
    key = kMainBlock[static_cast<size_t>(usage)];
  } else if (usage >= 0xE0 && usage <= 0xE7) {
    key = kModifiers[static_cast<size_t>(usage - 0xE0)];
  }
  if (key != 0 && !enhanced_keyboard) key = OnAtKeyboard(key);
  if (key == 0) return {};
  return {UsbKeyKind::kPcKey, key};
}

}  // namespace frontend
