/*
 * Drives the INT 10h text functions through registers and checks the results from three sides: the
 * BIOS data area, display memory and the state the adapter model reports from its own ports. Each
 * test builds a board of memory, ports and at most one adapter, sets a text mode and then makes
 * its calls. The mode set has to come first, because it stores the CRTC port, column count and
 * page size that the later functions work from. Tests driven by a table build a new board for each
 * row, so no cursor, page or screen contents carry over between cases.
 */
#include "machine/bios/video_bios.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/bios/bda.h"
#include "machine/devices/text_video.h"

namespace machine {
namespace {

// A board with only what the video BIOS reaches: low RAM for the data
// area, the adapter's ports and its display memory.
struct Board {
  // Members are built in the order declared: the adapter needs the scheduler and memory, and the
  // BIOS keeps references to the memory and ports. Keep the BIOS after all of them.
  Scheduler scheduler;
  MemoryBus mem;
  PortBus ports;
  TextVideoAdapter adapter;
  // Counted up by the callback given to the BIOS, which teletype calls for code 07h.
  int bells = 0;
  VideoBios bios;

  // Maps the hardware but sets no mode, so a test must call Initialise or SetMode before it writes
  // text. The bell callback captures this board's address and the BIOS refers to its members, so a
  // board has to stay where it was built.
  explicit Board(DisplayAdapter kind, uint16_t equipment_video = bda::kEquipmentVideo80)
      : adapter(scheduler, mem, kind, 59.92, 200, 262), bios(mem, ports, [this] { ++bells; }) {
    mem.MapRam(0, 0x10000);
    if (adapter.memory_size() > 0) mem.MapRam(adapter.memory_base(), adapter.memory_size());
    // With no adapter the CRTC ports stay unmapped, and the probe in the mode set finds neither
    // card.
    if (kind != DisplayAdapter::kNone) ports.Map(adapter.port_base(), 16, &adapter);
    // A mode set reads this word, so it is written before any call is made. It decides between the
    // cards only when both or neither answer; on a board with one adapter the probe overrides it.
    SetBda16(bda::kEquipment, static_cast<uint16_t>(0x0001 | equipment_video));
  }

  uint8_t Bda8(uint16_t off) { return mem.Read(bda::kBase + off); }
  // Low byte first. The shift binds tighter than the OR, so only the second byte moves up.
  uint16_t Bda16(uint16_t off) {
    return static_cast<uint16_t>(Bda8(off) | Bda8(static_cast<uint16_t>(off + 1)) << 8);
  }
  void SetBda16(uint16_t off, uint16_t v) {
    mem.Write(bda::kBase + off, static_cast<uint8_t>(v));
    mem.Write(bda::kBase + off + 1, static_cast<uint8_t>(v >> 8));
  }

  // Starts from a new register set on each call and returns it as the BIOS left it. BX defaults to
  // 0, so functions that take a page in BH act on page 0 unless a test says otherwise.
  Regs Call(uint8_t ah, uint8_t al = 0, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.set_ah(ah);
    r.set_al(al);
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    bios.Int10(r);
    return r;
  }
  void SetMode(uint8_t mode) { Call(0x00, mode); }
  // Page 0 only, with the row in DH and the column in DL: (24,79) is passed as 184Fh. Values up to
  // FFh go through unchanged, which lets tests put the cursor off the screen.
  void SetCursor(int row, int col) { Call(0x02, 0, 0, 0, static_cast<uint16_t>(row << 8 | col)); }
  // Function 03h reports the position stored for page 0, not where the adapter shows the cursor,
  // so off-screen positions come back unclamped.
  std::pair<int, int> Cursor() {
    Regs r = Call(0x03);
    return {r.dh(), r.dl()};
  }
  void Put(uint8_t ch) { Call(0x0E, ch); }

