// The setup screen ("Setup System Configuration"): frame, key bar, headings
// and fields.
#pragma once

namespace fdu {

// Re-reads the clock and draws the whole screen; the key loop follows.
void DrawSetupScreen();

}  // namespace fdu
