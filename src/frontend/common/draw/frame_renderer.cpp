/*
 * Paints a whole picture from a screen view and an overlay into the caller's buffer, back to
 * front: border, text cells, cursor, then the menu and the dialogue over them, and last the panel
 * below. Drawing comes down to two primitives, a clipped rectangle fill and an opaque glyph, which
 * get the buffer and its row length in a Target. Colours on the monitor come from the adapter's
 * palette, except for alert rows in a dialogue; those of the panel are fixed. Drawing changes
 * nothing in the renderer or in the machine's cells, so what an overlay covered comes back with
 * the next Draw.
 */
#include "frontend/common/draw/frame_renderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "frontend/common/cell_look.h"
#include "frontend/common/cp437_wide.h"
#include "frontend/common/fit_message.h"
#include "frontend/common/host_menu.h"
#include "frontend/common/status_facts.h"

namespace frontend {

namespace {

// The host's own drawings in the adapter's attributes, as the terminal has them.
constexpr uint8_t kMenuAttribute = 0x1F;      // bright white on blue
// The menu splits its attributes itself, low four bits the text and high four the background, so
// bit 7 would mean a bright background here and not blinking. 0x70 gives colour 0 on colour 7.
constexpr uint8_t kSelectedAttribute = 0x70;  // the chosen item reversed
// Counts the two frame columns, which leaves 40 for the text of a row.
constexpr int kMenuColumns = 42;

// The front panel's own colours.
constexpr uint32_t kPanelFace = 0xFF2A2A2A;
constexpr uint32_t kPanelText = 0xFFC8C8C8;
constexpr uint32_t kLcdGlass = 0xFF8FA34A;  // a reflective LCD, yellow green
constexpr uint32_t kLcdInk = 0xFF1E2A10;
constexpr uint32_t kLcdOff = 0xFF404A30;  // no front panel: a dark window
constexpr uint32_t kButtonFace = 0xFF9A9A9A;
constexpr uint32_t kButtonHeld = 0xFF505050;
constexpr uint32_t kButtonLabel = 0xFF000000;
constexpr uint32_t kButtonHeldLabel = 0xFFFFFFFF;
constexpr uint32_t kNoticeFace = 0xFFAA0000;
constexpr uint32_t kNoticeText = 0xFFFFFFFF;

// Its bytes go to the glyphs as they are, so it has to stay within ASCII. Its 19 characters are
// kept free at the right end of the panel's line.
constexpr std::string_view kHostKeyHint = "Menu key: host menu";

}  // namespace

// Gives one byte for each wchar_t, which the callers count on when they pad and centre by length.
// Printable ASCII passes straight through; anything else is looked up by trying the codes from 1
// up, and the first that maps to it wins. What has no code becomes '?'.
std::string WideToCp437(std::wstring_view text) {
  std::string out;
  for (wchar_t w : text) {
    char shown = '?';
    if (w >= 0x20 && w < 0x7F) {
      shown = static_cast<char>(w);
    } else {
      for (int c = 1; c < 256; ++c) {
        if (Cp437ToWide(static_cast<uint8_t>(c)) == w) {
          shown = static_cast<char>(c);
          break;
        }
      }
    }
    out += shown;
  }
  return out;
}

// The font must have the cell size the look describes: the layout comes from the look alone, while
// the drawing steps through it by the font's width and height.
FrameRenderer::FrameRenderer(const AdapterLook& look, CellFont font)
    : look_(look), font_(std::move(font)), layout_(LayoutFor(look)) {}

// Both factors are widened first, so the product is formed in size_t and not in int.
size_t FrameRenderer::PixelCount() const {
  return static_cast<size_t>(layout_.width) * static_cast<size_t>(layout_.height);
}

// Cuts the rectangle to the picture, so a part that hangs over an edge is dropped and the rest
// painted: x = -10 with w = 30 paints columns 0 to 19. The number of rows is worked out from the
// span's length, which must therefore be exactly the picture's.
void FrameRenderer::Fill(Target t, const Rect& r, uint32_t colour) const {
  const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.w, t.stride);
  const int rows = static_cast<int>(t.pixels.size()) / t.stride;
  const int y0 = std::max(r.y, 0), y1 = std::min(r.y + r.h, rows);
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = t.pixels.data() + static_cast<ptrdiff_t>(y) * t.stride;
    std::fill(row + x0, row + x1, colour);
  }
}

