/*
 * Draws into plain buffers and checks single pixels, using small fonts defined here so that the
 * expected value of a dot is known. A Picture holds a renderer together with the cells, view and
 * overlay it draws from; a test changes those, calls Draw, and reads back with At or Dot, and a
 * change shows only after another Draw. The panel's text is checked with a second font that
 * carries the character codes in its dots, from which PanelLine rebuilds the string. The last test
 * needs no drawing: it checks where controls are found and how the picture is placed in a window.
 */
#include "frontend/common/draw/frame_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace frontend {
namespace {

// Expected pixels carry 0xFF in the top byte, as the renderer makes every pixel opaque.
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kBlue = 0xFF0000AA;
constexpr uint32_t kRed = 0xFFAA0000;
constexpr uint32_t kGrey = 0xFFAAAAAA;
constexpr uint32_t kBrightBlue = 0xFF5555FF;
constexpr uint32_t kYellow = 0xFFFFFF55;
// What the monochrome adapter shows for attribute 0x07, and for the underlined 0x01 as well.
constexpr uint32_t kMonoNormal = 0xFF22AA22;

constexpr uint8_t kDiagonal = 'A';   // dot r lit on row r
constexpr uint8_t kDash = '-';       // row 3 full
constexpr uint8_t kLine = 0xC4;      // row 3 full: a line-drawing character

// A font the test draws itself, so what each dot must be is known.
CellFont TestFont(int height) {
  // Only three characters get dots. The tests count on the others, the blank and the frame
  // characters among them, showing nothing but background.
  CellFont font(8, height);
  // Row 0 lights the leftmost dot and row 7 the rightmost, so a mirrored or shifted glyph is
  // noticed. In the 14-row font the rows from 8 on stay empty.
  for (int r = 0; r < height && r < 8; ++r) font.SetRow(kDiagonal, r, static_cast<uint16_t>(0x80 >> r));
  font.SetRow(kDash, 3, 0xFF);
  font.SetRow(kLine, 3, 0xFF);
  return font;
}

// One screen of 25 rows with all that Draw needs. The view points into `cells`, so the vector must
// not be resized, nor a Picture copied, or the pointer would no longer be to its own cells.
struct Picture {
  explicit Picture(machine::DisplayAdapter adapter, int columns = 80)
      : look(LookOfAdapter(adapter, 60.0)),
        renderer(look, look.cell_width == 9 ? TestFont(look.cell_height).WithNinthColumn()
                                            : TestFont(look.cell_height)),
        cells(static_cast<size_t>(2 * 25 * columns), 0),
        pixels(renderer.PixelCount(), 0x12345678) {
    // Starts with blanks in grey on black. The pixels start at a value whose top byte is not 0xFF,
    // so one that Draw missed equals none of the expected colours.
    for (size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = ' ';
      cells[i + 1] = 0x07;
    }
    view.columns = columns;
    view.mode = columns == 40 ? 1 : 3;
    view.cells = cells.data();
    view.monochrome_adapter = look.monochrome;
  }
  // Writes the cell's two bytes as the renderer reads them, character then attribute; the picture
  // is unchanged until Draw.
  void Put(int row, int column, uint8_t character, uint8_t attribute) {
    cells[static_cast<size_t>(2 * (row * view.columns + column))] = character;
    cells[static_cast<size_t>(2 * (row * view.columns + column) + 1)] = attribute;
  }
  void Draw(BlinkPhase blink = {}) { renderer.Draw(view, overlay, blink, pixels); }
  uint32_t At(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(renderer.layout().width) + static_cast<size_t>(x)];
  }
  // A dot of a character cell: column, row of the text; dot and font row in the cell.
  uint32_t Dot(int row, int column, int dot, int font_row) const {
    // Works out the position from the layout and the look, apart from the renderer's own sums. It
    // returns the first pixel of a dot on the first of its repeated lines; tests of the other
    // pixels use At.
    const FrameLayout& l = renderer.layout();
    const int dot_w = l.display.w / (view.columns * renderer.look().cell_width);
    const int x = l.display.x + column * renderer.look().cell_width * dot_w + dot * dot_w;
    const int y = l.display.y + (row * look.cell_height + font_row) * look.line_repeat;
    return At(x, y);
  }

