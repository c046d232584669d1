#include "frontend/terminal/screen_fit.h"

#include <algorithm>

namespace frontend {

ScreenFit FitScreen(int columns, int rows, int screen_columns) {
  ScreenFit fit;
  // A 40-column mode is as wide as the 80-column one on a real monitor; in
  // a terminal each of its cells takes two, so it needs the same room.
  (void)screen_columns;
  // The defaults of ScreenFit already mean too small, so they are returned untouched.
  if (columns < kScreenColumns || rows < kScreenRows - 1) return fit;
  fit.left = (columns - kScreenColumns) / 2;
  if (rows >= kScreenRows + 1) {
    fit.kind = FitKind::kWithStatusRow;
    // The status row is centred along with the screen: 40 rows give (40 - 25 - 1) / 2 = 7, and the
    // status row lands on 32.
    fit.top = (rows - kScreenRows - 1) / 2;
    fit.shown_rows = kScreenRows;
    fit.status_row = fit.top + kScreenRows;
  } else if (rows == kScreenRows) {
    fit.kind = FitKind::kFolded;
    fit.shown_rows = kScreenRows;
  } else {
    fit.kind = FitKind::kScrolled;
    fit.shown_rows = kScreenRows - 1;
  }
  return fit;
}

int FollowedFirstRow(int first_row, const ScreenChange& change) {
  // The order of these tests is the priority. A full redraw writes both edge rows, so testing the
  // first row before the last makes it show the title.
  if (change.cursor_shown && change.cursor_row == kScreenRows - 1) return 1;
  if (change.cursor_shown && change.cursor_row == 0) return 0;
  if (change.first_row_written) return 0;
  if (change.last_row_written) return 1;
  return first_row;
}

std::wstring TooSmallNotice(int columns, int rows) {
  return L"fdu needs a terminal of at least 80\u00D724 characters; this one is " +
         std::to_wstring(columns) + L"\u00D7" + std::to_wstring(rows) +
         L". The machine waits until the terminal is made larger.";
}

}  // namespace frontend