// Paints background dots as well as lit ones, so a glyph replaces whatever was under it. Unlike
// Fill it does not clip: a glyph that would cross an edge of the picture is left out whole.
void FrameRenderer::DrawGlyph(Target t, int x, int y, uint8_t character, uint32_t fg, uint32_t bg,
                              int dot_w, int row_h) const {
  const int dots = font_.width();
  const int w = dots * dot_w;
  const int rows = static_cast<int>(t.pixels.size()) / t.stride;
  if (x < 0 || y < 0 || x + w > t.stride || y + font_.height() * row_h > rows) return;
  for (int r = 0; r < font_.height(); ++r) {
    const uint16_t bits = font_.Row(character, r);
    uint32_t* line = t.pixels.data() + static_cast<ptrdiff_t>(y + r * row_h) * t.stride + x;
    uint32_t* p = line;
    // The highest of the font's `dots` bits is the leftmost dot: bit 7 in an 8-dot font, bit 8 in
    // a 9-dot one.
    for (int d = dots - 1; d >= 0; --d) {
      const uint32_t colour = (bits >> d) & 1 ? fg : bg;
      for (int k = 0; k < dot_w; ++k) *p++ = colour;
    }
    // The repeated scan lines are the same.
    for (int k = 1; k < row_h; ++k) {
      // Copies only the glyph's own w pixels, so the neighbours on the repeated lines keep theirs.
      std::memcpy(line + static_cast<ptrdiff_t>(k) * t.stride, line, static_cast<size_t>(w) * sizeof(uint32_t));
    }
  }
}

// Takes bytes that are already glyph codes, so wide text has to go through WideToCp437 first. Dots
// are one pixel wide here whatever the screen's mode.
void FrameRenderer::DrawText(Target t, int x, int y, std::string_view cp437, uint32_t fg,
                             uint32_t bg) const {
  for (char c : cp437) {
    DrawGlyph(t, x, y, static_cast<uint8_t>(c), fg, bg, 1, look_.line_repeat);
    x += font_.width();
  }
}

void FrameRenderer::Draw(const machine::ScreenView& screen, const WindowOverlay& overlay,
                         BlinkPhase blink, std::span<uint32_t> pixels) const {
  // A buffer that is too small is left untouched. A larger one is cut to the picture's size, since
  // Fill and DrawGlyph take the number of rows from the span's length; the pixels past it are not
  // written.
  if (pixels.size() < PixelCount()) return;
  Target t{pixels.first(PixelCount()), layout_.width};
  // The monochrome adapter has no colour select register: its overscan is dark.
  Fill(t, layout_.monitor, look_.border ? Colour(screen.border & screen.colour_lines) : Colour(0));
  // The border colour was laid over the whole monitor, display included, so the text area has to
  // come after it, and the menu and dialogue after the text.
  DrawScreen(t, screen, blink);
  if (overlay.menu_open) DrawMenu(t, overlay);
  if (!overlay.dialog.rows.empty()) DrawDialog(t, overlay.dialog);
  DrawPanel(t, screen, overlay);
}

// Clears the display area first, so whatever the cells do not cover is in colour 0. Without cells,
// or with no columns or rows, that blank area is the result and no cursor is drawn either.
void FrameRenderer::DrawScreen(Target t, const machine::ScreenView& screen, BlinkPhase blink) const {
  const Rect& area = layout_.display;
  Fill(t, area, Colour(0));
  if (screen.cells == nullptr || screen.columns <= 0 || screen.rows <= 0) return;
  // Forty columns fill the same width with dots twice as wide.
  const int dot_w = std::max(1, area.w / (screen.columns * font_.width()));
  // With 8-dot cells on a 640-pixel display, 80 columns give dots 1 pixel wide and cells of 8, and
  // 40 columns give dots of 2 and cells of 16.
  const int cell_w = font_.width() * dot_w;
  const int cell_h = font_.height() * look_.line_repeat;
  // Columns and rows beyond the display area are left out, or they would run over the border and
  // the panel.
  const int columns = std::min(screen.columns, area.w / cell_w);
  const int rows = std::min(screen.rows, area.h / cell_h);
  // The last font row but one: row 12 of a 14-row cell.
  const int underline_row = font_.height() - 2;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // Two bytes a cell, character then attribute. The step from row to row is the screen's own
      // column count, not the clipped one.
      const uint8_t* cell = screen.cells + 2 * (r * screen.columns + c);
      const CellLook cl = LookOfAttribute(
          ThroughColourLines(cell[1], screen.colour_lines, screen.blink), look_.monochrome, screen.blink);
      const uint32_t bg = Colour(cl.background);
      // A blinking character is gone in the second half of each blink.
      const uint32_t fg = cl.blink && !blink.characters_on ? bg : Colour(cl.foreground);
      const int x = area.x + c * cell_w;
      const int y = area.y + r * cell_h;
      DrawGlyph(t, x, y, cell[0], fg, bg, dot_w, look_.line_repeat);
      // Must follow the glyph, which paints its background over this row too. As it uses fg, the
      // underline of a blinking character goes out together with it.
      if (cl.underline) Fill(t, {x, y + underline_row * look_.line_repeat, cell_w, look_.line_repeat}, fg);
    }
  }
  // Drawn after all the cells, so that none paints over it. It has its own blink phase, apart from
  // that of the characters.
  if (blink.cursor_on) DrawCursor(t, screen, cell_w, cell_h);
}