  // Members are initialised in this order, and the constructor relies on it: the renderer and the
  // cell height need `look`, and the size of `pixels` needs the renderer.
  AdapterLook look;
  FrameRenderer renderer;
  std::vector<uint8_t> cells;
  machine::ScreenView view;
  WindowOverlay overlay;
  std::vector<uint32_t> pixels;
};

TEST(FrameRendererTest, ColourCellsAreTheirDotsInForegroundAndBackgroundWithEveryLineDrawnTwice) {
  Picture p(machine::DisplayAdapter::kColour);
  const FrameLayout& l = p.renderer.layout();
  EXPECT_EQ(l.display, (Rect{40, 16, 640, 400}));
  p.Put(0, 0, kDiagonal, 0x1E);  // yellow on blue
  p.Put(2, 5, ' ', 0x47);        // grey on red: all background
  // The last cell of the screen, to show that 80 columns and 25 rows fill the display area
  // exactly.
  p.Put(24, 79, kDiagonal, 0x70);
  p.Draw();
  for (int r = 0; r < 8; ++r) {
    for (int d = 0; d < 8; ++d) {
      const uint32_t want = d == r ? kYellow : kBlue;
      const int x = l.display.x + d;
      EXPECT_EQ(p.At(x, l.display.y + 2 * r), want) << "row " << r << " dot " << d;
      EXPECT_EQ(p.At(x, l.display.y + 2 * r + 1), want) << "second line of row " << r;
    }
  }
  EXPECT_EQ(p.Dot(2, 5, 0, 0), kRed);
  EXPECT_EQ(p.Dot(2, 5, 7, 7), kRed);
  // The last cell ends at the display area's corner: black on grey.
  const int right = l.display.x + l.display.w, bottom = l.display.y + l.display.h;
  EXPECT_EQ(p.At(right - 1, bottom - 1), kBlack);   // row 7, dot 7
  // A cell is 8 rows of 2 lines, so 16 lines above the bottom edge is the first line of its row 0.
  EXPECT_EQ(p.At(right - 1, bottom - 16), kGrey);   // row 0, dot 7
  EXPECT_EQ(p.At(right - 8, bottom - 16), kBlack);  // row 0, dot 0
}

TEST(FrameRendererTest, TheBorderColourFillsTheOverscanOfTheColourCardButNotTheMonochromeOne) {
  Picture colour(machine::DisplayAdapter::kColour);
  colour.view.border = 1;
  colour.Draw();
  const FrameLayout& l = colour.renderer.layout();
  // The picture's corner, the pixel just left of the text, the monitor's last pixel, and one just
  // below the text: the border on all sides.
  for (auto [x, y] : {std::pair{0, 0}, {l.display.x - 1, l.display.y}, {l.width - 1, l.monitor.h - 1},
                      {l.display.x + 100, l.display.y + l.display.h}}) {
    EXPECT_EQ(colour.At(x, y), kBlue) << x << "," << y;
  }
  EXPECT_EQ(colour.At(l.display.x, l.display.y), kBlack);  // the text area is the text's
  EXPECT_NE(colour.At(0, l.monitor.h), kBlue);              // the panel is not the monitor

  Picture mono(machine::DisplayAdapter::kMonochrome);
  mono.view.border = 1;
  mono.Draw();
  // The same border value must have no effect on this adapter.
  EXPECT_EQ(mono.At(0, 0), kBlack);
}

