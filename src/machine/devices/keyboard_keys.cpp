#include "machine/devices/keyboard_keys.h"

#include <algorithm>
#include <array>

namespace machine {

namespace {

constexpr uint8_t kPrefixE0 = 0xE0;
constexpr uint8_t kSysReqKey = 0x54;   // the 84-key keyboard's own key
constexpr uint8_t kExtraKey = 0x56;    // the 102-key keyboard's key beside left Shift
constexpr uint8_t kF11 = 0x57;
constexpr uint8_t kF12 = 0x58;

// The MF-II keys sent with an E0h prefix: keypad Enter, right Ctrl,
// keypad /, Print Screen, right Alt and the grey cursor block.
constexpr std::array<uint8_t, 15> kPrefixedKeys = {0x1C, 0x1D, 0x35, 0x37, 0x38,
                                                   0x47, 0x48, 0x49, 0x4B, 0x4D,
                                                   0x4F, 0x50, 0x51, 0x52, 0x53};

}  // namespace

bool KeyboardHasKey(KeyboardType type, KeyId key) {
  const bool at84 = type == KeyboardType::kAt84;
  if (key == kKeyPause) return !at84;
  const auto code = static_cast<uint8_t>(key & 0xFF);
  switch (key >> 8) {
    case 0x00:
      if (code == 0) return false;
      if (code < kSysReqKey) return true;
      if (code == kSysReqKey) return at84;
      if (code == kExtraKey) return type == KeyboardType::kMf102;
      return !at84 && (code == kF11 || code == kF12);
    case kPrefixE0:
      return !at84 && std::find(kPrefixedKeys.begin(), kPrefixedKeys.end(), code) !=
                          kPrefixedKeys.end();
    default:
      return false;
  }
}

}  // namespace machine