void FrameRenderer::DrawCursor(Target t, const machine::ScreenView& screen, int cell_w, int cell_h) const {
  // Bit 5 of the start register switches the cursor off on the CRTC.
  if (!screen.cursor_visible || (screen.cursor_start & 0x20) != 0) return;
  if (screen.cursor_row < 0 || screen.cursor_row >= screen.rows || screen.cursor_column < 0 ||
      screen.cursor_column >= screen.columns || screen.cells == nullptr)
    return;
  const int last_line = font_.height() - 1;
  const int start = screen.cursor_start & 0x1F;
  // Only the end is pulled back into the cell. A start past the cell must return below before the
  // two are compared: with 9 and 12 in an 8-line cell the end becomes 7, and the split case would
  // light the whole cell.
  const int end = std::min(screen.cursor_end & 0x1F, last_line);
  if (start > last_line) return;
  const Rect& area = layout_.display;
  const int x = area.x + screen.cursor_column * cell_w;
  const int y = area.y + screen.cursor_row * cell_h;
  // The position may be valid for the screen yet lie past the cells that fit. Fill clips to the
  // picture only, so the cursor would land on the border or the panel.
  if (x + cell_w > area.x + area.w || y + cell_h > area.y + area.h) return;
  const uint8_t attribute = screen.cells[2 * (screen.cursor_row * screen.columns + screen.cursor_column) + 1];
  // Always the foreground, even while a blinking character in the cell is in its off half.
  const uint32_t colour = Colour(
      LookOfAttribute(ThroughColourLines(attribute, screen.colour_lines, screen.blink), look_.monochrome,
                      screen.blink)
          .foreground);
  // Both ends are included and count font rows: 6 to 7 with line_repeat 2 fills four picture
  // lines, starting 12 below the cell's top.
  auto lines = [&](int from, int to) {
    if (from > to) return;
    Fill(t, {x, y + from * look_.line_repeat, cell_w, (to - from + 1) * look_.line_repeat}, colour);
  };
  if (start <= end) {
    lines(start, end);
  } else {
    // A start below the end: the CRTC lights the lines from the start to the
    // cell's bottom and from its top to the end.
    lines(0, end);
    lines(start, last_line);
  }
}

