// What a real Corvex shows on its front panel and switches, as the hosts
// put it beside the machine's screen: the terminal on its status row or in
// its title, the window in the panel under the picture.
#pragma once

#include <string>
#include <vector>

#include "machine/host/host.h"

namespace frontend {

// The facts one by one: the LCD line (when there is a front panel), the
// long work the machine is busy with (while it goes on: work_text.h), the
// processor speed and keyclick, and turbo when on.
std::vector<std::wstring> StatusFacts(const machine::ScreenView& screen, bool turbo);

// The facts joined by two blanks, as many as fit in `room` characters: the
// first always (to be cut by the caller when too long), each later one
// whole or not at all, so the switches give way to the LCD and the work.
std::wstring JoinFacts(const std::vector<std::wstring>& facts, size_t room);

}  // namespace frontend
