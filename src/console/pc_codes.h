// The PC/AT's numbers that the screens and tests share, each named once:
// the characters keys give and console output takes, the DOS input
// functions the program reads keys with, the interrupt controllers' ports
// and commands, the keyboard controller's ports, the BIOS data area, the
// equipment word's bits and the display memory segments.
#pragma once

#include <cstdint>

namespace fdu {

// Characters, as a key gives them and as console output takes them.
inline constexpr uint8_t kExtendedKey = 0x00;  // from DOS input: a scan code follows
inline constexpr uint8_t kCtrlD = 0x04;
inline constexpr uint8_t kBell = 0x07;
inline constexpr uint8_t kBackspace = 0x08;
inline constexpr uint8_t kTab = 0x09;
inline constexpr uint8_t kLineFeed = 0x0A;
inline constexpr uint8_t kCarriageReturn = 0x0D;
inline constexpr uint8_t kEnter = kCarriageReturn;  // what the Enter key types
inline constexpr uint8_t kCtrlS = 0x13;
inline constexpr uint8_t kEscape = 0x1B;
inline constexpr uint8_t kSpace = 0x20;

// DOS character input (INT 21h AH), also as the function that AH=0Ch runs
// after it has emptied the type-ahead.
inline constexpr uint8_t kDosReadRaw = 0x07;     // no echo, no Ctrl-C check
inline constexpr uint8_t kDosReadNoEcho = 0x08;  // no echo

// Interrupt vectors that hold data, not code.
inline constexpr uint8_t kDisketteParameterVector = 0x1E;  // the diskette parameter table

// 80286 descriptor access bytes.
inline constexpr uint8_t kDataSegmentAccess = 0x93;  // present, writable data, accessed

// The 8259 interrupt controller pair.
inline constexpr uint16_t kPicMasterCommand = 0x20;
inline constexpr uint16_t kPicMasterMask = 0x21;
inline constexpr uint16_t kPicSlaveCommand = 0xA0;
inline constexpr uint16_t kPicSlaveMask = 0xA1;
inline constexpr uint8_t kEndOfInterrupt = 0x20;  // OCW2: non-specific end of interrupt
inline constexpr uint8_t kCascadeBit = 0x04;      // master mask: IRQ 2, where the slave sits

// The 8042 keyboard controller.
inline constexpr uint16_t kKbcDataPort = 0x60;
inline constexpr uint16_t kKbcStatusPort = 0x64;  // status when read, command when written
inline constexpr uint8_t kKbcInputFull = 0x02;    // status: the last byte is not taken yet

// The BIOS data area and the offsets in it the program reads or writes.
inline constexpr uint16_t kBdaSegment = 0x0040;
inline constexpr uint16_t kBdaSerialPorts = 0x0000;      // four words: the UART bases
inline constexpr uint16_t kBdaPrinterPorts = 0x0008;     // three words: the printer port bases
inline constexpr uint16_t kBdaVendorFlags = 0x0015;      // the machine's own: keyclick
inline constexpr uint16_t kBdaShiftFlags = 0x0017;       // keyboard shift and lock states
inline constexpr uint16_t kBdaDisketteSeekStatus = 0x003E;  // bit 7: the diskette IRQ came
inline constexpr uint16_t kBdaResumePointer = 0x0067;    // far pointer after a shutdown reset
inline constexpr uint16_t kBdaHardDiskCount = 0x0075;    // hard disks POST found
inline constexpr uint16_t kBdaDisketteCylinder = 0x0094;  // current cylinder, one byte a drive
inline constexpr uint16_t kBdaLedFlags = 0x0097;         // keyboard LED states

// The equipment word (INT 11h).
inline constexpr uint16_t kEquipmentCoprocessor = 0x0002;
inline constexpr uint16_t kEquipmentVideoMask = 0x0030;   // the initial video mode
inline constexpr uint16_t kEquipmentMonochrome = 0x0030;  // 80×25 on the monochrome adapter

// Display memory.
inline constexpr uint16_t kMonochromeSegment = 0xB000;
inline constexpr uint16_t kColourSegment = 0xB800;

}  // namespace fdu
