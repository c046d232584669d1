// A 40-column screen on a terminal of 80: each of the adapter's cells is
// twice as wide as a terminal cell, as on the monitor, so it takes two. What
// the right half shows is the glyph stretched: blocks and shades go on,
// lines drawn to the right edge go on as lines, anything else leaves a blank.
#pragma once

#include <cstdint>
#include <utility>

namespace frontend {

// The two code page 437 characters that draw `character` twice as wide.
std::pair<uint8_t, uint8_t> DoubledCell(uint8_t character);

}  // namespace frontend
