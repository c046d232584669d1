#include "frontend/terminal/cell_look.h"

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

TEST(CellLookTest, CursorShapes) {
  struct Case {
    bool visible;
    uint8_t start, end;
    bool monochrome;
    CursorLook look;
  };
  const Case cases[] = {
      {true, 6, 7, false, CursorLook::kUnderline},
      {true, 7, 8, false, CursorLook::kUnderline},
      {true, 0, 7, false, CursorLook::kBlock},
      {true, 4, 7, false, CursorLook::kBlock},
      {true, 5, 7, false, CursorLook::kUnderline},
      {true, 0x0C, 0x0D, true, CursorLook::kUnderline},
      {true, 0x0B, 0x0C, true, CursorLook::kUnderline},
      {true, 0x00, 0x0D, true, CursorLook::kBlock},
      {true, 7, 6, false, CursorLook::kBlock},  // wraps around the cell
      {true, 0x20, 0x07, false, CursorLook::kHidden},
      {false, 0, 7, false, CursorLook::kHidden},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LookOfCursor(c.visible, c.start, c.end, c.monochrome), c.look)
        << static_cast<int>(c.start) << "-" << static_cast<int>(c.end);
  }
}

TEST(CellLookTest, AdapterColoursInCursesOrder) {
  // adapter: black blue green cyan red magenta brown grey;
  // curses: black red green yellow blue magenta cyan white
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(CursesColour(c), expected[c]) << c;
}

TEST(CellLookTest, WithoutColourTheCurrentFieldStandsApartFromTheOthers) {
  // The colour palette's highlighted value (black on cyan) and other values
  // (black on grey), the message line (bright white on red), body text.
  auto plain = [](uint8_t attribute) {
    CellLook look = LookOfAttribute(attribute, false);
    return PlainLookOf(look.foreground, look.background);
  };
  EXPECT_EQ(plain(0x30), (PlainLook{true, true}));
  EXPECT_EQ(plain(0x70), (PlainLook{true, false}));
  EXPECT_NE(plain(0x30), plain(0x70));
  EXPECT_EQ(plain(0x4F), (PlainLook{false, false}));  // drawn bold for the bright white
  EXPECT_EQ(plain(0x07), (PlainLook{false, false}));
  EXPECT_EQ(plain(0x03), (PlainLook{false, false}));
}

}  // namespace
}  // namespace frontend

namespace frontend {
namespace {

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