void FrameRenderer::DrawMenu(Target t, const WindowOverlay& overlay) const {
  std::vector<std::wstring> labels = overlay.menu_labels;
  if (labels.empty()) {
    const auto items = HostMenu::Items(overlay.menu_hunt);
    for (size_t i = 0; i < items.size(); ++i) labels.push_back(MenuRowText(items[i], i));
  }
  const int cell_w = font_.width();
  const int cell_h = font_.height() * look_.line_repeat;
  // Three rows stand above the labels (edge, title, blank) and three below (blank, key hint,
  // edge).
  const int box_rows = static_cast<int>(labels.size()) + 6;
  const Rect& area = layout_.display;
  // Counted in 80-column cells even when the screen shows 40, so the box keeps its size. (80 - 42)
  // / 2 puts its left edge at column 19.
  const int x0 = area.x + (80 - kMenuColumns) / 2 * cell_w;
  const int y0 = area.y + (25 - box_rows) / 2 * cell_h;
  const uint32_t fg = Colour(kMenuAttribute & 15), bg = Colour(kMenuAttribute >> 4);
  auto row_text = [&](int row, const std::string& text, uint8_t attribute) {
    std::string line = text;
    // Pads a short text and cuts a long one to 40 characters, so that the row hides the screen
    // behind it and never runs through the frame. The attribute colours this inside only; the
    // frame keeps the menu's colours.
    line.resize(static_cast<size_t>(kMenuColumns - 2), ' ');
    const uint32_t f = Colour(attribute & 15), b = Colour(attribute >> 4);
    DrawGlyph(t, x0, y0 + row * cell_h, 0xBA, fg, bg, 1, look_.line_repeat);
    for (size_t i = 0; i < line.size(); ++i) {
      DrawGlyph(t, x0 + static_cast<int>(i + 1) * cell_w, y0 + row * cell_h, static_cast<uint8_t>(line[i]), f, b, 1,
                look_.line_repeat);
    }
    DrawGlyph(t, x0 + (kMenuColumns - 1) * cell_w, y0 + row * cell_h, 0xBA, fg, bg, 1, look_.line_repeat);
  };
  auto edge = [&](int row, uint8_t left, uint8_t right) {
    std::string line(1, static_cast<char>(left));
    line.append(static_cast<size_t>(kMenuColumns - 2), static_cast<char>(0xCD));
    line += static_cast<char>(right);
    for (size_t i = 0; i < line.size(); ++i)
      DrawGlyph(t, x0 + static_cast<int>(i) * cell_w, y0 + row * cell_h, static_cast<uint8_t>(line[i]), fg, bg, 1,
                look_.line_repeat);
  };
  edge(0, 0xC9, 0xBB);
  row_text(1, " Host menu", kMenuAttribute);
  row_text(2, "", kMenuAttribute);
  for (size_t i = 0; i < labels.size(); ++i) {
    std::string text = "  " + WideToCp437(labels[i]);
    // menu_selected counts from the first label, three rows down the box; a value outside the
    // labels highlights none.
    row_text(3 + static_cast<int>(i), text,
             static_cast<int>(i) == overlay.menu_selected ? kSelectedAttribute : kMenuAttribute);
  }
  row_text(3 + static_cast<int>(labels.size()), "", kMenuAttribute);
  // 0x18 and 0x19 are the arrows up and down in code page 437, written as glyph codes directly.
  row_text(4 + static_cast<int>(labels.size()), " \x18\x19 Enter, digit or letter; Esc: back", kMenuAttribute);
  edge(5 + static_cast<int>(labels.size()), 0xC8, 0xBC);
}

void FrameRenderer::DrawDialog(Target t, const DialogView& dialog) const {
  // Over the picture in the menu's colours and frame, centred on the 80 x 25
  // cells of the screen whatever its mode.
  const int cell_w = font_.width();
  const int cell_h = font_.height() * look_.line_repeat;
  // dialog.width is the inside of the box; the frame adds a column at each side and a row above
  // and below.
  const int columns = dialog.width + 2;
  const int rows = static_cast<int>(dialog.rows.size()) + 2;
  const Rect& area = layout_.display;
  const int x0 = area.x + (80 - columns) / 2 * cell_w;
  // A box taller than 25 rows starts at the top of the display instead of above it.
  const int y0 = area.y + std::max((25 - rows) / 2, 0) * cell_h;
  const uint32_t fg = Colour(kMenuAttribute & 15), bg = Colour(kMenuAttribute >> 4);
  auto put = [&](int column, int row, std::string_view text, uint32_t f, uint32_t b) {
    DrawText(t, x0 + column * cell_w, y0 + row * cell_h, text, f, b);
  };
  std::string rule(static_cast<size_t>(dialog.width), static_cast<char>(0xCD));
  const std::string title = " " + WideToCp437(dialog.title) + " ";
  // The title sits in the middle of the top rule: 16 characters with their blanks in a rule of 38
  // start at offset 11. One that is as long as the rule or longer is not shown, and the rule stays
  // plain.
  if (title.size() < rule.size()) rule.replace((rule.size() - title.size()) / 2, title.size(), title);
  put(0, 0, "\xC9" + rule + "\xBB", fg, bg);
  for (size_t i = 0; i < dialog.rows.size(); ++i) {
    const DialogRow& row = dialog.rows[i];
    const int y = 1 + static_cast<int>(i);
    uint32_t f = fg, b = bg;
    if (row.look == DialogRow::Look::kSelected) {
      f = Colour(kSelectedAttribute & 15);
      b = Colour(kSelectedAttribute >> 4);
    } else if (row.look == DialogRow::Look::kAlert) {
      f = kNoticeText;
      b = kNoticeFace;
    }
    put(0, y, "\xBA", fg, bg);
    // Drawn at the length it has, without the menu's padding: a row must bring dialog.width
    // characters, or the screen shows through before the right frame.
    put(1, y, WideToCp437(row.text), f, b);
    put(columns - 1, y, "\xBA", fg, bg);
  }
  put(0, rows - 1, "\xC8" + std::string(static_cast<size_t>(dialog.width), static_cast<char>(0xCD)) + "\xBC", fg,
      bg);
}