TEST(FrameRendererTest, TheCursorLightsTheLinesFromItsStartToItsEndInTheCellsForeground) {
  struct Case {
    uint8_t start, end;
    bool blink_on;
    std::vector<int> lit;  // font rows
  };
  // Font rows in an 8-row cell. They cover both halves of the blink, the off bit, the split
  // cursor, and values beyond the cell at either end.
  const std::vector<Case> cases = {
      {6, 7, true, {6, 7}},              // the colour BIOS's underline
      {0, 7, true, {0, 1, 2, 3, 4, 5, 6, 7}},
      {6, 7, false, {}},                 // the off half of its blink
      {0x26, 7, true, {}},               // bit 5: no cursor
      {6, 1, true, {0, 1, 6, 7}},        // start below the end: split
      {5, 12, true, {5, 6, 7}},          // an end past the cell stops at its bottom
      {9, 12, true, {}},                 // a start past the cell shows nothing
  };
  for (const Case& c : cases) {
    Picture p(machine::DisplayAdapter::kColour);
    // A blank in the cell: any yellow found there can only be the cursor, and it shows that the
    // cursor takes the cell's foreground.
    p.Put(3, 10, ' ', 0x1E);
    p.view.cursor_visible = true;
    p.view.cursor_row = 3;
    p.view.cursor_column = 10;
    p.view.cursor_start = c.start;
    p.view.cursor_end = c.end;
    // The first flag is for the characters, the second for the cursor, so only the cursor's phase
    // varies here.
    p.Draw({true, c.blink_on});
    for (int r = 0; r < 8; ++r) {
      const bool lit = std::find(c.lit.begin(), c.lit.end(), r) != c.lit.end();
      // The first and last dots, since the cursor has to span the cell's whole width.
      for (int d : {0, 7}) {
        EXPECT_EQ(p.Dot(3, 10, d, r), lit ? kYellow : kBlue)
            << "start " << int(c.start) << " end " << int(c.end) << " row " << r << " dot " << d;
      }
    }
    EXPECT_EQ(p.Dot(3, 11, 0, 7), kBlack);  // the next cell is untouched
  }
}

TEST(FrameRendererTest, FortyColumnsFillTheWidthWithDotsTwiceAsWide) {
  Picture p(machine::DisplayAdapter::kColour, 40);
  const FrameLayout& l = p.renderer.layout();
  p.Put(0, 1, kDiagonal, 0x1E);
  p.Put(0, 39, kDash, 0x1E);
  p.Draw();
  // Eight dots of two pixels each make a cell 16 pixels wide.
  const int x = l.display.x + 16;  // the second cell: 16 pixels on
  EXPECT_EQ(p.At(x - 1, l.display.y), kBlack);
  EXPECT_EQ(p.At(x, l.display.y), kYellow);
  // The second pixel of dot 0; dot 1 begins at x + 2 and is background on this row.
  EXPECT_EQ(p.At(x + 1, l.display.y), kYellow);
  EXPECT_EQ(p.At(x + 2, l.display.y), kBlue);
  EXPECT_EQ(p.At(x + 2, l.display.y + 2), kYellow);  // row 1, dot 1
  EXPECT_EQ(p.At(x + 3, l.display.y + 3), kYellow);
  EXPECT_EQ(p.At(x + 4, l.display.y + 3), kBlue);
  // The fortieth cell reaches the right edge of the display area.
  EXPECT_EQ(p.At(l.display.x + l.display.w - 1, l.display.y + 6), kYellow);
  EXPECT_EQ(p.At(l.display.x + l.display.w - 16, l.display.y + 6), kYellow);
  // One pixel to the left belongs to the blank in column 38, so the last cell is exactly 16 wide.
  EXPECT_EQ(p.At(l.display.x + l.display.w - 17, l.display.y + 6), kBlack);
}

TEST(FrameRendererTest, BlinkingCharactersVanishInTheOffHalfUnlessBitSevenMeansABrightBackground) {
  Picture p(machine::DisplayAdapter::kColour);
  // 0x9E is bit 7, background 1 and foreground 14.
  p.Put(0, 0, kDiagonal, 0x9E);  // blinking yellow on blue
  p.Draw({true, true});
  EXPECT_EQ(p.Dot(0, 0, 0, 0), kYellow);
  p.Draw({false, true});
  EXPECT_EQ(p.Dot(0, 0, 0, 0), kBlue);
  // A dot that was background before: the cell keeps its blue while the character is gone.
  EXPECT_EQ(p.Dot(0, 0, 1, 0), kBlue);
  // Now bit 7 belongs to the background, which becomes colour 9, and the character stays although
  // the phase is still the off half.
  p.view.blink = false;
  p.Draw({false, true});
  EXPECT_EQ(p.Dot(0, 0, 0, 0), kYellow);
  EXPECT_EQ(p.Dot(0, 0, 1, 0), kBrightBlue);
}

