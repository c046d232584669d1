/*
 * Splits an attribute byte into colours and flags, and separately masks it by the colour lines
 * that work.
 */
#include "frontend/common/cell_look.h"

namespace frontend {

CellLook LookOfAttribute(uint8_t attribute, bool monochrome_adapter, bool blink) {
  CellLook look;
  look.blink = blink && (attribute & 0x80) != 0;
  if (!monochrome_adapter) {
    look.foreground = attribute & 0x0F;
    look.background = (attribute >> 4) & (blink ? 0x07 : 0x0F);
    return look;
  }
  int foreground = attribute & 0x07;
  int background = (attribute >> 4) & 0x07;
  bool bright = (attribute & 0x08) != 0;
  // Bright plays no part in this case or the next, so 08h is as invisible as 00h.
  if (foreground == 0 && background == 0) {
    look.foreground = 0;  // nothing shows
    look.background = 0;
  } else if (foreground == 0 && background == 7) {
    look.foreground = 0;  // reverse video
    look.background = 7;
  } else {
    look.foreground = bright ? 15 : 7;
    look.background = 0;
    look.underline = foreground == 1;
  }
  return look;
}

uint8_t ThroughColourLines(uint8_t attribute, uint8_t colour_lines, bool blink) {
  const uint8_t lines = colour_lines & 0x0F;
  const uint8_t background_lines =
      static_cast<uint8_t>((lines & 0x07) | (blink || (lines & 0x08) ? 0x08 : 0));
  return static_cast<uint8_t>((attribute & lines) | (attribute & (background_lines << 4)));
}

}  // namespace frontend
