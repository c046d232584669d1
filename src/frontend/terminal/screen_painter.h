// Paints the machine's screen, the status row and the host menu with
// curses. Keeps its own copy of the cells last painted, so a frame that
// changed three characters sends three characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/terminal/terminal_port.h"
#include "machine/host.h"

namespace frontend {

class ScreenPainter {
 public:
  static constexpr int kMinColumns = 80;
  static constexpr int kMinRows = 26;  // the 25 rows and the status row

  // Call once curses is running: picks the colours the terminal has.
  ScreenPainter();

  void Draw(const machine::ScreenView& screen, const HostOverlay& overlay);
  // Everything is painted again on the next Draw.
  void Invalidate();

 private:
  struct Style {
    uint32_t attributes = 0;  // curses attr_t bits
    short pair = 0;
    bool blank = false;  // the glyph cannot show: foreground and background alike
  };
  enum class Colours { kSixteen, kEight, kNone };

  Style StyleFor(int foreground, int background, bool blink, bool underline) const;
  void DrawCell(int row, int column, wchar_t glyph, const Style& style);
  bool DrawCells(const machine::ScreenView& screen);
  bool DrawStatus(const machine::ScreenView& screen, const HostOverlay& overlay);
  void DrawMenu(const HostOverlay& overlay);
  void DrawTooSmall(int columns, int rows);
  void SetCursor(int mode);

  Colours colours_ = Colours::kNone;
  std::array<Style, 256> colour_styles_{};
  std::array<Style, 256> mono_styles_{};
  std::vector<uint32_t> last_cells_;  // character | attribute << 8; kUnknown after Invalidate
  int last_columns_ = 0;
  int last_rows_ = 0;
  std::wstring last_status_;
  bool last_menu_open_ = false;
  int last_menu_selected_ = -1;
  bool too_small_shown_ = false;
  bool wipe_ = true;
  int cursor_mode_ = -1;  // what curs_set was last given
  int cursor_row_ = -1;
  int cursor_column_ = -1;
};

}  // namespace frontend