TEST(FrameRendererTest, TheMonochromeCellHasANinthDotThatJoinsOnlyTheLineDrawingCharacters) {
  Picture p(machine::DisplayAdapter::kMonochrome);
  const FrameLayout& l = p.renderer.layout();
  // 80 cells of 9 dots and 25 of 14 rows, with each line drawn once.
  EXPECT_EQ(l.display, (Rect{40, 16, 720, 350}));
  // Both characters have the same dots in the test font, so a difference in the ninth dot can only
  // come from the character's code.
  p.Put(5, 0, kLine, 0x07);
  p.Put(5, 1, kDash, 0x07);
  p.Put(6, 0, kLine, 0x01);  // underlined
  p.Draw();
  for (int d = 0; d < 9; ++d) EXPECT_EQ(p.Dot(5, 0, d, 3), kMonoNormal) << "dot " << d;
  for (int d = 0; d < 8; ++d) EXPECT_EQ(p.Dot(5, 1, d, 3), kMonoNormal) << "dot " << d;
  // The dash ends at its eighth dot, so neighbouring ones do not join up.
  EXPECT_EQ(p.Dot(5, 1, 8, 3), kBlack);
  EXPECT_EQ(p.Dot(5, 0, 0, 4), kBlack);
  // The underline is the cell's thirteenth line, all nine dots.
  for (int d = 0; d < 9; ++d) EXPECT_EQ(p.Dot(6, 0, d, 12), kMonoNormal) << "dot " << d;
  // The row under the underline is the cell's last and stays dark.
  EXPECT_EQ(p.Dot(6, 0, 0, 13), kBlack);
}

TEST(FrameRendererTest, ThePanelShowsTheLcdAndAHeldButtonPressedIn) {
  Picture p(machine::DisplayAdapter::kColour);
  const FrameLayout& l = p.renderer.layout();
  // Sixteen blanks are enough: the panel counts as present when the text is not empty, whatever it
  // says.
  p.view.lcd = std::string(16, ' ');
  p.Draw();
  const uint32_t glass = p.At(l.lcd.x, l.lcd.y);
  const uint32_t face = p.At(l.buttons[1].x, l.buttons[1].y);
  EXPECT_NE(glass, p.At(0, l.panel.y));
  p.overlay.held = PanelControl::kButton2;
  p.Draw();
  // The corner of a button is clear of its label, so the change seen is that of the face; the
  // button beside it must keep its own.
  EXPECT_NE(p.At(l.buttons[1].x, l.buttons[1].y), face);
  EXPECT_EQ(p.At(l.buttons[0].x, l.buttons[0].y), face);
  // Without a front panel there is no LCD to show nor buttons to press.
  p.view.lcd.clear();
  p.Draw();
  EXPECT_NE(p.At(l.lcd.x, l.lcd.y), glass);
  // Where the button was, only the panel's face is left.
  EXPECT_EQ(p.At(l.buttons[0].x, l.buttons[0].y), p.At(0, l.panel.y));
}

// A font whose top row is each character's own code, so that text drawn
// with it can be read back from the picture.
CellFont CodeFont(int height) {
  CellFont font(8, height);
  // The code's highest bit is the leftmost dot: 'A', 0x41, lights dots 1 and 7.
  for (int c = 0; c < 256; ++c) font.SetRow(static_cast<uint8_t>(c), 0, static_cast<uint16_t>(c));
  return font;
}

