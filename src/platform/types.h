// Small value types shared by the utility and the machine it runs on.
#pragma once

#include <cstdint>

namespace platform {

// A real-mode far pointer (segment:offset).
struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;

  constexpr uint32_t Linear() const {
    return (static_cast<uint32_t>(segment) << 4) + offset;
  }
  friend constexpr bool operator==(const FarPtr&, const FarPtr&) = default;
};

// A keystroke as the keyboard BIOS hands it out: scan code and character.
struct KeyStroke {
  uint8_t scan = 0;
  uint8_t character = 0;
};

// The cursor as INT 10h AH=03h reports it (0-based row and column, shape in CX).
struct CursorInfo {
  uint8_t row = 0;
  uint8_t column = 0;
  uint16_t shape = 0;
};

struct DosDate {
  uint16_t year = 1980;
  uint8_t month = 1;
  uint8_t day = 1;
  uint8_t weekday = 0;  // 0 = Sunday
};

struct DosTime {
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t hundredths = 0;
};

// Result of a DOS memory call: carry set means failure, `value` is then the
// DOS error code (and for a failed allocation `largest` the biggest block).
struct DosMemResult {
  bool carry = false;
  uint16_t value = 0;    // segment of the block, or the error code
  uint16_t largest = 0;  // paragraphs available when an allocation fails
};

// Result of INT 1Ah calls that report through the carry flag.
struct RtcTime {
  bool carry = false;
  uint8_t hours_bcd = 0;
  uint8_t minutes_bcd = 0;
  uint8_t seconds_bcd = 0;
  uint8_t dst = 0;
};

struct RtcDate {
  bool carry = false;
  uint8_t century_bcd = 0;
  uint8_t year_bcd = 0;
  uint8_t month_bcd = 0;
  uint8_t day_bcd = 0;
};

struct TickCount {
  uint32_t ticks = 0;
  uint8_t midnight = 0;
};

// Result of a vendor BIOS extension call (INT 15h AH=04h/06h/07h).
struct VendorResult {
  uint16_t ax = 0;  // AX after the call; callers look at AL
  FarPtr es_bx;     // ES:BX after the call (function 0407h)

  constexpr uint8_t al() const { return static_cast<uint8_t>(ax & 0xFF); }
};

// Result of the INT 15h AH=87h block move.
struct BlockMoveResult {
  bool carry = false;
  uint8_t ah = 0;
};

// Result of an INT 13h call: carry set means failure, AH is then the status;
// AL is what the call left there (sectors moved for reads and writes).
struct DiskResult {
  bool carry = false;
  uint8_t ah = 0;
  uint8_t al = 0;
};

// Where a disk call works: the BIOS's own packing of cylinder, sector and
// head. CH holds cylinder bits 0-7; CL holds the sector in bits 0-5 and, for
// hard disks, cylinder bits 8-9 in bits 6-7; DH the head.
struct DiskPlace {
  uint8_t ch = 0;
  uint8_t cl = 0;
  uint8_t dh = 0;
};

// INT 13h AH=08h: the drive's last cylinder, sector and head in CH/CL/DH as
// above, the number of drives of its kind in DL, the diskette drive type in
// BL and the diskette parameter table in ES:DI.
struct DriveParameters {
  bool carry = false;
  uint8_t ah = 0;
  uint8_t bl = 0;
  DiskPlace last;
  uint8_t dl = 0;
  FarPtr es_di;
};

// INT 13h AH=15h: the drive type in AH (0 none, 1 diskette without change
// line, 2 diskette with change line, 3 hard disk) and, for a hard disk, its
// number of sectors in CX:DX.
struct DiskTypeResult {
  bool carry = false;
  uint8_t ah = 0;
  uint32_t sectors = 0;
};

}  // namespace platform
