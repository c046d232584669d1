// How one screen cell and the cursor look, worked out from the attribute
// byte and the cursor registers the way the display adapters show them.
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

// A cell on a terminal without colour. Light backgrounds become reverse
// video; the colour screens tell the current field from the others by its
// background alone (cyan against grey), so a coloured background other than
// grey is underlined as well. Bright foregrounds are drawn bold by the caller.
struct PlainLook {
  bool reverse = false;
  bool underline = false;
  friend bool operator==(const PlainLook&, const PlainLook&) = default;
};
PlainLook PlainLookOf(int foreground, int background);

enum class CursorLook { kHidden, kUnderline, kBlock };

// The cursor as the scan lines of its shape draw it: a shape covering at
// least half the character cell reads as a block.
CursorLook LookOfCursor(bool visible, uint8_t start, uint8_t end, bool monochrome_adapter);

// The curses colour number of an adapter colour (curses orders red before
// blue).
int CursesColour(int adapter_colour);

}  // namespace frontend
