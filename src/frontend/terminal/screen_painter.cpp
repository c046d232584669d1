#include "frontend/terminal/screen_painter.h"

#include <algorithm>
#include <string>

#include "frontend/terminal/cell_look.h"
#include "frontend/terminal/cp437_wide.h"
#include "frontend/terminal/curses_include.h"
#include "frontend/terminal/host_menu.h"
#include "frontend/terminal/status_line.h"

namespace frontend {

namespace {

constexpr uint32_t kUnknown = 0xFFFFFFFF;  // a cell whose terminal content is not known
constexpr int kStatusRow = 25;

// The host's own drawings use the adapter's attributes too.
constexpr uint8_t kStatusAttribute = 0x70;    // black on grey, as a status bar
constexpr uint8_t kMenuAttribute = 0x1F;      // bright white on blue
constexpr uint8_t kSelectedAttribute = 0x70;  // the chosen item reversed

constexpr int kMenuWidth = 34;

}  // namespace

ScreenPainter::ScreenPainter() {
  if (has_colors()) {
    start_color();
    // Pair 0 cannot be changed; let it be the adapter's grey on black.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    if (COLORS >= 16 && COLOR_PAIRS >= 128) {
      colours_ = Colours::kSixteen;
    } else if (COLOR_PAIRS >= 64) {
      colours_ = Colours::kEight;
    }
  }
  int shades = colours_ == Colours::kSixteen ? 16 : 8;
  if (colours_ != Colours::kNone) {
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < shades; ++fg) {
        int pair = bg * shades + (fg ^ 7);
        if (pair != 0)
          init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
      }
    }
  }
  for (int a = 0; a < 256; ++a) {
    CellLook colour = LookOfAttribute(static_cast<uint8_t>(a), false);
    CellLook mono = LookOfAttribute(static_cast<uint8_t>(a), true);
    colour_styles_[static_cast<size_t>(a)] =
        StyleFor(colour.foreground, colour.background, colour.blink, colour.underline);
    mono_styles_[static_cast<size_t>(a)] =
        StyleFor(mono.foreground, mono.background, mono.blink, mono.underline);
  }
}

ScreenPainter::Style ScreenPainter::StyleFor(int foreground, int background, bool blink,
                                             bool underline) const {
  Style style;
  attr_t attributes = A_NORMAL;
  if (blink) attributes |= A_BLINK;
  if (underline) attributes |= A_UNDERLINE;
  int fg = CursesColour(foreground);
  int bg = CursesColour(background);
  switch (colours_) {
    case Colours::kSixteen:
      style.pair = static_cast<short>(bg * 16 + (fg ^ 7));
      break;
    case Colours::kEight:
      // Without bright colours the bright foregrounds are drawn bold.
      if (fg & 8) attributes |= A_BOLD;
      style.pair = static_cast<short>(bg * 8 + ((fg & 7) ^ 7));
      break;
    case Colours::kNone:
      // A terminal without colour: light backgrounds as reverse video.
      if (fg & 8) attributes |= A_BOLD;
      if (bg != 0 && (fg & 7) == 0) attributes |= A_REVERSE;
      break;
  }
  style.blank = (foreground & 7) == background && (foreground & 8) == 0;
  style.attributes = static_cast<uint32_t>(attributes);
  return style;
}

void ScreenPainter::Invalidate() {
  std::fill(last_cells_.begin(), last_cells_.end(), kUnknown);
  last_status_.clear();
  wipe_ = true;
}

void ScreenPainter::DrawCell(int row, int column, wchar_t glyph, const Style& style) {
  wchar_t text[2] = {style.blank ? L' ' : glyph, L'\0'};
  cchar_t cell;
  setcchar(&cell, text, static_cast<attr_t>(style.attributes), style.pair, nullptr);
  // The bottom right corner cannot be written without scrolling; curses
  // says so with an error but puts the character there all the same.
  mvwadd_wch(stdscr, row, column, &cell);
}

bool ScreenPainter::DrawCells(const machine::ScreenView& screen) {
  if (screen.cells == nullptr) return false;
  int columns = std::clamp(screen.columns, 1, kMinColumns);
  int rows = std::clamp(screen.rows, 1, kMinRows - 1);
  if (columns != last_columns_ || rows != last_rows_) {
    last_columns_ = columns;
    last_rows_ = rows;
    last_cells_.assign(static_cast<size_t>(columns * rows), kUnknown);
    wipe_ = true;
  }
  if (wipe_) {
    werase(stdscr);
    wipe_ = false;
  }
  const std::array<Style, 256>& styles = screen.monochrome_adapter ? mono_styles_ : colour_styles_;
  bool changed = false;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      size_t i = static_cast<size_t>(r * columns + c);
      uint8_t character = screen.cells[2 * i];
      uint8_t attribute = screen.cells[2 * i + 1];
      uint32_t cell = character | static_cast<uint32_t>(attribute) << 8;
      // A changed monochrome flag changes every style: compare it too.
      if (screen.monochrome_adapter) cell |= 0x10000;
      if (last_cells_[i] == cell) continue;
      last_cells_[i] = cell;
      DrawCell(r, c, Cp437ToWide(character), styles[attribute]);
      changed = true;
    }
  }
  return changed;
}

bool ScreenPainter::DrawStatus(const machine::ScreenView& screen, const HostOverlay& overlay) {
  std::wstring text = StatusLineText(screen, overlay.turbo);
  if (text == last_status_) return false;
  last_status_ = text;
  const Style& style = colour_styles_[kStatusAttribute];
  for (int c = 0; c < static_cast<int>(text.size()); ++c) {
    DrawCell(kStatusRow, c, text[static_cast<size_t>(c)], style);
  }
  return true;
}

