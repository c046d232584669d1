#include "machine/devices/text_video.h"

#include <algorithm>
#include <cmath>

namespace machine {

namespace {

// Bits each 6845 register holds; the rest of a written byte is lost.
constexpr std::array<uint8_t, TextVideoAdapter::kCrtcRegisters> kRegisterMask = {
    0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x1F, 0x7F, 0x7F, 0x03,
    0x1F, 0x7F, 0x1F, 0x3F, 0xFF, 0x3F, 0xFF, 0x00, 0x00};

// The 6845 counts character addresses in 14 bits.
constexpr int kAddressMask = 0x3FFF;

// The part of every scan line spent in horizontal blanking. A line is never
// given less than this, so a program polling about once a microsecond always
// sees each line's blanking.
constexpr double kBlankFraction = 0.2;
constexpr Nanos kMinLineBlank = 3 * kMicro;

// Vertical retrace starts a third of the way into the lines below the
// display area and lasts up to 16 lines, as a 6845's vertical sync does.
constexpr int kMaxRetraceLines = 16;

}  // namespace

TextVideoAdapter::TextVideoAdapter(Scheduler& scheduler, MemoryBus& mem, DisplayAdapter kind,
                                   double refresh_hz, int displayed_lines, int total_lines,
                                   Faults faults)
    : scheduler_(scheduler), mem_(mem), kind_(kind), faults_(faults) {
  // A profile is checked before it gets here; should odd numbers arrive all
  // the same, the beam keeps to a frame that a monitor could draw.
  if (!std::isfinite(refresh_hz) || refresh_hz < 1.0 || refresh_hz > 1000.0) refresh_hz = 60.0;
  displayed_lines_ = std::clamp(displayed_lines, 1, 2000);
  total_lines_ = std::clamp(total_lines, displayed_lines_ + 4, 4000);
  frame_ns_ = std::llround(1e9 / refresh_hz);

  // Positions within a frame are kept as ns x total_lines_ so that line
  // boundaries fall on whole numbers: a line is then frame_ns_ long.
  int64_t blank = std::max<int64_t>(std::llround(static_cast<double>(frame_ns_) * kBlankFraction),
                                    kMinLineBlank * total_lines_);
  blank = std::min(blank, frame_ns_ / 2);
  line_display_scaled_ = frame_ns_ - blank;

  int below = total_lines_ - displayed_lines_;
  retrace_first_line_ = displayed_lines_ + below / 3;
  int length = std::clamp(below / 4, 1, kMaxRetraceLines);
  retrace_end_line_ = std::min(retrace_first_line_ + length, total_lines_ - 1);

  for (size_t i = 0; i < blank_.size(); i += 2) {
    blank_[i] = ' ';
    blank_[i + 1] = 0x07;
  }
}

uint32_t TextVideoAdapter::memory_size() const {
  switch (kind_) {
    case DisplayAdapter::kMonochrome:
      return 0x1000;
    case DisplayAdapter::kColour:
    case DisplayAdapter::kEga:
      return 0x4000;
    case DisplayAdapter::kNone:
      break;
  }
  return 0;
}

uint8_t TextVideoAdapter::Read(uint16_t offset) {
  if (kind_ == DisplayAdapter::kNone) return 0xFF;
  offset &= 0x0F;
  if (offset < 8) {
    // The index register is write-only: the bus floats.
    if ((offset & 1) == 0) return 0xFF;
    // Of the registers a program sets, only the cursor address reads back;
    // the light pen registers hold 0 as no pen ever strikes.
    switch (index_) {
      case kCursorHigh:
      case kCursorLow:
      case 0x10:
      case 0x11:
        return crtc_[index_];
      default:
        return 0;
    }
  }
  if (offset == kStatus) return Status();
  return 0xFF;  // mode control and colour select are write-only
}

void TextVideoAdapter::Write(uint16_t offset, uint8_t value) {
  if (kind_ == DisplayAdapter::kNone) return;
  offset &= 0x0F;
  if (offset < 8) {
    if ((offset & 1) == 0) {
      index_ = value & 0x1F;
    } else if (index_ < kCrtcRegisters) {
      crtc_[index_] = value & kRegisterMask[index_];
    }
    return;
  }
  switch (offset) {
    case kModeControl:
      mode_control_ = value;
      break;
    case kColourSelect:
      // The monochrome card has no colour select register.
      if (!monochrome()) colour_select_ = value;
      break;
    default:
      // 3xBh/3xCh clear and set the light pen latch: there is no pen.
      break;
  }
}

uint8_t TextVideoAdapter::Status() const {
  int64_t scaled = (scheduler_.Now() % frame_ns_) * total_lines_;
  int line = static_cast<int>(scaled / frame_ns_);
  bool in_line_display = scaled % frame_ns_ < line_display_scaled_;
  bool display_enable = line < displayed_lines_ && in_line_display;
  if (monochrome()) {
    // Horizontal sync runs through every line, the vertical blank as well.
    // The video bit follows the dots; with no dots modelled it follows the
    // display area, where a text screen has them.
    uint8_t status = in_line_display ? 0 : kStatusHRetrace;
    if (display_enable && (mode_control_ & kModeVideoOn) != 0) status |= kStatusVideo;
    return status;
  }
  uint8_t status = display_enable ? 0 : kStatusDisplayOff;
  if (line >= retrace_first_line_ && line < retrace_end_line_) status |= kStatusVRetrace;
  return status;
}

uint8_t TextVideoAdapter::mode() const {
  if (monochrome()) return 7;
  if (kind_ == DisplayAdapter::kNone) return 3;
  // Graphics modes are not shown; their register values read as the text
  // mode of the same width.
  uint8_t m = (mode_control_ & kMode80Columns) != 0 ? 2 : 0;
  if ((mode_control_ & kModeBurstOff) == 0) m += 1;
  return m;
}

int TextVideoAdapter::columns() const {
  if (monochrome() || kind_ == DisplayAdapter::kNone) return 80;
  return (mode_control_ & kMode80Columns) != 0 ? 80 : 40;
}

uint16_t TextVideoAdapter::start_address() const {
  return static_cast<uint16_t>(((crtc_[kStartHigh] & 0x3F) << 8) | crtc_[kStartLow]);
}

uint16_t TextVideoAdapter::cursor_address() const {
  return static_cast<uint16_t>(((crtc_[kCursorHigh] & 0x3F) << 8) | crtc_[kCursorLow]);
}

const uint8_t* TextVideoAdapter::Cells() const {
  uint32_t size = memory_size();
  if (size == 0) return blank_.data();
  uint32_t bytes = static_cast<uint32_t>(rows() * columns() * 2);
  // The card wraps a screen that starts near the end of its memory; a flat
  // view cannot, so such a screen is shown from the last whole screen.
  uint32_t offset = (static_cast<uint32_t>(start_address()) * 2) % size;
  if (offset + bytes > size) offset = size - bytes;
  return mem_.Raw(memory_base() + offset);
}

int TextVideoAdapter::CursorOffset() const {
  return (cursor_address() - start_address()) & kAddressMask;
}

int TextVideoAdapter::CursorRow() const { return CursorOffset() / columns(); }
int TextVideoAdapter::CursorColumn() const { return CursorOffset() % columns(); }

bool TextVideoAdapter::CursorVisible() const {
  if (kind_ == DisplayAdapter::kNone) return false;
  if ((mode_control_ & kModeVideoOn) == 0) return false;
  if ((crtc_[kCursorStartReg] & kCursorModeMask) == kCursorOff) return false;
  // A cursor starting below the last line of the character cell never shows.
  if (CursorStart() > (crtc_[kMaxScanLine] & 0x1F)) return false;
  return CursorOffset() < rows() * columns();
}

}  // namespace machine
