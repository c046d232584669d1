/*
 * Checks the layout helpers behind the terminal painting as plain functions, with no curses
 * running. Tables of literal cases cover where the screen lands for a terminal size and which
 * machine row a scrolled view starts at. The too-small notice is tested by its sizes and by
 * wrapping it and joining it again.
 */
#include "frontend/terminal/screen_fit.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

TEST(ScreenFitTest, EachTerminalSizeGetsItsFit) {
  struct Case {
    int columns, rows;
    FitKind kind;
    // Positions count from 0, and -1 means no status row. At 120x40, 40 columns and 14 rows are
    // spare beside 80 x 26: left 20, top 7, status row 7 + 25 = 32. An odd spare cell rounds down,
    // so 81x27 stays at 0, 0.
    int top, left, shown_rows, status_row;
  } cases[] = {
      {80, 26, FitKind::kWithStatusRow, 0, 0, 25, 25},
      {120, 40, FitKind::kWithStatusRow, 7, 20, 25, 32},  // centred
      {81, 27, FitKind::kWithStatusRow, 0, 0, 25, 25},
      {80, 25, FitKind::kFolded, 0, 0, 25, -1},
      {100, 25, FitKind::kFolded, 0, 10, 25, -1},
      {80, 24, FitKind::kScrolled, 0, 0, 24, -1},
      {90, 24, FitKind::kScrolled, 0, 5, 24, -1},
      {79, 40, FitKind::kTooSmall, 0, 0, 0, -1},
      {80, 23, FitKind::kTooSmall, 0, 0, 0, -1},
      {60, 20, FitKind::kTooSmall, 0, 0, 0, -1},
      {0, 0, FitKind::kTooSmall, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    ScreenFit fit = FitScreen(c.columns, c.rows);
    EXPECT_EQ(fit.kind, c.kind);
    EXPECT_EQ(fit.top, c.top);
    EXPECT_EQ(fit.left, c.left);
    EXPECT_EQ(fit.shown_rows, c.shown_rows);
    EXPECT_EQ(fit.status_row, c.status_row);
  }
}

TEST(ScreenFitTest, TheScrolledViewFollowsTheCursorThenTheLastWrite) {
  struct Case {
    const char* name;
    // 0 shows rows 1 to 24, 1 shows rows 2 to 25.
    int first_row;
    ScreenChange change;
    int expected;
  } cases[] = {
      {"nothing happened", 1, {}, 1},
      {"a message on row 25", 0, {false, true, false, 0}, 1},
      {"the title written", 1, {true, false, false, 0}, 0},
      {"a screen drawn anew shows its title", 1, {true, true, false, 0}, 0},
      {"the cursor on row 25 wins over a new screen", 0, {true, true, true, 24}, 1},
      {"the cursor on row 1", 1, {false, true, true, 0}, 0},
      {"a cursor between the edges leaves the writes to decide", 0, {false, true, true, 12}, 1},
      {"a middle row written moves nothing", 1, {false, false, true, 5}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FollowedFirstRow(c.first_row, c.change), c.expected) << c.name;
  }
}

TEST(ScreenFitTest, TheNoticeNamesBothSizesAndEveryWordStaysWhole) {
  std::wstring notice = TooSmallNotice(60, 20);
  EXPECT_NE(notice.find(L"80\u00D724"), std::wstring::npos);
  EXPECT_NE(notice.find(L"60\u00D720"), std::wstring::npos);
  std::wstring joined;
  // Gives the notice back only if lines break at spaces and lose nothing else.
  for (const std::wstring& line : WrapWords(notice, 60)) joined += (joined.empty() ? L"" : L" ") + line;
  EXPECT_EQ(joined, notice);
}

}  // namespace
}  // namespace frontend
