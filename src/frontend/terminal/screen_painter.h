// Paints the machine's screen, the status row and the host menu with
// curses, fitted to the terminal's size (screen_fit.h). Keeps its own copy
// of the cells last painted, so a frame that changed three characters sends
// three characters. A 40-column mode fills the same 80 columns with cells
// twice as wide (wide_cell.h), as the monitor shows it; where the terminal
// has room round the 80 x 25 area, the adapter's border colour is a frame
// there.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/terminal/ascii_glyph.h"
#include "frontend/terminal/screen_fit.h"
#include "frontend/terminal/terminal_port.h"
#include "machine/host/host.h"

namespace frontend {

class ScreenPainter {
 public:
  // Call once curses is running: picks the colours the terminal has, and
  // whether it can show more than ASCII (a UTF-8 locale).
  ScreenPainter();

  // True when anything went to the terminal: the picture there changed.
  bool Draw(const machine::ScreenView& screen, const HostOverlay& overlay);
  // Everything is painted again on the next Draw.
  void Invalidate();
  // Lines of text on an otherwise empty terminal, wrapped to its width.
  void DrawText(const std::vector<std::wstring>& paragraphs);

  // The terminal's size as curses has it now.
  static ScreenFit CurrentFit();

 private:
  struct Style {
    uint32_t attributes = 0;  // curses attr_t bits
    short pair = 0;
    bool blank = false;  // the glyph cannot show: foreground and background alike
  };
  enum class Colours { kSixteen, kEight, kNone };

  Style StyleFor(int foreground, int background, bool blink, bool underline) const;
  wchar_t Shown(wchar_t glyph) const { return unicode_ ? glyph : WideToAscii(glyph); }
  void DrawCell(int row, int column, wchar_t glyph, const Style& style);
  void DrawLine(int row, int column, const std::wstring& text, const Style& style);
  bool DrawCells(const machine::ScreenView& screen, const ScreenFit& fit);
  bool DrawBorder(const machine::ScreenView& screen, const ScreenFit& fit);
  const std::array<Style, 256>& StylesFor(const machine::ScreenView& screen) const;
  bool DrawStatus(const machine::ScreenView& screen, const HostOverlay& overlay,
                  const ScreenFit& fit);
  void DrawTitle(const machine::ScreenView& screen, const HostOverlay& overlay,
                 const ScreenFit& fit);
  void DrawMenu(const machine::ScreenView& screen, const HostOverlay& overlay,
                const ScreenFit& fit);
  void DrawDialog(const DialogView& dialog, const ScreenFit& fit);
  void DrawHiddenRowMarker(const ScreenFit& fit);
  void DrawTooSmall(int columns, int rows);
  void PlaceView(const machine::ScreenView& screen);
  void SetCursor(int mode);

  Colours colours_ = Colours::kNone;
  bool unicode_ = true;
  // Sixteen background colours: the colour card with blink off, the border.
  bool bright_backgrounds_ = false;
  std::array<Style, 256> colour_styles_{};
  std::array<Style, 256> mono_styles_{};
  // With mode control bit 5 clear: attribute bit 7 steady, a bright background.
  std::array<Style, 256> colour_steady_styles_{};
  std::array<Style, 256> mono_steady_styles_{};
  int border_shown_ = -1;  // the border colour painted; -1: none since the last wipe
  std::vector<uint32_t> last_cells_;  // character | attribute << 8; kUnknown after Invalidate
  std::vector<uint8_t> seen_;         // the machine's cells at the last Draw, for what changed
  int last_columns_ = 0;
  int last_rows_ = 0;
  ScreenFit last_fit_{};
  int first_row_ = 0;  // first machine row in view (scrolled fit)
  std::wstring last_status_;
  std::wstring last_title_;
  std::wstring last_notice_;
  bool last_menu_open_ = false;
  int last_menu_selected_ = -1;
  DialogView last_dialog_;
  bool too_small_shown_ = false;
  int too_small_columns_ = 0;
  int too_small_rows_ = 0;
  bool wipe_ = true;
  int cursor_mode_ = -1;  // what curs_set was last given
  int cursor_row_ = -1;   // terminal position last given
  int cursor_column_ = -1;
};

}  // namespace frontend
