/*
 * Runs a table of texts and widths through the wrapping and compares the whole result, then holds
 * each line to the width, with a width below 1 counting as 1.
 */
#include "frontend/common/word_wrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace frontend {
namespace {

TEST(WordWrapTest, WrapsAtWordsAndCutsOnlyOverlongWords) {
  struct Case {
    std::wstring text;
    int width;
    std::vector<std::wstring> lines;
  } cases[] = {
      {L"fdu needs a larger terminal", 12, {L"fdu needs a", L"larger", L"terminal"}},
      {L"exactly fits", 12, {L"exactly fits"}},
      {L"  spaced   out  ", 20, {L"spaced out"}},
      {L"abcdefghij", 4, {L"abcd", L"efgh", L"ij"}},
      {L"a abcdefghij", 4, {L"a", L"abcd", L"efgh", L"ij"}},
      {L"", 10, {}},
      {L"x y", 0, {L"x", L"y"}},
  };
  for (const Case& c : cases) {
    std::vector<std::wstring> lines = WrapWords(c.text, c.width);
    // A failing case is named by its text; narrowing it character by character is enough, as the
    // table holds plain ASCII.
    EXPECT_EQ(lines, c.lines) << std::string(c.text.begin(), c.text.end());
    for (const std::wstring& line : lines) {
      EXPECT_LE(line.size(), static_cast<size_t>(std::max(c.width, 1)));
    }
  }
}

}  // namespace
}  // namespace frontend
