#include "diagnostics/keyboard/keyboard_layouts.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace fdu {
namespace {

TEST(KeyboardLayoutsTest, EachLayoutPicturesEveryCodeOnceWithoutOverlaps) {
  for (KeyLayoutId id : {kLayout84, kLayout101, kLayout102}) {
    SCOPED_TRACE(int{id});
    const KeyLayoutData& layout = KeyLayout(id);
    EXPECT_EQ(layout.id, id);
    std::vector<int> seen(layout.limit, 0);
    // Which key paints each cell of rows 1..25, to find two keys on one cell.
    std::array<std::array<int, 81>, 26> owner{};
    for (const KeyPicture& key : layout.keys) {
      SCOPED_TRACE(int{key.code});
      ASSERT_GT(key.code, 0);
      ASSERT_LT(key.code, layout.limit);
      ++seen[key.code];
      ASSERT_FALSE(key.caption.empty());
      ASSERT_LE(key.caption.size(), 10u);  // a KeyRecord's caption field
      ASSERT_LE(key.column + key.caption.size() - 1, 80u);
      for (size_t c = key.column; c < key.column + key.caption.size(); ++c) {
        EXPECT_EQ(owner[key.row][c], 0) << "column " << c << " of row " << int{key.row};
        owner[key.row][c] = key.code;
      }
    }
    for (int code = 1; code < layout.limit; ++code) EXPECT_EQ(seen[code], 1) << code;
    // The lock indicators sit on row 5 clear of every key.
    for (uint8_t column : {layout.caps_column, layout.num_column, layout.scroll_column}) {
      EXPECT_EQ(owner[5][column], 0) << int{column};
    }
  }
  EXPECT_EQ(KeyLayout(kLayout84).limit, 85);
  EXPECT_EQ(KeyLayout(kLayout101).limit, 102);
  EXPECT_EQ(KeyLayout(kLayout102).limit, 103);
}

TEST(KeyboardLayoutsTest, PrefixedCodesAndTheirTwins) {
  struct Case {
    uint8_t scan;
    std::optional<uint8_t> on101, on102;
  };
  const Case cases[] = {
      {0x37, 0x54, 0x54},  // Print Screen: the same picture as Alt+Print Screen (54h)
      {0x1C, 0x55, 0x55},  {0x1D, 0x56, 0x66},  // right Ctrl moves on the 102-key layout
      {0x35, 0x59, 0x59},  {0x38, 0x5A, 0x5A},  {0x47, 0x5B, 0x5B}, {0x48, 0x5C, 0x5C},
      {0x49, 0x5D, 0x5D},  {0x4B, 0x5E, 0x5E},  {0x4D, 0x5F, 0x5F}, {0x4F, 0x60, 0x60},
      {0x50, 0x61, 0x61},  {0x51, 0x62, 0x62},  {0x52, 0x63, 0x63}, {0x53, 0x64, 0x64},
      {0x2A, std::nullopt, std::nullopt},  {0x46, std::nullopt, std::nullopt},
      {0x5B, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.scan});
    EXPECT_EQ(PrefixedCode(kLayout101, c.scan), c.on101);
    EXPECT_EQ(PrefixedCode(kLayout102, c.scan), c.on102);
  }
}

}  // namespace
}  // namespace fdu
