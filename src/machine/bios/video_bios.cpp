#include "machine/bios/video_bios.h"

#include <algorithm>
#include <array>
#include <utility>

namespace machine {

namespace {

constexpr uint16_t kMonoCrtc = 0x3B4;
constexpr uint16_t kColourCrtc = 0x3D4;
// Offsets from the CRTC index port.
constexpr uint16_t kDataPort = 1;
constexpr uint16_t kModePort = 4;
constexpr uint16_t kColourSelectPort = 5;

constexpr uint32_t kMonoMemory = 0xB0000;
constexpr uint32_t kMonoMemorySize = 0x1000;
constexpr uint32_t kColourMemory = 0xB8000;
constexpr uint32_t kColourMemorySize = 0x4000;

constexpr int kRows = 25;
constexpr int kMaxPages = 8;  // cursor positions kept in the data area
constexpr uint8_t kBlank = ' ';
constexpr uint8_t kNormal = 0x07;
constexpr uint8_t kVideoOn = 0x08;  // mode register: video enable
constexpr uint8_t kPaletteDefault = 0x30;
// A cursor address no screen reaches: where an off-screen cursor is put.
constexpr uint16_t kCursorNowhere = 0x3FFF;

constexpr uint8_t kRegCursorStart = 0x0A;
constexpr uint8_t kRegCursorEnd = 0x0B;
constexpr uint8_t kRegStartHigh = 0x0C;
constexpr uint8_t kRegStartLow = 0x0D;
constexpr uint8_t kRegCursorHigh = 0x0E;
constexpr uint8_t kRegCursorLow = 0x0F;

using CrtcTable = std::array<uint8_t, 16>;
// 6845 programming for each screen: timing, 8- or 14-line cells, cursor.
constexpr CrtcTable kCrtc40 = {0x38, 0x28, 0x2D, 0x0A, 0x1F, 0x06, 0x19, 0x1C,
                               0x02, 0x07, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00};
constexpr CrtcTable kCrtc80 = {0x71, 0x50, 0x5A, 0x0A, 0x1F, 0x06, 0x19, 0x1C,
                               0x02, 0x07, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00};
constexpr CrtcTable kCrtcMono = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19,
                                 0x02, 0x0D, 0x0B, 0x0C, 0x00, 0x00, 0x00, 0x00};

struct TextMode {
  uint8_t mode;
  uint8_t columns;
  uint8_t mode_register;  // with video enabled
  uint16_t page_size;
  uint16_t cursor_type;
  const CrtcTable* crtc;
};

constexpr std::array<TextMode, 5> kModes = {{
    {0, 40, 0x2C, 0x0800, 0x0607, &kCrtc40},    // 40x25, colour burst off
    {1, 40, 0x28, 0x0800, 0x0607, &kCrtc40},    // 40x25 colour
    {2, 80, 0x2D, 0x1000, 0x0607, &kCrtc80},    // 80x25, colour burst off
    {3, 80, 0x29, 0x1000, 0x0607, &kCrtc80},    // 80x25 colour
    {7, 80, 0x29, 0x1000, 0x0B0C, &kCrtcMono},  // 80x25 monochrome
}};

const TextMode* FindMode(uint8_t mode) {
  for (const TextMode& m : kModes) {
    if (m.mode == mode) return &m;
  }
  return nullptr;
}

}  // namespace

VideoBios::VideoBios(MemoryBus& mem, PortBus& ports, std::function<void()> bell)
    : mem_(mem), ports_(ports), bell_(std::move(bell)) {}

uint16_t VideoBios::Bda16(uint16_t offset) {
  return static_cast<uint16_t>(Bda8(offset) | (Bda8(static_cast<uint16_t>(offset + 1)) << 8));
}