// The panel's line of text, read back from the top row of its glyphs.
std::string PanelLine(const FrameRenderer& r, const std::vector<uint32_t>& pixels, uint32_t ink) {
  // Reads just the line at text_y, the top row of the glyphs, in steps of 8 pixels, so it works
  // only with an 8-dot font such as CodeFont.
  const FrameLayout& l = r.layout();
  std::string text;
  for (int x = l.text_x; x + 8 <= l.width - l.text_x; x += 8) {
    int code = 0;
    for (int d = 0; d < 8; ++d) {
      const uint32_t p = pixels[static_cast<size_t>(l.text_y) * static_cast<size_t>(l.width) +
                                static_cast<size_t>(x + d)];
      // A pixel in any other colour counts as 0, so text drawn in a colour other than `ink` does
      // not read back: the comparison checks the colour too.
      code = code << 1 | (p == ink ? 1 : 0);
    }
    text += static_cast<char>(code);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(FrameRendererTest, ThePanelLineShowsLongWorkBeforeTheSwitchesAndANoticeWithItsPathShortened) {
  const AdapterLook look = LookOfAdapter(machine::DisplayAdapter::kColour, 60.0);
  const FrameRenderer renderer(look, CodeFont(look.cell_height));
  std::vector<uint32_t> pixels(renderer.PixelCount());
  std::vector<uint8_t> cells(2 * 80 * 25, 0);
  machine::ScreenView view;
  view.cells = cells.data();
  // Sixteen characters, as the LCD is wide. The line must still begin with the speed, for the
  // LCD's text is not repeated among the facts.
  view.lcd = "DISK TEST       ";
  WindowOverlay overlay;
  constexpr uint32_t kText = 0xFFC8C8C8;
  renderer.Draw(view, overlay, {}, pixels);
  std::string line = PanelLine(renderer, pixels, kText);
  EXPECT_TRUE(line.starts_with("Speed: standard  Keyclick: off ")) << line;
  EXPECT_TRUE(line.ends_with(" Menu key: host menu")) << line;

  // Cylinder 100 of 614 is 16.3 per cent, shown as 16%, and 14 seconds appear as 0:14. Turbo goes
  // on as well, yet the work must come first in the line.
  view.work = {.kind = machine::MachineWork::Kind::kDisk, .drive = 0x80, .cylinder = 100, .head = 2,
               .cylinders = 614, .elapsed = 14 * machine::kSecond};
  overlay.turbo = true;
  renderer.Draw(view, overlay, {}, pixels);
  line = PanelLine(renderer, pixels, kText);
  EXPECT_TRUE(line.starts_with("Disk C: track 100 head 2  16%  0:14  ")) << line;
  EXPECT_TRUE(line.ends_with(" Menu key: host menu")) << line;

  // The work is still set, so this also shows that a notice takes its place. The message is too
  // long for the line: the start of the path, the file's name and the reason must survive the
  // shortening.
  overlay.notice = L"cannot write /home/technician/.local/state/fdu/corvex-286/cmos.bin.tmp: No "
                   L"space left on device";
  renderer.Draw(view, overlay, {}, pixels);
  // Read with the notice's white; the facts' grey would give no text here.
  line = PanelLine(renderer, pixels, 0xFFFFFFFF);
  EXPECT_TRUE(line.starts_with("cannot write /home/.../")) << line;
  EXPECT_TRUE(line.ends_with("/cmos.bin.tmp: No space left on device")) << line;
}

TEST(FrameRendererTest, ADialogueIsDrawnOverTheScreenInTheMenusColoursAndFrame) {
  Picture p(machine::DisplayAdapter::kColour);
  p.Put(11, 30, kDiagonal, 0x4E);
  p.Put(2, 2, kDiagonal, 0x4E);
  p.Draw();
  // The picture and the cells as they were before the dialogue, for the comparisons at the end.
  const std::vector<uint32_t> screen = p.pixels;
  const std::vector<uint8_t> cells = p.cells;
  // A box of 38 columns and 3 rows: 40 x 5 with its frame, centred at
  // column 20, row 10.
  DialogView& d = p.overlay.dialog;
  d.title = L"Name the fault";
  d.width = 38;
  // Every row fills the 38 columns itself, as DrawDialog does not pad.
  d.rows = {{L" A" + std::wstring(36, L' '), DialogRow::Look::kPlain},
            {std::wstring(38, L' '), DialogRow::Look::kSelected},
            {std::wstring(38, L' '), DialogRow::Look::kAlert}};
  p.Draw();
  constexpr uint32_t kBrightWhite = 0xFFFFFFFF;
  // The frame is column 20 and the row's leading blank 21, so the A stands in column 22; row 11 is
  // the first one under the top frame.
  EXPECT_EQ(p.Dot(11, 22, 0, 0), kBrightWhite) << "the row's text";
  EXPECT_EQ(p.Dot(11, 22, 1, 0), kBlue);
  EXPECT_EQ(p.Dot(11, 30, 0, 0), kBlue) << "the screen's character is under the box";
  EXPECT_EQ(p.Dot(12, 21, 0, 0), kGrey) << "the selected row reversed";
  EXPECT_EQ(p.Dot(13, 21, 0, 0), kRed) << "the alert in the notice's colours";
  // The frame's characters have no dots in this font, so just their blue background is seen. The
  // far corner is row 10 + 4, column 20 + 39.
  EXPECT_EQ(p.Dot(10, 20, 0, 0), kBlue) << "the frame's corner";
  EXPECT_EQ(p.Dot(14, 59, 0, 0), kBlue) << "and the other";
  // The cells directly above, below, left and right of the box, and a character well away from it.
  for (const std::pair<int, int>& place : {std::pair{9, 20}, std::pair{15, 20}, std::pair{10, 19},
                                           std::pair{10, 60}, std::pair{2, 2}}) {
    // Named copies, not a structured binding: clang 14 (the fuzz build's)
    // does not let the lambda below capture one.
    const int row = place.first;
    const int column = place.second;
    for (int r = 0; r < 8; ++r) {
      EXPECT_EQ(p.Dot(row, column, r, r), [&] {
        const FrameLayout& l = p.renderer.layout();
        const int x = l.display.x + column * 8 + r;
        const int y = l.display.y + (row * 8 + r) * 2;
        return screen[static_cast<size_t>(y * l.width + x)];
      }()) << "outside the box the screen is as it was: " << row << "," << column;
    }
  }
  // The box is in the picture only; the machine's memory must not change.
  EXPECT_EQ(p.cells, cells);
}

TEST(FrameLayoutTest, ControlsAreFoundWhereTheyAreDrawnAndTheWindowScalesByWholeMultiples) {
  const FrameLayout l = LayoutFor(LookOfAdapter(machine::DisplayAdapter::kColour, 60));
  EXPECT_EQ(l.ControlAt(l.buttons[1].x + 1, l.buttons[1].y + 1), PanelControl::kButton2);
  EXPECT_EQ(l.ControlAt(l.speed_switch.x, l.speed_switch.y), PanelControl::kSpeedSwitch);
  EXPECT_EQ(l.ControlAt(l.lcd.x, l.lcd.y), PanelControl::kNone);
  // x + w is already outside: a rectangle's right edge does not belong to it.
  EXPECT_EQ(l.ControlAt(l.buttons[2].x + l.buttons[2].w, l.buttons[2].y), PanelControl::kNone);

  // 2170 x 1026 pixels: the width would take the picture three times, the height only twice. The
  // 50 rows left over are split, 25 above and 25 below.
  Placement p = PlaceInWindow(l, 3 * l.width + 10, 2 * l.height + 50);
  EXPECT_EQ(p.scale, 2);  // the height allows only two
  EXPECT_EQ(p.x, (3 * l.width + 10 - 2 * l.width) / 2);
  EXPECT_EQ(p.y, 25);
  int px = 0, py = 0;
  // An odd window pixel, the second of a doubled one, must still lead to the same picture pixel.
  ASSERT_TRUE(p.ToPicture(p.x + 2 * l.buttons[0].x + 1, p.y + 2 * l.buttons[0].y, px, py, l));
  EXPECT_EQ(l.ControlAt(px, py), PanelControl::kButton1);
  EXPECT_FALSE(p.ToPicture(p.x - 1, p.y, px, py, l));
  EXPECT_EQ(PlaceInWindow(l, 10, 10).scale, 1);  // smaller than the picture: still whole
}

}  // namespace
}  // namespace frontend
