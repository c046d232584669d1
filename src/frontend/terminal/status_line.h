// The row under the machine's screen: what a real Corvex shows on its
// front panel and switches, and how to reach the host menu.
#pragma once

#include <string>

#include "machine/host.h"

namespace frontend {

constexpr int kStatusWidth = 80;

// Exactly kStatusWidth characters: the LCD line (when there is a front
// panel), the processor speed, keyclick, turbo when on, and the host key.
std::wstring StatusLineText(const machine::ScreenView& screen, bool turbo);

}  // namespace frontend
