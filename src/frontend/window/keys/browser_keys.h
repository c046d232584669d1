// The browser's names of the physical keys (KeyboardEvent.code, the same
// name whatever the keyboard layout types) as the USB HID usages the
// window's key table takes: the web page hands each key to the machine by
// where it sits, as the window does with the host's scancodes.
#pragma once

#include <string_view>

namespace frontend {

// The usage of a KeyboardEvent.code; 0 for a code the machine's keyboards
// have no key for (media keys, "Unidentified", an empty code).
int UsageForBrowserCode(std::string_view code);

}  // namespace frontend
