#include "frontend/terminal/screen_painter.h"

#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/common/cell_look.h"
#include "frontend/common/cp437_wide.h"
#include "frontend/common/host_menu.h"
#include "frontend/terminal/curses_include.h"
#include "frontend/terminal/status_line.h"
#include "frontend/terminal/terminal_look.h"
#include "frontend/terminal/wide_cell.h"

namespace frontend {

namespace {

constexpr uint32_t kUnknown = 0xFFFFFFFF;  // a cell whose terminal content is not known

// The host's own drawings use the adapter's attributes too.
constexpr uint8_t kStatusAttribute = 0x70;    // black on grey, as a status bar
constexpr uint8_t kNoticeAttribute = 0x4F;    // bright white on red: something went wrong
constexpr uint8_t kMenuAttribute = 0x1F;      // bright white on blue
constexpr uint8_t kSelectedAttribute = 0x70;  // the chosen item reversed

constexpr int kMenuWidth = 40;

// The frame of border colour round the screen, where the terminal has the
// room: about what a monitor's overscan shows of it.
constexpr int kBorderColumns = 4;
constexpr int kBorderRows = 2;

std::string WideToUtf8(std::wstring_view text) {
  std::string out;
  for (wchar_t w : text) {
    auto c = static_cast<char32_t>(w);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A terminfo string capability, empty when the terminal has none.
std::string Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return value;
}

}  // namespace

ScreenPainter::ScreenPainter() {
  const char* codeset = nl_langinfo(CODESET);
  unicode_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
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
  // The bright backgrounds need a second set of 128 pairs.
  bright_backgrounds_ = colours_ == Colours::kSixteen && COLOR_PAIRS >= 256;
  const int backgrounds = bright_backgrounds_ ? 16 : 8;
  if (colours_ != Colours::kNone) {
    for (int bg = 0; bg < backgrounds; ++bg) {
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
    CellLook colour_steady = LookOfAttribute(static_cast<uint8_t>(a), false, false);
    CellLook mono_steady = LookOfAttribute(static_cast<uint8_t>(a), true, false);
    colour_steady_styles_[static_cast<size_t>(a)] =
        StyleFor(colour_steady.foreground, colour_steady.background, false, false);
    mono_steady_styles_[static_cast<size_t>(a)] =
        StyleFor(mono_steady.foreground, mono_steady.background, false, mono_steady.underline);
  }
}

ScreenPainter::Style ScreenPainter::StyleFor(int foreground, int background, bool blink,
                                             bool underline) const {
  Style style;
  attr_t attributes = A_NORMAL;
  if (blink) attributes |= A_BLINK;
  if (underline) attributes |= A_UNDERLINE;
  // A bright background shows as its dark form where the terminal has no
  // pairs for it.
  const int shown_background = bright_backgrounds_ ? background : background & 7;
  int fg = CursesColour(foreground);
  int bg = CursesColour(shown_background);
  switch (colours_) {
    case Colours::kSixteen:
      style.pair = static_cast<short>(bg * 16 + (fg ^ 7));
      break;
    case Colours::kEight:
      // Without bright colours the bright foregrounds are drawn bold.
      if (fg & 8) attributes |= A_BOLD;
      style.pair = static_cast<short>(bg * 8 + ((fg & 7) ^ 7));
      break;
    case Colours::kNone: {
      // A terminal without colour: light backgrounds as reverse video. The
      // colour screens tell the current field from the others by its
      // background alone (cyan against grey), so a coloured background
      // other than grey is underlined as well.
      if (fg & 8) attributes |= A_BOLD;
      const PlainLook shown = PlainLookOf(foreground, background & 7);
      if (shown.reverse) attributes |= A_REVERSE;
      if (shown.underline) attributes |= A_UNDERLINE;
      break;
    }
  }
  style.blank = shown_background < 8
                    ? (foreground & 7) == shown_background && (foreground & 8) == 0
                    : foreground == shown_background;
  style.attributes = static_cast<uint32_t>(attributes);
  return style;
}

void ScreenPainter::Invalidate() {
  std::fill(last_cells_.begin(), last_cells_.end(), kUnknown);
  last_status_.clear();
  border_shown_ = -1;
  wipe_ = true;
}

const std::array<ScreenPainter::Style, 256>& ScreenPainter::StylesFor(
    const machine::ScreenView& screen) const {
  if (screen.monochrome_adapter) return screen.blink ? mono_styles_ : mono_steady_styles_;
  return screen.blink ? colour_styles_ : colour_steady_styles_;
}

ScreenFit ScreenPainter::CurrentFit() { return FitScreen(getmaxx(stdscr), getmaxy(stdscr)); }

void ScreenPainter::DrawCell(int row, int column, wchar_t glyph, const Style& style) {
  wchar_t text[2] = {style.blank ? L' ' : Shown(glyph), L'\0'};
  cchar_t cell;
  setcchar(&cell, text, static_cast<attr_t>(style.attributes), style.pair, nullptr);
  // The bottom right corner cannot be written without scrolling; curses
  // says so with an error but puts the character there all the same.
  mvwadd_wch(stdscr, row, column, &cell);
}

void ScreenPainter::DrawLine(int row, int column, const std::wstring& text, const Style& style) {
  for (size_t c = 0; c < text.size(); ++c) {
    DrawCell(row, column + static_cast<int>(c), text[c], style);
  }
}

void ScreenPainter::PlaceView(const machine::ScreenView& screen) {
  // What changed since the last Draw decides, in a scrolled fit, which edge
  // row is in view.
  const size_t row_bytes = static_cast<size_t>(2 * screen.columns);
  const size_t bytes = row_bytes * kScreenRows;
  bool fresh = seen_.size() != bytes;
  ScreenChange change;
  change.first_row_written =
      fresh || !std::equal(seen_.begin(), seen_.begin() + static_cast<long>(row_bytes), screen.cells);
  const size_t last = row_bytes * (kScreenRows - 1);
  change.last_row_written =
      fresh || !std::equal(seen_.begin() + static_cast<long>(last), seen_.end(), screen.cells + last);
  change.cursor_shown = screen.cursor_visible &&
                        LookOfCursor(screen.cursor_visible, screen.cursor_start, screen.cursor_end,
                                     screen.monochrome_adapter) != CursorLook::kHidden;
  change.cursor_row = screen.cursor_row;
  seen_.assign(screen.cells, screen.cells + bytes);
  int first = FollowedFirstRow(first_row_, change);
  if (first != first_row_) {
    first_row_ = first;
    Invalidate();
  }
}

bool ScreenPainter::DrawCells(const machine::ScreenView& screen, const ScreenFit& fit) {
  if (screen.cells == nullptr) return false;
  int columns = std::clamp(screen.columns, 1, kScreenColumns);
  int rows = kScreenRows;
  if (columns != last_columns_ || rows != last_rows_) {
    last_columns_ = columns;
    last_rows_ = rows;
    last_cells_.assign(static_cast<size_t>(columns * rows), kUnknown);
    seen_.clear();
    // The wipe takes the status row and the border with it: all of it is
    // painted again.
    Invalidate();
  }
  if (fit.kind == FitKind::kScrolled) {
    PlaceView(screen);
  } else {
    first_row_ = 0;
  }
  if (wipe_) {
    werase(stdscr);
    wipe_ = false;
  }
  const std::array<Style, 256>& styles = StylesFor(screen);
  // Terminal cells per adapter cell: 2 in a 40-column mode.
  const int width = std::max(kScreenColumns / columns, 1);
  bool changed = false;
  for (int r = first_row_; r < first_row_ + fit.shown_rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      size_t i = static_cast<size_t>(r * columns + c);
      uint8_t character = screen.cells[2 * i];
      uint8_t attribute = screen.cells[2 * i + 1];
      if (screen.colour_lines != 0x0F) {
        attribute = ThroughColourLines(attribute, screen.colour_lines, screen.blink);
      }
      uint32_t cell = character | static_cast<uint32_t>(attribute) << 8;
      // A changed monochrome flag or blink bit changes every style: compare
      // them too.
      if (screen.monochrome_adapter) cell |= 0x10000;
      if (!screen.blink) cell |= 0x20000;
      if (last_cells_[i] == cell) continue;
      last_cells_[i] = cell;
      const int row = fit.top + r - first_row_;
      if (width == 1) {
        DrawCell(row, fit.left + c, Cp437ToWide(character), styles[attribute]);
      } else {
        const auto [left, right] = DoubledCell(character);
        DrawCell(row, fit.left + width * c, Cp437ToWide(left), styles[attribute]);
        DrawCell(row, fit.left + width * c + 1, Cp437ToWide(right), styles[attribute]);
      }
      changed = true;
    }
  }
  return changed;
}

bool ScreenPainter::DrawBorder(const machine::ScreenView& screen, const ScreenFit& fit) {
  const int border = screen.border & screen.colour_lines & 0x0F;
  if (border == border_shown_) return false;
  border_shown_ = border;
  // Round the 25 rows and the status row below them, as far as the terminal
  // reaches: nothing at all in the sizes that only just hold the screen.
  const int columns = getmaxx(stdscr);
  const int rows = getmaxy(stdscr);
  const int top = fit.top;
  const int bottom = fit.top + fit.shown_rows + (fit.status_row >= 0 ? 1 : 0);
  const int left = fit.left;
  const int right = fit.left + kScreenColumns;
  const int side = std::min({kBorderColumns, left, columns - right});
  const int above = std::min(kBorderRows, top);
  const int below = std::min(kBorderRows, rows - bottom);
  if (side <= 0 && above <= 0 && below <= 0) return false;
  const Style style = StyleFor(0, border, false, false);
  for (int row = top - above; row < bottom + below; ++row) {
    for (int column = left - side; column < right + side; ++column) {
      const bool inside = row >= top && row < bottom && column >= left && column < right;
      if (!inside) DrawCell(row, column, L' ', style);
    }
  }
  return true;
}

void ScreenPainter::DrawHiddenRowMarker(const ScreenFit& fit) {
  if (fit.kind != FitKind::kScrolled) return;
  // On the right end of the edge row next to the hidden one: the frame's
  // corner there is the least a screen says.
  const Style& style = colour_styles_[kStatusAttribute];
  int column = fit.left + kScreenColumns - 1;
  if (first_row_ == 0) {
    DrawCell(fit.top + fit.shown_rows - 1, column, L'\u25BC', style);  // row 25 below
  } else {
    DrawCell(fit.top, column, L'\u25B2', style);  // row 1 above
  }
  // The cell under the marker is painted again when the view moves, which
  // paints everything anew.
}

bool ScreenPainter::DrawStatus(const machine::ScreenView& screen, const HostOverlay& overlay,
                               const ScreenFit& fit) {
  // A host message comes first; then, for a while, what this terminal
  // cannot report (no fault, so in the row's own colours); else the facts.
  std::wstring text = !overlay.notice.empty() ? NoticeLineText(overlay.notice)
                      : overlay.keys_notice   ? KeysNoticeLineText()
                                              : StatusLineText(screen, overlay.turbo);
  int row = fit.status_row;
  bool changed = text != last_status_;
  if (row < 0) {
    // No status row: a notice is put over the bottom row until it is seen,
    // each time, since the machine may have written there.
    if (overlay.notice.empty()) return false;
    row = fit.top + fit.shown_rows - 1;
  } else if (!changed) {
    return false;
  }
  last_status_ = text;
  const Style& style = colour_styles_[overlay.notice.empty() ? kStatusAttribute : kNoticeAttribute];
  DrawLine(row, fit.left, text, style);
  return changed;
}

void ScreenPainter::DrawTitle(const machine::ScreenView& screen, const HostOverlay& overlay,
                              const ScreenFit& fit) {
  if (fit.status_row >= 0) return;
  // Without a status row the terminal's title carries what it would show.
  std::wstring title = StatusTitleText(screen, overlay.turbo);
  if (title == last_title_) return;
  last_title_ = title;
  std::string start = Capability("tsl");
  std::string end = Capability("fsl");
  if (start.empty()) {
    const int xterm_titles = tigetflag("XT");
    const char* term = std::getenv("TERM");
    bool xterm_like = xterm_titles > 0 || (term != nullptr && std::strncmp(term, "xterm", 5) == 0);
    if (!xterm_like) return;
    start = "\033]2;";
    end = "\007";
  }
  std::wstring shown;
  for (wchar_t w : title) shown += Shown(w);
  std::string bytes = start + WideToUtf8(shown) + end;
  // Straight to the terminal: the title is no part of curses's picture, and
  // its own output path left these bytes out.
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

void ScreenPainter::DrawMenu(const machine::ScreenView& screen, const HostOverlay& overlay,
                             const ScreenFit& fit) {
  std::span<const HostMenuItem> items = HostMenu::Items(overlay.menu_hunt);
  // Folded away, the status row's facts are in the menu.
  std::vector<std::wstring> facts;
  if (fit.status_row < 0) facts = StatusFacts(screen, overlay.turbo);
  int extra = facts.empty() ? 0 : static_cast<int>(facts.size()) + 1;
  // Where modifier keys alone cannot be seen the menu says so beside the
  // item that sends them, whether or not the status row still does.
  std::vector<std::wstring> keys_notice;
  if (overlay.keys_as_presses) keys_notice = WrapWords(kNoModifiersNotice, kMenuWidth - 4);
  if (!keys_notice.empty()) extra += static_cast<int>(keys_notice.size()) + 1;
  int height = static_cast<int>(items.size()) + 6 + extra;
  int top = fit.top + (fit.shown_rows - height) / 2;
  int left = fit.left + (kScreenColumns - kMenuWidth) / 2;
  const Style& frame = colour_styles_[kMenuAttribute];
  const Style& selected = colour_styles_[kSelectedAttribute];
  auto put = [&](int row, std::wstring text, const Style& style) {
    text.resize(kMenuWidth - 2, L' ');
    DrawCell(top + row, left, L'\u2502', frame);
    DrawLine(top + row, left + 1, text, style);
    DrawCell(top + row, left + kMenuWidth - 1, L'\u2502', frame);
  };
  std::wstring title = L" Host menu ";
  std::wstring rule(kMenuWidth - 2, L'\u2500');
  rule.replace((rule.size() - title.size()) / 2, title.size(), title);
  std::wstring bottom(kMenuWidth - 2, L'\u2500');
  DrawLine(top, left, L"\u250C" + rule + L"\u2510", frame);
  DrawLine(top + height - 1, left, L"\u2514" + bottom + L"\u2518", frame);
  put(1, L"", frame);
  for (size_t i = 0; i < items.size(); ++i) {
    std::wstring line = L"  " + MenuRowText(items[i], i);
    if (items[i].action == HostAction::kTurbo) line += overlay.turbo ? L" (now on)" : L" (now off)";
    put(2 + static_cast<int>(i), line,
        static_cast<int>(i) == overlay.menu_selected ? selected : frame);
  }
  int row = 2 + static_cast<int>(items.size());
  if (!facts.empty()) {
    put(row++, L"", frame);
    for (const std::wstring& fact : facts) put(row++, L"  " + fact, frame);
  }
  if (!keys_notice.empty()) {
    put(row++, L"", frame);
    for (const std::wstring& line : keys_notice) put(row++, L"  " + line, frame);
  }
  put(row++, L"", frame);
  put(row++, L"  Up, Down, Enter or a digit", frame);
  put(row++, L"  Esc or Ctrl-]: back", frame);
}

void ScreenPainter::DrawDialog(const DialogView& dialog, const ScreenFit& fit) {
  // In the menu's colours, centred on the rows in view.
  const int width = dialog.width + 2;
  const int height = static_cast<int>(dialog.rows.size()) + 2;
  const int top = fit.top + std::max((fit.shown_rows - height) / 2, 0);
  const int left = fit.left + (kScreenColumns - width) / 2;
  const Style& frame = colour_styles_[kMenuAttribute];
  std::wstring rule(static_cast<size_t>(dialog.width), L'\u2500');
  const std::wstring title = L" " + dialog.title + L" ";
  if (title.size() < rule.size()) rule.replace((rule.size() - title.size()) / 2, title.size(), title);
  DrawLine(top, left, L"\u250C" + rule + L"\u2510", frame);
  for (size_t i = 0; i < dialog.rows.size(); ++i) {
    const DialogRow& row = dialog.rows[i];
    const uint8_t attribute = row.look == DialogRow::Look::kSelected ? kSelectedAttribute
                              : row.look == DialogRow::Look::kAlert  ? kNoticeAttribute
                                                                     : kMenuAttribute;
    const int y = top + 1 + static_cast<int>(i);
    DrawCell(y, left, L'\u2502', frame);
    DrawLine(y, left + 1, row.text, colour_styles_[attribute]);
    DrawCell(y, left + width - 1, L'\u2502', frame);
  }
  DrawLine(top + height - 1, left, L"\u2514" + std::wstring(static_cast<size_t>(dialog.width), L'\u2500') + L"\u2518",
           frame);
}

void ScreenPainter::DrawText(const std::vector<std::wstring>& paragraphs) {
  werase(stdscr);
  int columns = std::max(getmaxx(stdscr), 1);
  int rows = getmaxy(stdscr);
  int row = 0;
  for (const std::wstring& paragraph : paragraphs) {
    std::vector<std::wstring> lines = WrapWords(paragraph, columns);
    if (lines.empty()) lines.emplace_back();
    for (const std::wstring& line : lines) {
      if (row >= rows) break;
      std::wstring shown;
      for (wchar_t w : line) shown += Shown(w);
      mvwaddnwstr(stdscr, row++, 0, shown.c_str(), static_cast<int>(shown.size()));
    }
  }
  Invalidate();
  SetCursor(0);
  wnoutrefresh(stdscr);
  doupdate();
}

void ScreenPainter::DrawTooSmall(int columns, int rows) {
  DrawText({TooSmallNotice(columns, rows)});
}

void ScreenPainter::SetCursor(int mode) {
  if (mode == cursor_mode_) return;
  cursor_mode_ = mode;
  curs_set(mode);
}

bool ScreenPainter::Draw(const machine::ScreenView& screen, const HostOverlay& overlay) {
  int columns = getmaxx(stdscr);
  int rows = getmaxy(stdscr);
  ScreenFit fit = FitScreen(columns, rows);
  if (fit.kind == FitKind::kTooSmall) {
    if (!too_small_shown_ || columns != too_small_columns_ || rows != too_small_rows_) {
      too_small_shown_ = true;
      too_small_columns_ = columns;
      too_small_rows_ = rows;
      DrawTooSmall(columns, rows);
      return true;
    }
    return false;
  }
  too_small_shown_ = false;
  if (fit.kind != last_fit_.kind || fit.top != last_fit_.top || fit.left != last_fit_.left) {
    last_fit_ = fit;
    last_title_.clear();
    Invalidate();
  }
  // The cells the menu, a notice or a dialogue covered are painted again
  // once it has gone (or, for a dialogue, changed its size).
  const bool dialog_moved = overlay.dialog.width != last_dialog_.width ||
                            overlay.dialog.rows.size() != last_dialog_.rows.size();
  if ((last_menu_open_ && !overlay.menu_open) || (!last_notice_.empty() && overlay.notice.empty()) ||
      dialog_moved) {
    Invalidate();
  }
  last_notice_ = overlay.notice;
  bool changed = DrawCells(screen, fit);
  changed |= DrawBorder(screen, fit);
  DrawHiddenRowMarker(fit);
  changed |= DrawStatus(screen, overlay, fit);
  DrawTitle(screen, overlay, fit);
  if (overlay.menu_open) {
    // Painted over whatever the cells just drew; curses sends only the
    // difference, so an unchanged menu costs nothing on the line.
    DrawMenu(screen, overlay, fit);
    changed |= overlay.menu_selected != last_menu_selected_;
    last_menu_selected_ = overlay.menu_selected;
  }
  if (overlay.menu_open != last_menu_open_) changed = true;
  last_menu_open_ = overlay.menu_open;
  if (!overlay.dialog.rows.empty()) DrawDialog(overlay.dialog, fit);
  if (overlay.dialog != last_dialog_) {
    changed = true;
    last_dialog_ = overlay.dialog;
  }

  CursorLook look = LookOfCursor(screen.cursor_visible, screen.cursor_start, screen.cursor_end,
                                 screen.monochrome_adapter);
  bool on_screen = screen.cursor_row >= first_row_ &&
                   screen.cursor_row < first_row_ + fit.shown_rows && screen.cursor_column >= 0 &&
                   screen.cursor_column < last_columns_;
  int mode = 0;
  if (!overlay.menu_open && overlay.dialog.rows.empty() && on_screen && screen.cells != nullptr) {
    mode = look == CursorLook::kBlock ? 2 : look == CursorLook::kUnderline ? 1 : 0;
  }
  // In a 40-column mode the cursor sits in the left half of its wide cell.
  const int cell_width = std::max(kScreenColumns / std::max(last_columns_, 1), 1);
  int row = fit.top + screen.cursor_row - first_row_;
  int column = fit.left + screen.cursor_column * cell_width;
  // A hidden cursor that moves changes nothing on the terminal.
  if (mode != cursor_mode_ || (mode != 0 && (row != cursor_row_ || column != cursor_column_))) {
    changed = true;
  }
  if (!changed) return false;
  SetCursor(mode);
  cursor_row_ = row;
  cursor_column_ = column;
  if (mode != 0) wmove(stdscr, row, column);
  wnoutrefresh(stdscr);
  doupdate();
  return true;
}

}  // namespace frontend
