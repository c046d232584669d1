// What a real Corvex shows on its front panel and switches, as the hosts
// put it beside the machine's screen: the terminal on its status row or in
// its title, the window in the panel under the picture.
#pragma once

#include <string>
#include <vector>

#include "machine/host/host.h"

namespace frontend {

// The facts one by one: the LCD line (when there is a front panel), the
// processor speed and keyclick, and turbo when on.
std::vector<std::wstring> StatusFacts(const machine::ScreenView& screen, bool turbo);

}  // namespace frontend
