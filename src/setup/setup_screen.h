// The setup screen ("Setup System Configuration"): frame, key bar, headings
// and fields.
#pragma once

#include <cstdint>
#include <string_view>

namespace fdu {

// Re-reads the clock and draws the whole screen; the key loop follows.
void DrawSetupScreen();

// The key names "F1".."F8" (letters on a terminal) on row 21.
void DrawKeyNames();
// An 8-column caption box under the key name at `column`: two rows.
void DrawCaption(uint8_t column, std::string_view top, std::string_view bottom);

}  // namespace fdu
