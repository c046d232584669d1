// A text display adapter built around a 6845 CRT controller: the colour
// card (ports 3D0h-3DFh, 16 KB at B8000h), the monochrome card (3B0h-3BFh,
// 4 KB at B0000h), or an EGA seen through its colour-compatible registers.
//
// Display memory is plain RAM that the board maps; the adapter only reads it
// to show the screen. The status port follows the beam, computed from the
// virtual clock whenever it is read: programs measure the frame rate and the
// number of displayed lines with it, so its timing comes from the monitor
// the profile describes rather than from the CRTC timing registers.
#pragma once

#include <array>
#include <cstdint>

#include "machine/core/memory_bus.h"
#include "machine/core/port_bus.h"
#include "machine/core/scheduler.h"
#include "machine/devices/text_video_faults.h"

namespace machine {

// Which card the profile puts in the machine.
enum class DisplayAdapter { kColour, kMonochrome, kEga, kNone };

class TextVideoAdapter : public PortDevice {
 public:
  // Port offsets from port_base().
  static constexpr uint16_t kCrtcIndex = 0x04;     // also at 0, 2, 6: the chip decodes A0 only
  static constexpr uint16_t kCrtcData = 0x05;      // also at 1, 3, 7
  static constexpr uint16_t kModeControl = 0x08;   // write-only
  static constexpr uint16_t kColourSelect = 0x09;  // write-only, colour card only
  static constexpr uint16_t kStatus = 0x0A;        // read-only

  // CRTC registers the BIOS and the programs use.
  static constexpr uint8_t kMaxScanLine = 0x09;     // scan lines per character row, minus 1
  static constexpr uint8_t kCursorStartReg = 0x0A;  // b4-0 first line, b6-5 cursor mode
  static constexpr uint8_t kCursorEndReg = 0x0B;    // b4-0 last line
  static constexpr uint8_t kStartHigh = 0x0C;       // display start address, write-only
  static constexpr uint8_t kStartLow = 0x0D;
  static constexpr uint8_t kCursorHigh = 0x0E;  // cursor address, readable
  static constexpr uint8_t kCursorLow = 0x0F;
  static constexpr int kCrtcRegisters = 18;

  // Mode control bits.
  static constexpr uint8_t kMode80Columns = 0x01;  // colour: 80 columns (mono: high resolution)
  static constexpr uint8_t kModeGraphics = 0x02;   // colour: graphics (not shown here)
  static constexpr uint8_t kModeBurstOff = 0x04;   // colour: black and white
  static constexpr uint8_t kModeVideoOn = 0x08;    // video enable
  static constexpr uint8_t kModeBlink = 0x20;      // attribute bit 7 blinks

  // Cursor start register, bits 6-5: 01 switches the cursor off.
  static constexpr uint8_t kCursorModeMask = 0x60;
  static constexpr uint8_t kCursorOff = 0x20;

  // Colour status bits.
  static constexpr uint8_t kStatusDisplayOff = 0x01;  // outside the display area (any blanking)
  static constexpr uint8_t kStatusVRetrace = 0x08;    // vertical retrace
  // Monochrome status bits.
  static constexpr uint8_t kStatusHRetrace = 0x01;  // horizontal retrace
  static constexpr uint8_t kStatusVideo = 0x08;     // video signal

  static constexpr int kRows = 25;

  using Faults = TextVideoFaults;

  TextVideoAdapter(Scheduler& scheduler, MemoryBus& mem, DisplayAdapter kind, double refresh_hz,
                   int displayed_lines, int total_lines, Faults faults = {});

  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;
  // No port of the adapter has a read side effect.
  uint8_t Peek(uint16_t offset) override { return Read(offset); }

  DisplayAdapter kind() const { return kind_; }
  bool monochrome() const { return kind_ == DisplayAdapter::kMonochrome; }
  uint16_t port_base() const { return monochrome() ? 0x3B0 : 0x3D0; }
  uint32_t memory_base() const { return monochrome() ? 0xB0000 : 0xB8000; }
  // 0 without an adapter: nothing to map.
  uint32_t memory_size() const;

  // ---- what the screen shows, for the frontends ----
  // The BIOS mode number the mode control register stands for (0..3, 7).
  uint8_t mode() const;
  int columns() const;
  int rows() const { return kRows; }
  // rows() x columns() cells of (character, attribute) from the display start.
  const uint8_t* Cells() const;
  // On the screen, switched on, and within the character cell.
  bool CursorVisible() const;
  // Relative to the display start; may lie outside the screen.
  int CursorRow() const;
  int CursorColumn() const;
  uint8_t CursorStart() const { return crtc_[kCursorStartReg] & 0x1F; }
  uint8_t CursorEnd() const { return crtc_[kCursorEndReg] & 0x1F; }
  uint8_t border() const { return colour_select_ & 0x0F; }
  // The colour lines to the monitor that can go high (bit 0 blue, 1 green,
  // 2 red, 3 intensity, as in an attribute's nibble): every colour the
  // monitor shows, the border's too, is the attribute's colour AND this.
  // The monochrome card has its own two lines and no such fault.
  uint8_t colour_lines() const {
    return kind_ == DisplayAdapter::kMonochrome ? 0x0F : static_cast<uint8_t>(0x0F & ~faults_.dead_lines);
  }
  // Mode control bit 5: attribute bit 7 blinks the character; clear, it
  // gives the background its intensity instead (both cards).
  bool blink_enabled() const { return (mode_control_ & kModeBlink) != 0; }
  uint8_t mode_control() const { return mode_control_; }
  uint16_t start_address() const;
  uint16_t cursor_address() const;
  uint8_t crtc_register(uint8_t reg) const { return reg < kCrtcRegisters ? crtc_[reg] : 0; }

 private:
  uint8_t Status() const;
  // Cursor address less the display start, in the 6845's 14-bit space.
  int CursorOffset() const;

  Scheduler& scheduler_;
  MemoryBus& mem_;
  DisplayAdapter kind_;
  Faults faults_;
  // Beam timing, in nanoseconds and lines.
  int64_t frame_ns_;
  int total_lines_;
  int displayed_lines_;
  int retrace_first_line_;
  int retrace_end_line_;         // first line after the vertical retrace
  int64_t line_display_scaled_;  // display-enable part of a line, ns x total_lines_

  uint8_t index_ = 0;
  std::array<uint8_t, kCrtcRegisters> crtc_{};
  uint8_t mode_control_ = 0;
  uint8_t colour_select_ = 0;
  // What a machine without a display shows: blanks.
  std::array<uint8_t, 80 * kRows * 2> blank_{};
};

}  // namespace machine