  // Page 0 only, whatever page is shown. The width comes from the adapter and not from the data
  // area, so a BIOS that stored one width and programmed another would be caught. At 80 columns
  // (24,79) lies at offset (24 * 80 + 79) * 2 = 3998.
  uint32_t CellAddress(int row, int col) {
    return adapter.memory_base() + static_cast<uint32_t>((row * adapter.columns() + col) * 2);
  }
  uint8_t Char(int row, int col) { return mem.Read(CellAddress(row, col)); }
  uint8_t Attr(int row, int col) { return mem.Read(CellAddress(row, col) + 1); }
  void SetCell(int row, int col, uint8_t ch, uint8_t attr) {
    mem.Write(CellAddress(row, col), ch);
    mem.Write(CellAddress(row, col) + 1, attr);
  }
  // A screen where every cell tells where it was: row letter, column attribute.
  void FillPattern() {
    // Rows run from 'A' to 'Y'. At 80 columns this fills the first 4000 bytes of the 4096-byte
    // page and leaves the rest as it was.
    for (int row = 0; row < 25; ++row) {
      for (int col = 0; col < adapter.columns(); ++col) {
        SetCell(row, col, static_cast<uint8_t>('A' + row), static_cast<uint8_t>(col));
      }
    }
  }
  // Nothing stops at the row end: a count past it runs on into the next row, so the default of 80
  // suits 80-column modes only.
  std::string Row(int row, int from = 0, int count = 80) {
    std::string s;
    for (int col = from; col < from + count; ++col) s += static_cast<char>(Char(row, col));
    return s;
  }
};

// ---- mode set ----

TEST(VideoBios, ModeSetFillsTheDataAreaAndProgramsTheAdapter) {
  // The requested mode and the resulting mode are separate fields because the BIOS replaces a mode
  // that the card present cannot show.
  struct Case {
    const char* what;
    DisplayAdapter adapter;
    uint16_t equipment;
    uint8_t requested;
    uint8_t mode;
    uint16_t columns;
    uint16_t page_size;
    uint16_t cursor_type;
    uint16_t crtc_port;
    uint8_t mode_register;
  };
  // The card that answers wins over both the request and the switches. Mode 2 on the monochrome
  // card becomes 7, with CRTC port 3B4h and cursor 0B0Ch; mode 7 on the colour card becomes 2,
  // which is why its mode register is 2Dh and not 29h.
  const std::vector<Case> cases = {
      {"80x25 colour", DisplayAdapter::kColour, bda::kEquipmentVideo80, 3, 3, 80, 0x1000, 0x0607,
       0x3D4, 0x29},
      {"80x25 burst off", DisplayAdapter::kColour, bda::kEquipmentVideo80, 2, 2, 80, 0x1000, 0x0607,
       0x3D4, 0x2D},
      {"40x25 colour", DisplayAdapter::kColour, bda::kEquipmentVideo40, 1, 1, 40, 0x0800, 0x0607,
       0x3D4, 0x28},
      {"40x25 burst off", DisplayAdapter::kColour, bda::kEquipmentVideo80, 0, 0, 40, 0x0800, 0x0607,
       0x3D4, 0x2C},
      {"monochrome", DisplayAdapter::kMonochrome, bda::kEquipmentVideoMono, 7, 7, 80, 0x1000,
       0x0B0C, 0x3B4, 0x29},
      {"colour mode on the mono card", DisplayAdapter::kMonochrome, bda::kEquipmentVideoMono, 2, 7,
       80, 0x1000, 0x0B0C, 0x3B4, 0x29},
      {"switches say mono, card is colour", DisplayAdapter::kColour, bda::kEquipmentVideoMono, 3, 3,
       80, 0x1000, 0x0607, 0x3D4, 0x29},
      {"mode 7 on the colour card", DisplayAdapter::kColour, bda::kEquipmentVideo80, 7, 2, 80,
       0x1000, 0x0607, 0x3D4, 0x2D},
      {"switches say colour, card is mono", DisplayAdapter::kMonochrome, bda::kEquipmentVideo80, 3,
       7, 80, 0x1000, 0x0B0C, 0x3B4, 0x29},
      {"EGA in colour text", DisplayAdapter::kEga, bda::kEquipmentVideoNone, 3, 3, 80, 0x1000,
       0x0607, 0x3D4, 0x29},
  };
  for (const Case& c : cases) {
    Board b(c.adapter, c.equipment);
    // Leave rubbish on the screen and in the data area to be replaced.
    for (uint32_t a = 0; a < b.adapter.memory_size(); ++a) {
      b.mem.Write(b.adapter.memory_base() + a, 0xAA);
    }
    // Cursor positions take two bytes a page, so offset 6 is page 3, the page made active on the
    // next line. Both must be back at 0 after the mode set.
    b.SetBda16(bda::kCursorPositions + 6, 0x1234);
    b.mem.Write(bda::kBase + bda::kActivePage, 3);
    b.SetMode(c.requested);

    EXPECT_EQ(b.Bda8(bda::kVideoMode), c.mode) << c.what;
    EXPECT_EQ(b.Bda16(bda::kVideoColumns), c.columns) << c.what;
    EXPECT_EQ(b.Bda16(bda::kVideoPageSize), c.page_size) << c.what;
    EXPECT_EQ(b.Bda16(bda::kVideoPageStart), 0) << c.what;
    EXPECT_EQ(b.Bda16(bda::kCursorPositions + 6), 0) << c.what;
    EXPECT_EQ(b.Bda16(bda::kCursorType), c.cursor_type) << c.what;
    EXPECT_EQ(b.Bda8(bda::kActivePage), 0) << c.what;
    EXPECT_EQ(b.Bda16(bda::kCrtcPort), c.crtc_port) << c.what;
    EXPECT_EQ(b.Bda8(bda::kModeRegister), c.mode_register) << c.what;
    EXPECT_EQ(b.Bda8(bda::kPaletteRegister), 0x30) << c.what;

    // From here the adapter's own view is checked, which a BIOS that only filled in the data area
    // would fail.
    EXPECT_EQ(b.adapter.mode(), c.mode) << c.what;
    EXPECT_EQ(b.adapter.columns(), c.columns) << c.what;
    EXPECT_EQ(b.adapter.mode_control(), c.mode_register) << c.what;
    EXPECT_EQ(b.adapter.CursorStart(), c.cursor_type >> 8) << c.what;
    EXPECT_EQ(b.adapter.CursorEnd(), c.cursor_type & 0xFF) << c.what;
    EXPECT_EQ(b.adapter.start_address(), 0) << c.what;
    EXPECT_TRUE(b.adapter.CursorVisible()) << c.what;
    EXPECT_EQ(b.adapter.CursorRow(), 0) << c.what;
    EXPECT_EQ(b.adapter.CursorColumn(), 0) << c.what;
    // All of display memory is blank, normal attribute.
    bool clear = true;
    // Covers the whole of display memory and not just the visible page, as other pages must be
    // blank too. Characters sit at even offsets and attributes at odd ones.
    for (uint32_t a = 0; a < b.adapter.memory_size(); a += 2) {
      clear = clear && b.mem.Read(b.adapter.memory_base() + a) == 0x20 &&
              b.mem.Read(b.adapter.memory_base() + a + 1) == 0x07;
    }
    EXPECT_TRUE(clear) << c.what;

    // Function 0Fh returns the mode in AL, the columns in AH and the active page in BH, all from
    // the data area.
    Regs r = b.Call(0x0F);
    EXPECT_EQ(r.al(), c.mode) << c.what;
    EXPECT_EQ(r.ah(), c.columns) << c.what;
    EXPECT_EQ(r.bh(), 0) << c.what;
  }
}

// A refused mode must change nothing: the BIOS returns before it touches the data area or clears
// memory, so the 'X' stays. 83h is mode 3 with bit 7 set; the whole byte is compared, so it is
// refused and not taken as mode 3.
TEST(VideoBios, GraphicsModesAreNotOffered) {
  Board b(DisplayAdapter::kColour);
  b.bios.Initialise(3);
  b.SetCell(0, 0, 'X', 0x1F);
  for (uint8_t mode : std::to_array<uint8_t>({4, 5, 6, 0x13, 0x83})) {
    b.SetMode(mode);
    EXPECT_EQ(b.Bda8(bda::kVideoMode), 3) << int(mode);
  }
  EXPECT_EQ(b.Char(0, 0), 'X');
}

// Neither card answers the probe, so the equipment switches choose colour. The data area is filled
// in, and the mode set then returns before programming the controller or clearing memory.
TEST(VideoBios, WithoutAnAdapterTheDataAreaIsStillKept) {
  Board b(DisplayAdapter::kNone);
  b.bios.Initialise(3);
  EXPECT_EQ(b.Bda8(bda::kVideoMode), 3);
  // Output goes nowhere and harms nothing.
  b.Put('A');
  b.Call(0x09, 'B', 0x07, 100);
  b.Call(0x06, 0, 0x0700, 0, 0x184F);
  // Only the teletype call moves the cursor, by one column for 'A'. Writing with a count and
  // scrolling leave it alone.
  EXPECT_EQ(b.Cursor(), std::make_pair(0, 1));
}

// ---- cursor ----

TEST(VideoBios, CursorShapeReachesTheController) {
  // The high byte of the shape is the start line and the low byte the end line. The start and end
  // fields hold what the adapter reports, without the bits that switch the cursor off.
  struct Case {
    uint16_t shape;
    uint8_t start;
    uint8_t end;
    bool visible;
  };
  const std::vector<Case> cases = {
      {0x0708, 7, 8, true},     // the program's colour cursor
      {0x0C0D, 12, 13, false},  // the mono shape, below an 8-line colour cell
      {0x0607, 6, 7, true},    {0x2607, 6, 7, false},  // CH bit 5 switches it off
      {0x0F0F, 15, 15, false},                         // below the cell: hidden
      {0x0007, 0, 7, true},
  };
  for (const Case& c : cases) {
    Board b(DisplayAdapter::kColour);
    b.bios.Initialise(3);
    b.Call(0x01, 0, 0, c.shape);
    EXPECT_EQ(b.Bda16(bda::kCursorType), c.shape) << std::hex << c.shape;
    EXPECT_EQ(b.adapter.CursorStart(), c.start) << std::hex << c.shape;
    EXPECT_EQ(b.adapter.CursorEnd(), c.end) << std::hex << c.shape;
    // The raw register must hold the whole high byte. For 2607h that is 26h, while the start line
    // checked above is 6: the BIOS passes bit 5 on unmasked, and that is what hides the cursor.
    EXPECT_EQ(b.adapter.crtc_register(0x0A), c.shape >> 8) << std::hex << c.shape;
    EXPECT_EQ(b.adapter.CursorVisible(), c.visible) << std::hex << c.shape;
    EXPECT_EQ(b.Call(0x03).cx, c.shape);
  }
  // The 14-line monochrome cell shows what the colour one cannot.
  Board mono(DisplayAdapter::kMonochrome, bda::kEquipmentVideoMono);
  mono.bios.Initialise(7);
  mono.Call(0x01, 0, 0, 0x0C0D);
  EXPECT_TRUE(mono.adapter.CursorVisible());
  mono.Call(0x01, 0, 0, 0x0F0F);
  EXPECT_FALSE(mono.adapter.CursorVisible());
}

// Positions off the screen are stored as given but must not show. Without the BIOS's range check,
// (10,80) would come out as cell 880, which is the visible cell (11,0).
TEST(VideoBios, CursorPositionReachesTheController) {
  struct Case {
    DisplayAdapter adapter;
    uint8_t mode;
    int row;
    int col;
    bool on_screen;
  };
  const std::vector<Case> cases = {
      {DisplayAdapter::kColour, 3, 5, 10, true},
      {DisplayAdapter::kColour, 3, 24, 79, true},
      {DisplayAdapter::kColour, 1, 24, 39, true},
      {DisplayAdapter::kColour, 3, 0xFF, 0xFF, false},  // how the program hides it
      {DisplayAdapter::kColour, 3, 10, 80, false},
      {DisplayAdapter::kColour, 1, 10, 40, false},
      {DisplayAdapter::kColour, 3, 25, 0, false},
      {DisplayAdapter::kColour, 3, 206, 4, false},  // 16484 would wrap to cell 100 in 14 bits
      {DisplayAdapter::kMonochrome, 7, 12, 40, true},
      {DisplayAdapter::kMonochrome, 7, 0xFF, 0xFF, false},
  };
  for (const Case& c : cases) {
    Board b(c.adapter, c.adapter == DisplayAdapter::kMonochrome ? bda::kEquipmentVideoMono
                                                                : bda::kEquipmentVideo80);
    b.bios.Initialise(c.mode);
    b.SetCursor(c.row, c.col);
    // The data area keeps exactly what was passed, even off the screen: FFh,FFh is stored as
    // FFFFh.
    EXPECT_EQ(b.Bda16(bda::kCursorPositions), c.row << 8 | c.col);
    EXPECT_EQ(b.Cursor(), std::make_pair(c.row, c.col));
    EXPECT_EQ(b.adapter.CursorVisible(), c.on_screen) << c.row << "," << c.col;
    // An off-screen cursor is programmed to a fixed address that no screen reaches, so the
    // adapter's row and column would not match the request.
    if (c.on_screen) {
      EXPECT_EQ(b.adapter.CursorRow(), c.row);
      EXPECT_EQ(b.adapter.CursorColumn(), c.col);
    }
  }
}

// Each page has its own stored position, and only the active page's reaches the controller.
TEST(VideoBios, PagesKeepTheirOwnCursor) {
  Board b(DisplayAdapter::kColour);
  b.bios.Initialise(3);
  b.SetCursor(3, 4);
  b.Call(0x02, 0, 0x0100, 0, 0x0A0B);  // page 1, not shown
  // Page 1 is not active, so setting its cursor only stores it and the visible one stays at row 3.
  EXPECT_EQ(b.adapter.CursorRow(), 3);
  EXPECT_EQ(b.Call(0x03, 0, 0x0100).dx, 0x0A0B);

  b.Call(0x05, 1);
  EXPECT_EQ(b.Bda8(bda::kActivePage), 1);
  // The page start is kept in bytes, 1 * 1000h, while the controller is given half of that because
  // it counts cells.
  EXPECT_EQ(b.Bda16(bda::kVideoPageStart), 0x1000);
  EXPECT_EQ(b.adapter.Cells(), b.mem.Raw(0xB9000));
  EXPECT_EQ(b.adapter.CursorRow(), 10);
  EXPECT_EQ(b.adapter.CursorColumn(), 11);
  EXPECT_EQ(b.Call(0x0F).bh(), 1);

  // An 80-column screen has four pages in 16 KB: page 4 does not exist.
  b.Call(0x05, 4);
  // A refused page leaves page 1 active instead of falling back to page 0.
  EXPECT_EQ(b.Bda8(bda::kActivePage), 1);
  b.Call(0x05, 0);
  EXPECT_EQ(b.adapter.Cells(), b.mem.Raw(0xB8000));
  EXPECT_EQ(b.adapter.CursorRow(), 3);
}

// ---- scrolling ----

TEST(VideoBios, ScrollWindows) {
  // Each case gives the window both as passed and as it should be after clipping. Only the bottom
  // and right edges are ever clipped.
  struct Case {
    const char* what;
    bool up;
    int lines;
    int top, left, bottom, right;      // as passed
    int ctop, cleft, cbottom, cright;  // the window after clipping to the screen
  };
  const std::vector<Case> cases = {
      {"up one", true, 1, 2, 10, 6, 20, 2, 10, 6, 20},
      {"up three", true, 3, 2, 10, 6, 20, 2, 10, 6, 20},
      {"up all by count", true, 5, 2, 10, 6, 20, 2, 10, 6, 20},
      {"up more than the window", true, 9, 2, 10, 6, 20, 2, 10, 6, 20},
      {"up zero blanks", true, 0, 2, 10, 6, 20, 2, 10, 6, 20},
      {"down one", false, 1, 2, 10, 6, 20, 2, 10, 6, 20},
      {"down two", false, 2, 0, 0, 24, 79, 0, 0, 24, 79},
      {"down zero blanks", false, 0, 2, 10, 6, 20, 2, 10, 6, 20},
      {"whole screen and beyond", true, 1, 0, 0, 24, 80, 0, 0, 24, 79},
      {"corners far off the screen", true, 2, 20, 70, 200, 250, 20, 70, 24, 79},
      {"one row", true, 1, 7, 0, 7, 79, 7, 0, 7, 79},
      {"one column down", false, 1, 0, 40, 24, 40, 0, 40, 24, 40},
  };
  for (const Case& c : cases) {
    Board b(DisplayAdapter::kColour);
    b.bios.Initialise(3);
    b.FillPattern();
    // BH carries the attribute for the blanked rows, CX the top left corner and DX the bottom
    // right. 1Eh is also column 30's pattern attribute, but the blank test below checks the
    // character as well.
    Regs r;
    r.set_ah(c.up ? 0x06 : 0x07);
    r.set_al(static_cast<uint8_t>(c.lines));
    r.set_bh(0x1E);
    r.set_ch(static_cast<uint8_t>(c.top));
    r.set_cl(static_cast<uint8_t>(c.left));
    r.set_dh(static_cast<uint8_t>(c.bottom));
    r.set_dl(static_cast<uint8_t>(c.right));
    b.bios.Int10(r);

    int height = c.cbottom - c.ctop + 1;
    // A count of 0, or one larger than the window, blanks all of it.
    int n = (c.lines == 0 || c.lines >= height) ? height : c.lines;
    int mismatches = 0;
    for (int row = 0; row < 25; ++row) {
      for (int col = 0; col < 80; ++col) {
        bool inside = row >= c.ctop && row <= c.cbottom && col >= c.cleft && col <= c.cright;
        // The row whose contents should now be here. For "up three" in rows 2 to 6, row 2 holds
        // old row 5 and row 3 old row 6; row 4 would come from row 7, outside the window, so it is
        // blank.
        int from = !inside ? row : c.up ? row + n : row - n;
        bool blank = inside && (from < c.ctop || from > c.cbottom);
        // On a scroll down the source row can be negative, but such a cell is already marked blank
        // and the sum is not used.
        uint8_t want_char = blank ? ' ' : static_cast<uint8_t>('A' + from);
        uint8_t want_attr = blank ? 0x1E : static_cast<uint8_t>(col);
        if (b.Char(row, col) != want_char || b.Attr(row, col) != want_attr) {
          // Reports the first three wrong cells in detail; the total is checked after the loops.
          if (++mismatches < 4) ADD_FAILURE() << c.what << ": cell " << row << "," << col;
        }
      }
    }
    EXPECT_EQ(mismatches, 0) << c.what;
  }
}

// A line count of 0 would blank any window that was accepted, so a single touched row would lose
// its letter in column 5, which lies within both windows. In the second call the bottom, 30, is
// clipped to 24 and ends up above the top, 25.
TEST(VideoBios, ScrollOfAnEmptyWindowDoesNothing) {
  Board b(DisplayAdapter::kColour);
  b.bios.Initialise(3);
  b.FillPattern();
  b.Call(0x06, 0, 0x1E00, 0x0A00, 0x0550);  // top below bottom
  b.Call(0x07, 0, 0x1E00, 0x1900, 0x1E4F);  // starts below the screen
  for (int row = 0; row < 25; ++row) EXPECT_EQ(b.Char(row, 5), 'A' + row);
}

// ---- writing characters ----

TEST(VideoBios, WriteWithCountWrapsAndStopsAtThePageEnd) {
  // The cells field is the number expected to change, which is less than the count when the page
  // ends first.
  struct Case {
    const char* what;
    uint8_t function;
    int row, col;
    uint16_t count;
    int cells;  // cells written from the cursor on
  };
  const std::vector<Case> cases = {
      {"one cell", 0x09, 3, 4, 1, 1},
      {"across a row end", 0x09, 0, 75, 10, 10},
      {"a whole row", 0x09, 24, 1, 80, 79},  // only 79 left on the page
      {"none", 0x09, 5, 5, 0, 0},
      {"char only across rows", 0x0A, 10, 70, 20, 20},
      {"huge count", 0x0A, 0, 0, 0xFFFF, 2000},
  };
  for (const Case& c : cases) {
    Board b(DisplayAdapter::kColour);
    b.bios.Initialise(3);
    b.FillPattern();
    // 4000 is 80 * 25 * 2, the first byte after the last visible cell. The huge count must stop
    // short of it.
    b.mem.Write(0xB8000 + 4000, 'Q');  // just past the page
    b.SetCursor(c.row, c.col);
    b.Call(c.function, '*', 0x4F, c.count);
    int start = c.row * 80 + c.col;
    for (int i = 0; i < 2000; ++i) {
      int row = i / 80;
      int col = i % 80;
      bool written = i >= start && i < start + c.cells;
      // Function 0Ah ignores BL, so written cells keep the pattern's attribute; only 09h replaces
      // it with 4Fh.
      uint8_t want_attr = written && c.function == 0x09 ? 0x4F : static_cast<uint8_t>(col);
      ASSERT_EQ(b.Char(row, col), written ? '*' : 'A' + row) << c.what << " at " << i;
      ASSERT_EQ(b.Attr(row, col), want_attr) << c.what << " at " << i;
    }
    EXPECT_EQ(b.mem.Read(0xB8000 + 4000), 'Q') << c.what;
    // Neither function moves the cursor, however many cells it writes.
    EXPECT_EQ(b.Cursor(), std::make_pair(c.row, c.col)) << c.what;
  }
}

// Unlike teletype, function 09h stores bell, backspace, line feed and carriage return as plain
// characters, so no bell sounds and the cursor stays.
TEST(VideoBios, WriteTakesControlBytesAsCharacters) {
  Board b(DisplayAdapter::kColour);
  b.bios.Initialise(3);
  b.SetCursor(2, 2);
  for (uint8_t ch : std::to_array<uint8_t>({0x07, 0x08, 0x0A, 0x0D})) {
    b.Call(0x09, ch, 0x07, 1);
    EXPECT_EQ(b.Char(2, 2), ch);
    EXPECT_EQ(b.Cursor(), std::make_pair(2, 2));
  }
  EXPECT_EQ(b.bells, 0);
}

// Function 08h returns the attribute in AH and the character in AL. After 0Ah writes 'x' (78h) the
// attribute is still 03h, giving 0378h.
TEST(VideoBios, ReadCharacterAndAttribute) {
  Board b(DisplayAdapter::kColour);
  b.bios.Initialise(3);
  b.SetCursor(7, 9);
  b.Call(0x09, 0xC9, 0x03, 1);
  EXPECT_EQ(b.Call(0x08).ax, 0x03C9);
  b.Call(0x0A, 'x', 0, 1);
  EXPECT_EQ(b.Call(0x08).ax, 0x0378);
}

// ---- teletype ----

struct TeletypeCase {
  // The scrolled field tells whether the whole screen should have moved up one row.
  const char* what;
  int row, col;                 // cursor before
  std::vector<uint8_t> output;  // bytes written by teletype
  int want_row, want_col;
  int bells;
  bool scrolled;
};

// Control codes act on the cursor alone, while other bytes are written and advance it. At (24,79)
// a character goes in first, the column wraps to 0 and the line feed then scrolls, so the cursor
// ends at (24,0).
TEST(VideoBios, Teletype) {
  const std::vector<TeletypeCase> cases = {
      {"characters advance", 4, 10, {'x', 'y'}, 4, 12, 0, false},
      {"bell", 4, 10, {0x07}, 4, 10, 1, false},
      {"backspace", 4, 10, {0x08}, 4, 9, 0, false},
      {"backspace stops at column 0", 4, 0, {0x08, 0x08}, 4, 0, 0, false},
      {"carriage return", 4, 50, {0x0D}, 4, 0, 0, false},
      {"line feed keeps the column", 4, 50, {0x0A}, 5, 50, 0, false},
      {"line feed at the bottom scrolls", 24, 50, {0x0A}, 24, 50, 0, true},
      {"wrap after column 80", 10, 79, {'x'}, 11, 0, 0, false},
      {"last cell of the screen scrolls", 24, 79, {'x'}, 24, 0, 0, true},
      {"CR LF at the bottom", 24, 30, {0x0D, 0x0A}, 24, 0, 0, true},
  };
  for (const TeletypeCase& c : cases) {
    Board b(DisplayAdapter::kColour);
    b.bios.Initialise(3);
    b.FillPattern();
    b.SetCell(24, 50, 'Y', 0x2A);  // the attribute a line feed at (24,50) carries on
    b.SetCell(24, 0, 'Z', 0x4E);   // and the one for a wrap to (24,0)
    b.SetCursor(c.row, c.col);
    for (uint8_t ch : c.output) b.Put(ch);

    EXPECT_EQ(b.Cursor(), std::make_pair(c.want_row, c.want_col)) << c.what;
    EXPECT_EQ(b.adapter.CursorRow(), c.want_row) << c.what;
    EXPECT_EQ(b.adapter.CursorColumn(), c.want_col) << c.what;
    EXPECT_EQ(b.bells, c.bells) << c.what;
    if (c.scrolled) {
      // One scroll brings the old second row, all 'B', to the top; a second scroll would show 'C'.
      EXPECT_EQ(b.Row(0, 0, 3), "BBB") << c.what;
      EXPECT_EQ(b.Row(24), std::string(80, ' ')) << c.what;
      // Checks only that the new row has a single attribute throughout. Which one it should be is
      // checked in the next test.
      uint8_t fill = b.Attr(24, 0);
      for (int col = 1; col < 80; ++col) ASSERT_EQ(b.Attr(24, col), fill) << c.what;
    } else {
      EXPECT_EQ(b.Char(0, 0), 'A') << c.what;
    }
  }
}

// Teletype writes the character byte only. On a scroll it reads the fill attribute after the
// cursor has moved but before the rows do, so the column after a wrap decides the colour.
TEST(VideoBios, TeletypeKeepsTheCellAttributeAndScrollsInTheBottomRowsColour) {
  Board b(DisplayAdapter::kColour);
  b.bios.Initialise(3);
  b.FillPattern();
  b.SetCursor(3, 20);
  b.Put('q');
  EXPECT_EQ(b.Char(3, 20), 'q');
  EXPECT_EQ(b.Attr(3, 20), 20);  // the pattern's attribute, not replaced

  // Line feed at (24,50): the new row takes the attribute under the cursor.
  b.SetCell(24, 50, 'Y', 0x2A);
  b.SetCursor(24, 50);
  b.Put(0x0A);
  EXPECT_EQ(b.Attr(24, 0), 0x2A);
  // The old bottom row moves up whole, so its 'Y' is now in row 23.
  EXPECT_EQ(b.Char(23, 50), 'Y');

  // Wrapping off the last cell: the cursor is at (24,0) when it scrolls.
  b.SetCell(24, 0, 'Z', 0x4E);
  b.SetCursor(24, 79);
  b.Put('!');
  EXPECT_EQ(b.Char(23, 79), '!');
  EXPECT_EQ(b.Char(23, 0), 'Z');
  EXPECT_EQ(b.Attr(24, 40), 0x4E);
}

// The stored FFh,FFh is clamped to (24,79) before writing. The character then wraps and scrolls
// like any other in the last cell, and the cursor is stored back at a visible position.
TEST(VideoBios, TeletypeAtAHiddenCursorStaysOnTheScreen) {
  Board b(DisplayAdapter::kColour);
  b.bios.Initialise(3);
  b.mem.Write(0xB8000 + 4000, 'Q');
  b.SetCursor(0xFF, 0xFF);
  b.Put('x');
  EXPECT_EQ(b.mem.Read(0xB8000 + 4000), 'Q');
  EXPECT_EQ(b.Char(23, 79), 'x');  // written in the last cell, then scrolled
  EXPECT_EQ(b.Cursor(), std::make_pair(24, 0));
}

TEST(VideoBios, FortyColumnTeletypeWrapsAtForty) {
  Board b(DisplayAdapter::kColour);
  b.bios.Initialise(1);
  b.SetCursor(0, 39);
  b.Put('a');
  EXPECT_EQ(b.Cursor(), std::make_pair(1, 0));
  // Column 39 is at byte 39 * 2 = 78, the last cell of a 40-column row. The address is written out
  // here, independent of the width the adapter reports.
  EXPECT_EQ(b.mem.Read(0xB8000 + 39 * 2), 'a');
}

// ---- the rest ----

TEST(VideoBios, BorderColourGoesToTheColourSelectRegister) {
  Board b(DisplayAdapter::kColour);
  b.bios.Initialise(3);
  // BH=0 replaces the low five bits of the stored palette byte and keeps the rest: (30h & E0h) |
  // 04h = 24h. Bit 4, set by the mode set, is therefore cleared.
  b.Call(0x0B, 0, 0x0004);
  EXPECT_EQ(b.adapter.border(), 4);
  EXPECT_EQ(b.Bda8(bda::kPaletteRegister), 0x24);
  b.Call(0x0B, 0, 0x0000);  // black, and BL bit 4 clears the intensity bit
  EXPECT_EQ(b.adapter.border(), 0);
  EXPECT_EQ(b.Bda8(bda::kPaletteRegister), 0x20);
  b.Call(0x0B, 0, 0x0107);  // BH=1: graphics palette from BL bit 0 only
  // BL is 07h, whose bit 0 is 1, so bit 5 is set again and the byte stays 20h. The next call
  // passes 0 and clears it.
  EXPECT_EQ(b.Bda8(bda::kPaletteRegister), 0x20);
  b.Call(0x0B, 0, 0x0100);
  EXPECT_EQ(b.Bda8(bda::kPaletteRegister), 0x00);
  EXPECT_EQ(b.adapter.border(), 0);
  b.Call(0x0B, 0, 0x0205);  // no such subfunction
  EXPECT_EQ(b.Bda8(bda::kPaletteRegister), 0x00);

  // The monochrome card has no colour select register to write.
  Board mono(DisplayAdapter::kMonochrome, bda::kEquipmentVideoMono);
  mono.bios.Initialise(7);
  // The BIOS still updates its stored palette byte here but skips the port write, because the CRTC
  // port in the data area is not the colour one.
  mono.Call(0x0B, 0, 0x0004);
  EXPECT_EQ(mono.adapter.border(), 0);
}

// Every register starts with a nonzero value, so a function that cleared or returned something
// would show.
TEST(VideoBios, UnknownFunctionsLeaveTheRegisters) {
  Board b(DisplayAdapter::kColour);
  b.bios.Initialise(3);
  for (uint8_t ah : std::to_array<uint8_t>({0x0C, 0x10, 0x12, 0x1A, 0x4F, 0xFF})) {
    Regs r;
    r.ax = static_cast<uint16_t>(ah << 8 | 0x34);
    r.bx = 0x1111;
    r.cx = 0x2222;
    r.dx = 0x3333;
    Regs before = r;
    b.bios.Int10(r);
    EXPECT_EQ(r.ax, before.ax) << int(ah);
    EXPECT_EQ(r.bx, before.bx) << int(ah);
    EXPECT_EQ(r.cx, before.cx) << int(ah);
    EXPECT_EQ(r.dx, before.dx) << int(ah);
  }
  // AH went in as 04h, so reading 0 proves that the BIOS wrote its answer.
  EXPECT_EQ(b.Call(0x04, 0, 0, 0, 0).ah(), 0);  // no light pen triggered
}

}  // namespace
}  // namespace machine
