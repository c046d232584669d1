// Checks a screen of the running program against its documented layout: a
// table of texts, each at its row and column in the attribute its palette
// index has in the palette the machine gets.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/console_state.h"
#include "test_support/machine_fixture.h"

namespace fdu::test_support {

struct ExpectedText {
  int row;
  int column;
  std::string text;
  uint8_t palette_index;
};

inline void ExpectTexts(const Snapshot& snap, const std::vector<ExpectedText>& texts,
                        const Palette& palette) {
  for (const ExpectedText& e : texts) {
    SCOPED_TRACE(testing::Message()
                 << "(" << e.row << ", " << e.column << ") \"" << e.text << "\"");
    EXPECT_EQ(snap.Text(e.row, e.column, static_cast<int>(e.text.size())), e.text);
    for (size_t k = 0; k < e.text.size(); ++k) {
      EXPECT_EQ(snap.Attribute(e.row, e.column + static_cast<int>(k)), palette[e.palette_index])
          << "column " << e.column + k;
    }
  }
}

// The key labels on row 21 of the screens with a key bar: "F1".."F8", or on
// a terminal the letters that stand in for them.
inline std::vector<ExpectedText> KeyBarLabels(bool terminal) {
  const char* names[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8"};
  const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
  const int columns[] = {2, 12, 22, 32, 43, 53, 63, 73};
  std::vector<ExpectedText> texts;
  for (int k = 0; k < 8; ++k) {
    texts.push_back({21, columns[k], terminal ? letters[k] : names[k], kPalKeyLabel});
  }
  return texts;
}

}  // namespace fdu::test_support
