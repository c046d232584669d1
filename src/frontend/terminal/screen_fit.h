// Where the machine's 25 rows and the status row go in a terminal of a given
// size: the terminals people have are 80 × 24 and 80 × 25 as often as they
// are larger, and the machine must be usable in all of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/common/word_wrap.h"

namespace frontend {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

enum class FitKind {
  kWithStatusRow,  // 80 × 26 or more: the 25 rows and the status row, centred
  kFolded,         // 80 × 25: the 25 rows; the status row goes to the title and the host menu
  kScrolled,       // 80 × 24: 24 of the 25 rows, the view following the cursor and the writes
  kTooSmall,       // anything less: a notice, and the machine waits
};

struct ScreenFit {
  FitKind kind = FitKind::kTooSmall;
  int top = 0;            // terminal row of the first machine row shown
  int left = 0;           // terminal column of machine column 0
  int shown_rows = 0;     // machine rows in view: 25, or 24 when scrolled
  int status_row = -1;    // terminal row of the status row; -1 without one
};

// How a machine screen of `screen_columns` (80 or 40) fits a terminal of
// `columns` × `rows`.
ScreenFit FitScreen(int columns, int rows, int screen_columns = kScreenColumns);

// What happened on the machine's screen since the view was last placed.
struct ScreenChange {
  bool first_row_written = false;
  bool last_row_written = false;
  bool cursor_shown = false;
  int cursor_row = 0;  // 0-based
};

// The first machine row in view of a scrolled fit (0: row 25 hidden, 1: row
// 1 hidden), given the one shown so far. The cursor decides where it is on
// an edge row, since that is where the user types; otherwise the row written
// last does (a message on row 25 is seen); a screen drawn anew shows row 1,
// the title.
int FollowedFirstRow(int first_row, const ScreenChange& change);

// The notice shown while the terminal is too small.
std::wstring TooSmallNotice(int columns, int rows);

}  // namespace frontend
