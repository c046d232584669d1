#include "frontend/terminal/wide_cell.h"

#include <gtest/gtest.h>

#include <vector>

namespace frontend {
namespace {

TEST(WideCell, StretchesBlocksAndLinesAndLeavesTextItsOwnCell) {
  struct Case {
    uint8_t character;
    uint8_t left;
    uint8_t right;
  };
  const std::vector<Case> cases = {
      {'A', 'A', ' '},     {'0', '0', ' '},     {0x20, 0x20, 0x20},  {0x00, 0x00, ' '},
      {0xDB, 0xDB, 0xDB},  // full block
      {0xB1, 0xB1, 0xB1},  // shade
      {0xDC, 0xDC, 0xDC},  // lower half
      {0xDF, 0xDF, 0xDF},  // upper half
      {0xDD, 0xDB, ' '},   // left half: the whole left terminal cell
      {0xDE, ' ', 0xDB},   // right half: the whole right one
      {0xC4, 0xC4, 0xC4},  // ─ goes on
      {0xDA, 0xDA, 0xC4},  // ┌ reaches right
      {0xBF, 0xBF, ' '},   // ┐ does not
      {0xB3, 0xB3, ' '},   // │ stays in the left cell with every vertical
      {0xC5, 0xC5, 0xC4},  // ┼
      {0xB4, 0xB4, ' '},   // ┤
      {0xC9, 0xC9, 0xCD},  // ╔ goes on double
      {0xCD, 0xCD, 0xCD},  // ═
      {0xBB, 0xBB, ' '},   // ╗
      {0xD6, 0xD6, 0xC4},  // ╓: single across, double down
      {0xD5, 0xD5, 0xCD},  // ╒: double across
  };
  for (const Case& c : cases) {
    const auto [left, right] = DoubledCell(c.character);
    EXPECT_EQ(left, c.left) << std::hex << int(c.character);
    EXPECT_EQ(right, c.right) << std::hex << int(c.character);
  }
}

}  // namespace
}  // namespace frontend
