// INT 10h: the video BIOS for the text modes of the colour and monochrome
// adapters. Like the ROM it stands for, it reaches the adapter only through
// its ports and display memory and keeps its state in the BIOS data area,
// where programs read it directly.
#pragma once

#include <cstdint>
#include <functional>

#include "machine/bios/bda.h"
#include "machine/core/memory_bus.h"
#include "machine/core/port_bus.h"
#include "machine/core/regs.h"

namespace machine {

class VideoBios {
 public:
  VideoBios(MemoryBus& mem, PortBus& ports, std::function<void()> bell);

  void Int10(Regs& r);
  // POST: sets the video fields of the BIOS data area through a mode set.
  void Initialise(uint8_t mode);

 private:
  struct Geometry {
    uint32_t memory = 0;  // linear address of display memory
    uint32_t memory_size = 0;
    int columns = 80;
    int rows = 25;
    int pages = 0;           // 0: no adapter answers at the CRTC port
    uint16_t page_size = 0;  // bytes
  };

  void SetMode(uint8_t mode);
  void SetCursorType(uint16_t type);
  void SetCursorPosition(uint8_t page, uint8_t row, uint8_t column);
  void SelectPage(uint8_t page);
  void Scroll(bool up, Regs& r);
  void WriteCells(uint8_t page, uint8_t character, const uint8_t* attribute, uint16_t count);
  void SetColour(uint8_t which, uint8_t value);
  void Teletype(uint8_t character);

  // Which adapters answer: a 6845 keeps what is written to its cursor
  // address register, an empty port range does not.
  bool CrtcPresent(uint16_t index_port);
  Geometry Current();
  // Linear address of a cell of a page.
  uint32_t CellAddress(const Geometry& g, uint8_t page, int row, int column);
  // Cursor of a page as (row, column).
  void Cursor(uint8_t page, int* row, int* column);
  // The first page that does not exist is never written to.
  uint8_t ActivePage(const Geometry& g);
  void ProgramCursorAddress(const Geometry& g, uint8_t page);
  void WriteCrtc(uint8_t reg, uint8_t value);
  void ScrollWindow(const Geometry& g, bool up, int lines, uint8_t attribute, int top, int left,
                    int bottom, int right);

  uint8_t Bda8(uint16_t offset) { return mem_.Read(bda::kBase + offset); }
  uint16_t Bda16(uint16_t offset);
  void SetBda8(uint16_t offset, uint8_t value) { mem_.Write(bda::kBase + offset, value); }
  void SetBda16(uint16_t offset, uint16_t value);

  MemoryBus& mem_;
  PortBus& ports_;
  std::function<void()> bell_;
};

}  // namespace machine