void VideoBios::SetBda16(uint16_t offset, uint16_t value) {
  SetBda8(offset, static_cast<uint8_t>(value & 0xFF));
  SetBda8(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

void VideoBios::Initialise(uint8_t mode) { SetMode(FindMode(mode) != nullptr ? mode : 3); }

void VideoBios::Int10(Regs& r) {
  switch (r.ah()) {
    case 0x00:
      SetMode(r.al());
      break;
    case 0x01:
      SetCursorType(r.cx);
      break;
    case 0x02:
      SetCursorPosition(r.bh(), r.dh(), r.dl());
      break;
    case 0x03: {
      uint16_t position =
          Bda16(static_cast<uint16_t>(bda::kCursorPositions + 2 * (r.bh() & (kMaxPages - 1))));
      r.dx = position;
      r.cx = Bda16(bda::kCursorType);
      break;
    }
    case 0x04:
      r.set_ah(0);  // the light pen has not been triggered: there is none
      break;
    case 0x05:
      SelectPage(r.al());
      break;
    case 0x06:
    case 0x07:
      Scroll(r.ah() == 0x06, r);
      break;
    case 0x08: {
      Geometry g = Current();
      int row = 0;
      int column = 0;
      Cursor(r.bh(), &row, &column);
      // Nothing to read on a page that does not exist or off the screen.
      if (r.bh() >= g.pages || row >= g.rows || column >= g.columns) {
        r.ax = 0;
        break;
      }
      uint32_t a = CellAddress(g, r.bh(), row, column);
      r.set_al(mem_.Read(a));
      r.set_ah(mem_.Read(a + 1));
      break;
    }
    case 0x09: {
      uint8_t attribute = r.bl();
      WriteCells(r.bh(), r.al(), &attribute, r.cx);
      break;
    }
    case 0x0A:
      WriteCells(r.bh(), r.al(), nullptr, r.cx);
      break;
    case 0x0B:
      SetColour(r.bh(), r.bl());
      break;
    case 0x0E:
      Teletype(r.al());
      break;
    case 0x0F:
      r.set_al(Bda8(bda::kVideoMode));
      r.set_ah(Bda8(bda::kVideoColumns));
      r.set_bh(Bda8(bda::kActivePage));
      break;
    default:
      // Graphics, palette and later adapters' functions: not this BIOS's.
      break;
  }
}

// ---- the adapter ----

bool VideoBios::CrtcPresent(uint16_t index_port) {
  ports_.Out(index_port, kRegCursorLow);
  uint8_t old = ports_.In(index_port + kDataPort);
  ports_.Out(index_port + kDataPort, 0x5A);
  bool present = ports_.In(index_port + kDataPort) == 0x5A;
  ports_.Out(index_port + kDataPort, old);
  return present;
}

VideoBios::Geometry VideoBios::Current() {
  Geometry g;
  uint16_t port = Bda16(bda::kCrtcPort);
  if (port == kMonoCrtc) {
    g.memory = kMonoMemory;
    g.memory_size = kMonoMemorySize;
  } else if (port == kColourCrtc) {
    g.memory = kColourMemory;
    g.memory_size = kColourMemorySize;
  } else {
    return g;  // no mode has been set: no adapter to write to
  }
  // Programs may poke these bytes; whatever they hold, every cell written
  // stays inside display memory.
  g.columns = std::clamp<int>(Bda16(bda::kVideoColumns), 1, 80);
  g.rows = kRows;
  uint32_t screen = static_cast<uint32_t>(g.columns * g.rows * 2);
  uint32_t page_size = Bda16(bda::kVideoPageSize);
  if (page_size < screen || page_size > g.memory_size) page_size = (screen + 0x7FF) & ~0x7FFu;
  g.page_size = static_cast<uint16_t>(page_size);
  g.pages = std::min<int>(kMaxPages, static_cast<int>(g.memory_size / page_size));
  return g;
}

uint8_t VideoBios::ActivePage(const Geometry& g) {
  uint8_t page = Bda8(bda::kActivePage);
  return page < g.pages ? page : 0;
}

uint32_t VideoBios::CellAddress(const Geometry& g, uint8_t page, int row, int column) {
  return g.memory + page * uint32_t{g.page_size} +
         static_cast<uint32_t>((row * g.columns + column) * 2);
}

void VideoBios::Cursor(uint8_t page, int* row, int* column) {
  uint16_t position =
      Bda16(static_cast<uint16_t>(bda::kCursorPositions + 2 * (page & (kMaxPages - 1))));
  *row = position >> 8;
  *column = position & 0xFF;
}

void VideoBios::WriteCrtc(uint8_t reg, uint8_t value) {
  uint16_t port = Bda16(bda::kCrtcPort);
  if (port != kMonoCrtc && port != kColourCrtc) return;
  ports_.Out(port, reg);
  ports_.Out(port + kDataPort, value);
}

void VideoBios::ProgramCursorAddress(const Geometry& g, uint8_t page) {
  if (g.pages == 0) return;
  int row = 0;
  int column = 0;
  Cursor(page, &row, &column);
  // A position off the screen (FFh,FFh hides the cursor) must not wrap
  // round onto it through the 6845's 14-bit address.
  uint16_t address = kCursorNowhere;
  if (row < g.rows && column < g.columns) {
    address = static_cast<uint16_t>(Bda16(bda::kVideoPageStart) / 2 + row * g.columns + column);
  }
  WriteCrtc(kRegCursorHigh, static_cast<uint8_t>(address >> 8));
  WriteCrtc(kRegCursorLow, static_cast<uint8_t>(address & 0xFF));
}

// ---- the functions ----

void VideoBios::SetMode(uint8_t requested) {
  const TextMode* wanted = FindMode(requested);
  if (wanted == nullptr) return;  // graphics modes are not offered

  // Keep to the adapter that is there: a monochrome card can only show
  // mode 7, a colour card anything but. The equipment switches decide only
  // when both cards answer (or neither).
  bool mono_present = CrtcPresent(kMonoCrtc);
  bool colour_present = CrtcPresent(kColourCrtc);
  bool switches_mono =
      (Bda16(bda::kEquipment) & bda::kEquipmentVideoMask) == bda::kEquipmentVideoMono;
  bool use_mono = mono_present == colour_present ? switches_mono : mono_present;
  uint8_t mode = wanted->mode;
  if (use_mono) {
    mode = 7;
  } else if (mode == 7) {
    mode = 2;  // the colour card's nearest to a monochrome screen
  }
  const TextMode& m = *FindMode(mode);
  uint16_t port = use_mono ? kMonoCrtc : kColourCrtc;

  SetBda8(bda::kVideoMode, m.mode);
  SetBda16(bda::kVideoColumns, m.columns);
  SetBda16(bda::kVideoPageSize, m.page_size);
  SetBda16(bda::kVideoPageStart, 0);
  for (int page = 0; page < kMaxPages; ++page) {
    SetBda16(static_cast<uint16_t>(bda::kCursorPositions + 2 * page), 0);
  }
  SetBda16(bda::kCursorType, m.cursor_type);
  SetBda8(bda::kActivePage, 0);
  SetBda16(bda::kCrtcPort, port);
  SetBda8(bda::kModeRegister, m.mode_register);
  SetBda8(bda::kPaletteRegister, kPaletteDefault);

  if (!(use_mono ? mono_present : colour_present)) return;

  // Video off while the controller is reprogrammed and memory cleared, so
  // the change does not show as noise.
  ports_.Out(port + kModePort, m.mode_register & ~kVideoOn);
  for (uint8_t reg = 0; reg < m.crtc->size(); ++reg) WriteCrtc(reg, (*m.crtc)[reg]);
  WriteCrtc(kRegCursorStart, static_cast<uint8_t>(m.cursor_type >> 8));
  WriteCrtc(kRegCursorEnd, static_cast<uint8_t>(m.cursor_type & 0xFF));
  uint32_t base = use_mono ? kMonoMemory : kColourMemory;
  uint32_t size = use_mono ? kMonoMemorySize : kColourMemorySize;
  for (uint32_t a = 0; a < size; a += 2) {
    mem_.Write(base + a, kBlank);
    mem_.Write(base + a + 1, kNormal);
  }
  ports_.Out(port + kModePort, m.mode_register);
  if (!use_mono) ports_.Out(port + kColourSelectPort, kPaletteDefault);
}

void VideoBios::SetCursorType(uint16_t type) {
  SetBda16(bda::kCursorType, type);
  // Bit 5 of the start line reaches the 6845's cursor mode bits and hides it.
  WriteCrtc(kRegCursorStart, static_cast<uint8_t>(type >> 8));
  WriteCrtc(kRegCursorEnd, static_cast<uint8_t>(type & 0xFF));
}

void VideoBios::SetCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
  if (page >= kMaxPages) return;
  SetBda16(static_cast<uint16_t>(bda::kCursorPositions + 2 * page),
           static_cast<uint16_t>((row << 8) | column));
  Geometry g = Current();
  if (page == ActivePage(g)) ProgramCursorAddress(g, page);
}

void VideoBios::SelectPage(uint8_t page) {
  Geometry g = Current();
  if (page >= g.pages) return;
  uint16_t start = static_cast<uint16_t>(page * g.page_size);
  SetBda8(bda::kActivePage, page);
  SetBda16(bda::kVideoPageStart, start);
  WriteCrtc(kRegStartHigh, static_cast<uint8_t>((start / 2) >> 8));
  WriteCrtc(kRegStartLow, static_cast<uint8_t>((start / 2) & 0xFF));
  ProgramCursorAddress(g, page);
}

void VideoBios::Scroll(bool up, Regs& r) {
  Geometry g = Current();
  if (g.pages == 0) return;
  int bottom = std::min<int>(r.dh(), g.rows - 1);
  int right = std::min<int>(r.dl(), g.columns - 1);
  ScrollWindow(g, up, r.al(), r.bh(), r.ch(), r.cl(), bottom, right);
}

void VideoBios::ScrollWindow(const Geometry& g, bool up, int lines, uint8_t attribute, int top,
                             int left, int bottom, int right) {
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = height;
  uint8_t page = ActivePage(g);
  auto copy_row = [&](int to, int from) {
    for (int c = left; c <= right; ++c) {
      uint32_t src = CellAddress(g, page, from, c);
      uint32_t dst = CellAddress(g, page, to, c);
      mem_.Write(dst, mem_.Read(src));
      mem_.Write(dst + 1, mem_.Read(src + 1));
    }
  };
  auto blank_row = [&](int row) {
    for (int c = left; c <= right; ++c) {
      uint32_t dst = CellAddress(g, page, row, c);
      mem_.Write(dst, kBlank);
      mem_.Write(dst + 1, attribute);
    }
  };
  if (up) {
    for (int row = top; row + lines <= bottom; ++row) copy_row(row, row + lines);
    for (int row = bottom - lines + 1; row <= bottom; ++row) blank_row(row);
  } else {
    for (int row = bottom; row - lines >= top; --row) copy_row(row, row - lines);
    for (int row = top; row < top + lines; ++row) blank_row(row);
  }
}

void VideoBios::WriteCells(uint8_t page, uint8_t character, const uint8_t* attribute,
                           uint16_t count) {
  Geometry g = Current();
  if (page >= g.pages) return;
  int row = 0;
  int column = 0;
  Cursor(page, &row, &column);
  if (row >= g.rows || column >= g.columns) return;
  // The count runs on across rows but stops at the end of the page.
  int position = row * g.columns + column;
  int cells = std::min<int>(count, g.rows * g.columns - position);
  uint32_t a = CellAddress(g, page, row, column);
  for (int i = 0; i < cells; ++i, a += 2) {
    mem_.Write(a, character);
    if (attribute != nullptr) mem_.Write(a + 1, *attribute);
  }
}

void VideoBios::SetColour(uint8_t which, uint8_t value) {
  uint8_t palette = Bda8(bda::kPaletteRegister);
  if (which == 0) {
    palette = static_cast<uint8_t>((palette & 0xE0) | (value & 0x1F));  // border, intensity
  } else if (which == 1) {
    palette = static_cast<uint8_t>((palette & 0xDF) | ((value & 1) << 5));  // graphics palette
  } else {
    return;
  }
  SetBda8(bda::kPaletteRegister, palette);
  if (Bda16(bda::kCrtcPort) == kColourCrtc) ports_.Out(kColourCrtc + kColourSelectPort, palette);
}

void VideoBios::Teletype(uint8_t character) {
  if (character == 0x07) {
    if (bell_) bell_();
    return;
  }
  Geometry g = Current();
  if (g.pages == 0) return;
  uint8_t page = ActivePage(g);
  int row = 0;
  int column = 0;
  Cursor(page, &row, &column);
  // Output at a hidden cursor starts from the nearest cell on the screen
  // rather than writing past the page.
  row = std::min(row, g.rows - 1);
  column = std::min(column, g.columns - 1);

  bool line_feed = false;
  switch (character) {
    case 0x08:
      if (column > 0) --column;
      break;
    case 0x0D:
      column = 0;
      break;
    case 0x0A:
      line_feed = true;
      break;
    default:
      mem_.Write(CellAddress(g, page, row, column), character);
      if (++column == g.columns) {
        column = 0;
        line_feed = true;
      }
      break;
  }
  if (line_feed) {
    if (row < g.rows - 1) {
      ++row;
    } else {
      // The new bottom row takes the attribute of the cell the cursor is on
      // in the old bottom row, so a coloured line goes on in its colour.
      uint8_t attribute = mem_.Read(CellAddress(g, page, row, column) + 1);
      ScrollWindow(g, true, 1, attribute, 0, 0, g.rows - 1, g.columns - 1);
    }
  }
  SetCursorPosition(page, static_cast<uint8_t>(row), static_cast<uint8_t>(column));
}

}  // namespace machine
