// How one screen cell looks, worked out from its attribute byte the way the
// display adapters show it: the same colours in the terminal and the window.
#pragma once

#include <cstdint>

namespace frontend {

// Colours are the adapter's: 0 black, 1 blue, 2 green, 3 cyan, 4 red,
// 5 magenta, 6 brown, 7 light grey, and 8..15 their bright forms.
struct CellLook {
  int foreground = 7;  // 0..15
  int background = 0;  // 0..7, or 0..15 when bit 7 gives intensity
  bool blink = false;
  bool underline = false;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

// The colour adapter: low nibble foreground, bits 4..6 background, bit 7
// blink. The monochrome adapter knows only normal, bright, underlined
// (foreground 1), reverse (70h) and invisible (no foreground, no background).
// With `blink` off (mode control bit 5 clear) bit 7 no longer blinks: on
// the colour card it makes the background bright, on the monochrome card it
// has no other use.
CellLook LookOfAttribute(uint8_t attribute, bool monochrome_adapter, bool blink = true);

// The attribute as the monitor gets it through the colour card's lines
// (ScreenView::colour_lines): each colour's bits AND the working lines. Bit
// 7 is the background's intensity when blink is off, and then goes through
// the intensity line; as blink it stays.
uint8_t ThroughColourLines(uint8_t attribute, uint8_t colour_lines, bool blink);

}  // namespace frontend
