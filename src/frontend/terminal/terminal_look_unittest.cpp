#include "frontend/terminal/terminal_look.h"

#include <gtest/gtest.h>

#include "frontend/common/cell_look.h"

namespace frontend {
namespace {

TEST(TerminalLookTest, CursorShapes) {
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

TEST(TerminalLookTest, AdapterColoursInCursesOrder) {
  // adapter: black blue green cyan red magenta brown grey;
  // curses: black red green yellow blue magenta cyan white
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(CursesColour(c), expected[c]) << c;
}

TEST(TerminalLookTest, WithoutColourTheCurrentFieldStandsApartFromTheOthers) {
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
