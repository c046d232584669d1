/*
 * Prints through the real print functions onto a simulated screen, then reads back characters,
 * attributes, cursor position, bells and scroll counts. Cells are addressed from 1, as SetCursor
 * does, while the row_ and column_ fields hold the zero-based values the video was given. Tests
 * that check palette colours set Palette themselves, and loops call Reset so that one case leaves
 * nothing on the screen for the next.
 */
#include "console/print.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/console_state.h"
#include "console/text.h"
#include "test_support/console_fixture.h"

namespace fdu {
namespace {

using test_support::ConsoleTest;

class PrintTest : public ConsoleTest {};

TEST_F(PrintTest, FunctionKeyNamesBecomeLettersOnATerminalOnly) {
  struct Case {
    std::string text;
    bool terminal;
    std::string shown;
  };
  // Only F followed by 1 to 8 is replaced. In "FF1" the first F is followed by another F and
  // stays, while the second one joins the 1 to become A.
  const Case cases[] = {
      {"Press F8 again if this is OK.", true, "Press H again if this is OK."},
      {"Press F8 again if this is OK.", false, "Press F8 again if this is OK."},
      {"F1F2F3F4F5F6F7F8", true, "ABCDEFGH"},
      {"F1F2F3F4F5F6F7F8", false, "F1F2F3F4F5F6F7F8"},
      {"F9 F0 FF F", true, "F9 F0 FF F"},
      {"Trailing F", true, "Trailing F"},
      {"FF1", true, "FA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Reset();
    Console().TerminalMode = c.terminal;
    SetCursor(5, 1);
    PrintText(c.text);
    // One cell more than the expected text is read, so a digit left over from a replaced key name
    // would show.
    EXPECT_EQ(pc_.video_.TextAt(5, 1, c.shown.size() + 1), c.shown + " ");
  }
}

TEST_F(PrintTest, CodesPlaceAndColourTheTextOnlyForThatText) {
  Console().Palette = &ColourPalette;
  Console().PaletteIndex = kPalBody;
  // "ab" fills columns 20 and 21 in the body colour, "cd" columns 22 and 23 in the emphasis
  // colour, and "e" goes to row 12 still in emphasis.
  PrintText(At(10, 20) + "ab" + Pal(kPalEmphasis) + "cd" + At(12, 1) + "e");
  PrintText("f");
  EXPECT_EQ(pc_.video_.TextAt(10, 20, 4), "abcd");
  EXPECT_EQ(pc_.video_.AttrAt(10, 20), 0x07);
  EXPECT_EQ(pc_.video_.AttrAt(10, 22), 0x0F);
  EXPECT_EQ(pc_.video_.AttrAt(12, 1), 0x0F);  // the palette code holds past a cursor move
  // The next text starts again with the stored index.
  EXPECT_EQ(pc_.video_.TextAt(12, 2, 1), "f");
  EXPECT_EQ(pc_.video_.AttrAt(12, 2), 0x07);
  EXPECT_EQ(Console().PaletteIndex, kPalBody);
}

TEST_F(PrintTest, ControlBytesOnlyMoveTheCursor) {
  SetCursor(3, 10);
  PrintText("ab\r\ncd\x08x");
  EXPECT_EQ(pc_.video_.TextAt(3, 10, 2), "ab");
  // The carriage return and line feed lead to row 4, column 1. After "cd" the backspace puts the
  // cursor on the d, and x overwrites it.
  EXPECT_EQ(pc_.video_.TextAt(4, 1, 3), "cx ");
  EXPECT_EQ(pc_.video_.bells_, 0);
  PrintText("\x07");
  EXPECT_EQ(pc_.video_.bells_, 1);
}

TEST_F(PrintTest, StopsAtTheEndMarkerAndAtCutOffCodes) {
  SetCursor(1, 1);
  // The length is given because the string would otherwise end at the zero byte, and "cd" could
  // not show that printing stopped there.
  PrintText(std::string("ab\0cd", 5));
  EXPECT_EQ(pc_.video_.TextAt(1, 1, 4), "ab  ");
  // A palette or cursor code whose operands are missing ends the text.
  PrintText("x\xFF");
  PrintText("y\x7F\x05");
  EXPECT_EQ(pc_.video_.TextAt(1, 1, 5), "abxy ");
  // An out-of-range palette index gets the body attribute.
  Console().Palette = &ColourPalette;
  // The texts so far printed a, b, x and y, so z lands in column 5.
  PrintText(Pal(200) + "z");
  EXPECT_EQ(pc_.video_.AttrAt(1, 5), ColourPalette[kPalBody]);
}

TEST_F(PrintTest, FieldTextRunsColourTheCharactersThatFollow) {
  SetCursor(2, 1);
  PrintFieldText(Paint(kRunBright, 3) + "abcdef" + Paint(kRunReverse, 2) + "gh" +
                 Paint(kRunBlinking, 1) + "i" + Paint(kRunNormal, 1) + "j");
  EXPECT_EQ(pc_.video_.TextAt(2, 1, 11), "abcdefghij ");
  // The first run covers only a, b and c, so d, e and f keep the 07h the cells already had. Each
  // later run starts at the cursor, just after the last character typed.
  const uint8_t expected[] = {0x0F, 0x0F, 0x0F, 0x07, 0x07, 0x07, 0x70, 0x70, 0x8F, 0x07};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(pc_.video_.AttrAt(2, 1 + k), expected[k]) << k;
}

TEST_F(PrintTest, MessageLineShowsOnlyTheLastMessage) {
  Console().Palette = &ColourPalette;
  Console().PaletteIndex = kPalBody;
  ShowMessage("A much longer first message");
  ShowMessage("Invalid entry.");
  // One blank, 14 characters and 65 blanks make the 80 columns, so nothing of the longer first
  // message remains.
  EXPECT_EQ(pc_.video_.Row(25), " Invalid entry." + std::string(65, ' '));
  EXPECT_EQ(pc_.video_.AttrAt(25, 1), 0x07);
  for (int column = 2; column <= 80; ++column) EXPECT_EQ(pc_.video_.AttrAt(25, column), 0x4F);
  EXPECT_EQ(Console().PaletteIndex, kPalMessage);
  EXPECT_EQ(pc_.video_.scrolls_, 0);
}

TEST_F(PrintTest, FrameCoversItsRowsWithoutScrolling) {
  // With 23, the tallest, the bottom border is on row 25, where typing the last corner would
  // scroll the screen.
  for (uint8_t h : std::to_array<uint8_t>({3, 14, 18, 19, 22, 23})) {
    SCOPED_TRACE(static_cast<int>(h));
    Reset();
    Console().Palette = &ColourPalette;
    Console().PaletteIndex = kPalBody;
    SetCursor(9, 9);
    // Left inside the frame area to prove that DrawFrame clears the screen first.
    PrintText("junk");
    DrawFrame(h);
    const int bottom = h + 2;
    EXPECT_EQ(pc_.video_.scrolls_, 0);
    EXPECT_EQ(pc_.video_.Row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
    EXPECT_EQ(pc_.video_.Row(bottom), "\xC8" + std::string(78, '\xCD') + "\xBC");
    for (int row = 2; row < bottom; ++row) {
      EXPECT_EQ(pc_.video_.Row(row), "\xBA" + std::string(78, ' ') + "\xBA") << row;
    }
    for (int row = bottom + 1; row <= 25; ++row)
      EXPECT_EQ(pc_.video_.Row(row), std::string(80, ' '));
    for (int row = 1; row <= bottom; ++row) {
      EXPECT_EQ(pc_.video_.AttrAt(row, 1), 0x03);
      EXPECT_EQ(pc_.video_.AttrAt(row, 80), 0x03);
    }
    EXPECT_EQ(pc_.video_.shape_, 0x0F0F);
    EXPECT_EQ(Console().PaletteIndex, kPalBody);
  }
}

TEST_F(PrintTest, CursorHelpers) {
  Console().CursorShape = 0x0708;
  HideCursor();
  EXPECT_EQ(pc_.video_.shape_, 0x0F0F);
  EXPECT_EQ(pc_.video_.row_, 0xFF);
  EXPECT_EQ(pc_.video_.column_, 0xFF);
  SetCursor(7, 30);
  RestoreCursorShape();
  EXPECT_EQ(pc_.video_.shape_, 0x0708);
  // Row 7 and column 30 arrive as 6 and 29; restoring the shape moves nothing.
  EXPECT_EQ(pc_.video_.row_, 6);
  EXPECT_EQ(pc_.video_.column_, 29);
  IndentLine();
  EXPECT_EQ(pc_.video_.row_, 6);
  EXPECT_EQ(pc_.video_.column_, 4);
}

}  // namespace
}  // namespace fdu
