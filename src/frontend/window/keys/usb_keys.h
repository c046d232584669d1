// The host's physical keys, named by their USB HID usage (the keyboard page,
// 07h), as the PC keys the machine's keyboard has. SDL's scancodes are
// these usages, so this knows nothing of SDL and is tested without it.
#pragma once

#include <optional>

#include "machine/host/host.h"

namespace frontend {

// USB HID usages this frontend gives a meaning of its own.
constexpr int kUsageApplication = 0x65;  // the Menu key: the host key
constexpr int kUsageRightGui = 0xE7;     // the right Windows key: the host key too
constexpr int kUsageF11 = 0x44;          // fullscreen on and off, as in most programs

// kFullscreenKey: the host's F11, which switches the window to the whole
// screen and back; the machine's F11 is sent through the host menu's "Send
// a PC key".
enum class UsbKeyKind { kNone, kPcKey, kHostKey, kFullscreenKey };

struct UsbKey {
  UsbKeyKind kind = UsbKeyKind::kNone;
  machine::KeyId key = 0;  // with kPcKey
  friend bool operator==(const UsbKey&, const UsbKey&) = default;
};

// What a host key stands for. `enhanced_keyboard`: the machine has the
// 101-key keyboard; the 84-key one has no grey cursor block, right Ctrl and
// Alt, F11 or F12, so the host's keys for those reach it as their keypad
// and left-hand twins, as a user of that keyboard would press them.
UsbKey PcKeyForUsage(int usage, bool enhanced_keyboard);

}  // namespace frontend
