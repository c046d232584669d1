/*
 * Checks the wording, place and colour of a passed and a failed result line on a faked screen.
 */
#include "systest/result_screen.h"

#include <gtest/gtest.h>

#include "console/console_state.h"
#include "test_support/console_fixture.h"

namespace fdu {
namespace {

using test_support::ConsoleTest;

class ResultScreenTest : public ConsoleTest {};

TEST_F(ResultScreenTest, AResultLineSaysPassedOrErrorInTheEmphasisColour) {
  Console().Palette = &ColourPalette;
  ShowResultLine(4, true, "Keyboard Test");
  ShowResultLine(7, false, "Control Word Test");
  EXPECT_EQ(pc_.video_.TextAt(4, 1, 30), "    PASSED - Keyboard Test    ");
  EXPECT_EQ(pc_.video_.TextAt(7, 1, 36), "    ERROR - Failed Control Word Test");
  EXPECT_EQ(pc_.video_.AttrAt(4, 5), ColourPalette[kPalEmphasis]);
  // The failed line has 32 characters from column 5, so column 36 is its last.
  EXPECT_EQ(pc_.video_.AttrAt(7, 36), ColourPalette[kPalEmphasis]);
  // Column 4 keeps 0x07: the colour starts with the text.
  EXPECT_EQ(pc_.video_.AttrAt(7, 4), 0x07);
}

}  // namespace
}  // namespace fdu
