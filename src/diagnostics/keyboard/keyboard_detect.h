// Which keyboard is attached: the identify command's answer, and where it
// does not decide, the user's choice among the layouts' pictures.
#pragma once

#include <optional>

#include "diagnostics/keyboard/keyboard_layouts.h"

namespace fdu {

// The layout to test, or empty when the user rejected every one offered
// (after "Your keyboard is not supported by this test program."). Saves
// vector 09h in the test's records.
std::optional<KeyLayoutId> DetectKeyboard();

}  // namespace fdu
