// The three keyboards the machine can have, and which physical keys each
// one carries. Apart from the keyboard model so that a profile can check
// the keys its faults name without it.
#pragma once

#include "machine/host/host.h"

namespace machine {

// The AT's 84-key keyboard, and the MF-II keyboards of the US (101 keys)
// and of other countries (102: one more key, 56h, beside left Shift).
enum class KeyboardType { kAt84, kMf101, kMf102 };

// Whether `type` has the physical key `key` (its set 1 make code: 00xxh,
// E0xxh or Pause's E11Dh). The 84-key keyboard has no E0h keys, no F11/F12
// and its own Sys Req key (54h); only the 102-key one has key 56h.
bool KeyboardHasKey(KeyboardType type, KeyId key);

}  // namespace machine