void ScreenPainter::DrawMenu(const HostOverlay& overlay) {
  std::span<const HostMenuItem> items = HostMenu::Items();
  int height = static_cast<int>(items.size()) + 6;
  int top = (kMinRows - 1 - height) / 2;
  int left = (kMinColumns - kMenuWidth) / 2;
  const Style& frame = colour_styles_[kMenuAttribute];
  const Style& selected = colour_styles_[kSelectedAttribute];
  auto put = [&](int row, std::wstring text, const Style& style) {
    text.resize(kMenuWidth - 2, L' ');
    DrawCell(top + row, left, L'\u2502', frame);
    for (int c = 0; c < kMenuWidth - 2; ++c) {
      DrawCell(top + row, left + 1 + c, text[static_cast<size_t>(c)], style);
    }
    DrawCell(top + row, left + kMenuWidth - 1, L'\u2502', frame);
  };
  std::wstring title = L" Host menu ";
  std::wstring rule(kMenuWidth - 2, L'\u2500');
  rule.replace((rule.size() - title.size()) / 2, title.size(), title);
  std::wstring bottom(kMenuWidth - 2, L'\u2500');
  for (int c = 0; c < kMenuWidth; ++c) {
    wchar_t top_glyph = c == 0 ? L'\u250C' : c == kMenuWidth - 1 ? L'\u2510' : rule[c - 1];
    wchar_t bottom_glyph = c == 0 ? L'\u2514' : c == kMenuWidth - 1 ? L'\u2518' : bottom[c - 1];
    DrawCell(top, left + c, top_glyph, frame);
    DrawCell(top + height - 1, left + c, bottom_glyph, frame);
  }
  put(1, L"", frame);
  for (size_t i = 0; i < items.size(); ++i) {
    std::wstring line = L"  " + std::to_wstring(i + 1) + L"  " + std::wstring(items[i].label);
    if (items[i].action == HostAction::kTurbo) line += overlay.turbo ? L" (now on)" : L" (now off)";
    put(2 + static_cast<int>(i), line,
        static_cast<int>(i) == overlay.menu_selected ? selected : frame);
  }
  put(height - 4, L"", frame);
  put(height - 3, L"  Up, Down, Enter or a digit", frame);
  put(height - 2, L"  Esc or Ctrl-]: back", frame);
}

void ScreenPainter::DrawTooSmall(int columns, int rows) {
  werase(stdscr);
  std::wstring text = L"fdu needs a terminal of at least 80\u00D726 characters; this one is " +
                      std::to_wstring(columns) + L"\u00D7" + std::to_wstring(rows) +
                      L". Make it larger to go on.";
  // Wrapped by hand so that a narrow terminal still shows all of it.
  int width = std::max(columns, 1);
  for (int row = 0; row * width < static_cast<int>(text.size()) && row < rows; ++row) {
    std::wstring piece = text.substr(static_cast<size_t>(row * width), static_cast<size_t>(width));
    mvwaddnwstr(stdscr, row, 0, piece.c_str(), static_cast<int>(piece.size()));
  }
}

void ScreenPainter::SetCursor(int mode) {
  if (mode == cursor_mode_) return;
  cursor_mode_ = mode;
  curs_set(mode);
}

void ScreenPainter::Draw(const machine::ScreenView& screen, const HostOverlay& overlay) {
  int columns = getmaxx(stdscr);
  int rows = getmaxy(stdscr);
  if (columns < kMinColumns || rows < kMinRows) {
    if (!too_small_shown_) {
      too_small_shown_ = true;
      SetCursor(0);
      DrawTooSmall(columns, rows);
      Invalidate();
      wnoutrefresh(stdscr);
      doupdate();
    }
    return;
  }
  too_small_shown_ = false;
  // The cells the menu covered are painted again once it has gone.
  if (last_menu_open_ && !overlay.menu_open) Invalidate();
  bool changed = DrawCells(screen);
  changed |= DrawStatus(screen, overlay);
  if (overlay.menu_open) {
    // Painted over whatever the cells just drew; curses sends only the
    // difference, so an unchanged menu costs nothing on the line.
    DrawMenu(overlay);
    changed |= overlay.menu_selected != last_menu_selected_;
    last_menu_selected_ = overlay.menu_selected;
  }
  if (overlay.menu_open != last_menu_open_) changed = true;
  last_menu_open_ = overlay.menu_open;

  CursorLook look = LookOfCursor(screen.cursor_visible, screen.cursor_start, screen.cursor_end,
                                 screen.monochrome_adapter);
  bool on_screen = screen.cursor_row >= 0 && screen.cursor_row < last_rows_ &&
                   screen.cursor_column >= 0 && screen.cursor_column < last_columns_;
  int mode = 0;
  if (!overlay.menu_open && on_screen && screen.cells != nullptr) {
    mode = look == CursorLook::kBlock ? 2 : look == CursorLook::kUnderline ? 1 : 0;
  }
  if (mode != cursor_mode_ || screen.cursor_row != cursor_row_ ||
      screen.cursor_column != cursor_column_) {
    changed = true;
  }
  if (!changed) return;
  SetCursor(mode);
  cursor_row_ = screen.cursor_row;
  cursor_column_ = screen.cursor_column;
  if (mode != 0) wmove(stdscr, cursor_row_, cursor_column_);
  wnoutrefresh(stdscr);
  doupdate();
}

}  // namespace frontend