void FrameRenderer::DrawPanel(Target t, const machine::ScreenView& screen, const WindowOverlay& overlay) const {
  Fill(t, layout_.panel, kPanelFace);
  const int glyph_h = font_.height() * look_.line_repeat;
  // An empty LCD text is the sign that the machine has no front panel; the glass is then dark and
  // the three buttons are not drawn.
  const bool has_panel = !screen.lcd.empty();
  Fill(t, layout_.lcd, has_panel ? kLcdGlass : kLcdOff);
  if (has_panel) {
    std::string lcd = screen.lcd.substr(0, 16);
    // Centres the room for 16 characters, not the text itself, so a shorter text starts at the
    // same place.
    int x = layout_.lcd.x + (layout_.lcd.w - 16 * font_.width()) / 2;
    for (char c : lcd) {
      DrawGlyph(t, x, layout_.lcd.y + (layout_.lcd.h - glyph_h) / 2, static_cast<uint8_t>(c), kLcdInk, kLcdGlass,
                1, look_.line_repeat);
      x += font_.width();
    }
  }
  // The label's background must be the face colour just filled, because glyphs paint their
  // background too.
  auto control = [&](const Rect& r, std::string_view label, bool held) {
    Fill(t, r, held ? kButtonHeld : kButtonFace);
    const int w = static_cast<int>(label.size()) * font_.width();
    DrawText(t, r.x + (r.w - w) / 2, r.y + (r.h - glyph_h) / 2, label, held ? kButtonHeldLabel : kButtonLabel,
             held ? kButtonHeld : kButtonFace);
  };
  if (has_panel) {
    for (size_t i = 0; i < layout_.buttons.size(); ++i) {
      // Relies on kButton1 to kButton3 following one another in PanelControl, in the order of the
      // layout's buttons.
      const auto which = static_cast<PanelControl>(static_cast<int>(PanelControl::kButton1) + static_cast<int>(i));
      control(layout_.buttons[i], std::string(1, static_cast<char>('1' + i)), overlay.held == which);
    }
  }
  // Stands outside the test above: the speed switch is there with or without a front panel.
  control(layout_.speed_switch, "Speed", overlay.held == PanelControl::kSpeedSwitch);

  // The same margin is kept at both sides: on the colour adapter (720 - 2 * 40) / 8 = 80
  // characters.
  const int text_chars = (layout_.width - 2 * layout_.text_x) / font_.width();
  if (!overlay.notice.empty()) {
    const size_t room = static_cast<size_t>(std::max(text_chars, 0));
    std::string notice = WideToCp437(FitMessage(overlay.notice, room));
    notice.resize(room, ' ');
    // The band runs the full width of the picture, margins included, while the text keeps to its
    // columns. A notice takes the place of both the facts and the key hint.
    Fill(t, {0, layout_.text_y, layout_.width, glyph_h}, kNoticeFace);
    DrawText(t, layout_.text_x, layout_.text_y, notice, kNoticeText, kNoticeFace);
    return;
  }
  std::vector<std::wstring> shown;
  for (std::wstring& fact : StatusFacts(screen, overlay.turbo)) {
    if (!fact.starts_with(L"LCD")) shown.push_back(std::move(fact));  // the LCD is drawn as itself
  }
  // With 80 characters the hint starts at 61 and the facts get 59, which leaves at least two
  // blanks between them. On a line too short for the hint this is 0, and no facts are shown.
  const size_t hint_at = static_cast<size_t>(std::max(text_chars - static_cast<int>(kHostKeyHint.size()), 0));
  std::string facts = WideToCp437(JoinFacts(shown, hint_at >= 2 ? hint_at - 2 : 0));
  // Pads the facts up to the hint's column, so that the hint stays at the right end however short
  // they are.
  facts.resize(hint_at, ' ');
  facts += kHostKeyHint;
  DrawText(t, layout_.text_x, layout_.text_y, facts, kPanelText, kPanelFace);
}

}  // namespace frontend
