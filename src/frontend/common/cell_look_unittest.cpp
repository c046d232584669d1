#include "frontend/common/cell_look.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

TEST(CellLookTest, AttributeBytes) {
  struct Case {
    uint8_t attribute;
    bool monochrome;
    CellLook look;
  };
  const Case cases[] = {
      // colour: foreground nibble, background bits 4..6, bit 7 blinks
      {0x07, false, {7, 0, false, false}},
      {0x1F, false, {15, 1, false, false}},
      {0x4E, false, {14, 4, false, false}},
      {0xF4, false, {4, 7, true, false}},
      {0x8A, false, {10, 0, true, false}},
      {0x00, false, {0, 0, false, false}},
      // monochrome
      {0x07, true, {7, 0, false, false}},
      {0x0F, true, {15, 0, false, false}},
      {0x01, true, {7, 0, false, true}},
      {0x09, true, {15, 0, false, true}},
      {0x70, true, {0, 7, false, false}},
      {0xF0, true, {0, 7, true, false}},
      {0x87, true, {7, 0, true, false}},
      {0x00, true, {0, 0, false, false}},
      {0x08, true, {0, 0, false, false}},
      {0x1E, true, {15, 0, false, false}},  // a colour background means nothing here
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LookOfAttribute(c.attribute, c.monochrome), c.look)
        << "attribute " << std::hex << static_cast<int>(c.attribute) << " mono " << c.monochrome;
  }
}

TEST(CellLookTest, WithBlinkOffBitSevenBrightensTheColourBackground) {
  struct Case {
    uint8_t attribute;
    bool monochrome;
    CellLook look;
  };
  const Case cases[] = {
      {0x8F, false, {15, 8, false, false}},   // bright white on dark grey
      {0xF4, false, {4, 15, false, false}},   // red on bright white
      {0x1E, false, {14, 1, false, false}},   // bit 7 clear: as with blink on
      {0x87, true, {7, 0, false, false}},     // the monochrome card: steady
      {0xF0, true, {0, 7, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LookOfAttribute(c.attribute, c.monochrome, false), c.look)
        << "attribute " << std::hex << static_cast<int>(c.attribute) << " mono " << c.monochrome;
  }
}

// What a monitor on a card with dead output lines shows: each colour loses
// the dead line's bit, the blink bit stays, and with blink off the bright
// background goes with the intensity line.
TEST(CellLookTest, DeadColourLinesTakeTheirBitOutOfEveryColour) {
  struct Case {
    uint8_t attribute, lines;
    bool blink;
    uint8_t shown;
  } cases[] = {
      {0x4F, 0x0F, true, 0x4F},   // all lines work
      {0x4F, 0x0B, true, 0x0B},   // red dead: white on red becomes cyan on black
      {0x1E, 0x0E, true, 0x0E},   // blue dead: yellow on blue becomes yellow on black
      {0x0F, 0x07, true, 0x07},   // intensity dead: bright white is grey
      {0x8F, 0x07, true, 0x87},   // the blink bit is no colour
      {0xF0, 0x07, false, 0x70},  // blink off: the bright background needs the intensity line
      {0xF0, 0x0F, false, 0xF0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ThroughColourLines(c.attribute, c.lines, c.blink), c.shown)
        << std::hex << int(c.attribute) << " through " << int(c.lines);
  }
}

}  // namespace
}  // namespace frontend
