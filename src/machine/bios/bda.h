// The BIOS data area of a PC/AT: byte offsets within segment 0040h and what
// the BIOS keeps there. Programs read these bytes directly, so every BIOS
// service and POST keeps them exactly where an AT BIOS has them.
#pragma once

#include <cstdint>

namespace machine::bda {

// Linear address of the area (0040:0000).
constexpr uint32_t kBase = 0x400;

// ---- ports and equipment ----
constexpr uint16_t kSerialBase = 0x00;     // 4 words: base ports of COM1..COM4, 0 = absent
constexpr uint16_t kParallelBase = 0x08;   // 3 words: base ports of LPT1..LPT3, 0 = absent
constexpr uint16_t kParallel4Base = 0x0E;  // word: LPT4 (the extended data segment on later BIOSes)
constexpr uint16_t kEquipment = 0x10;      // word: the INT 11h equipment list
constexpr uint16_t kManufacturingTest = 0x12;  // byte: POST manufacturing test flags
constexpr uint16_t kMemorySize = 0x13;         // word: base memory in KB (INT 12h)
constexpr uint16_t kKeyclickFlags = 0x15;      // byte: bit 7 keyclick on (kept by the vendor BIOS)
constexpr uint16_t kPostFlags = 0x16;          // byte: reserved for POST

// Equipment word bits 5-4: the initial video mode.
constexpr uint16_t kEquipmentVideoMask = 0x0030;
constexpr uint16_t kEquipmentVideoNone = 0x0000;  // adapter with its own BIOS, or none
constexpr uint16_t kEquipmentVideo40 = 0x0010;    // 40x25 colour
constexpr uint16_t kEquipmentVideo80 = 0x0020;    // 80x25 colour
constexpr uint16_t kEquipmentVideoMono = 0x0030;  // 80x25 monochrome

// ---- keyboard ----
constexpr uint16_t kShiftFlags = 0x17;        // byte: shift and lock states
constexpr uint16_t kHeldFlags = 0x18;         // byte: keys held down, Pause
constexpr uint16_t kAltEntry = 0x19;          // byte: code being typed with Alt+keypad
constexpr uint16_t kBufferHead = 0x1A;        // word: offset of the next word to read
constexpr uint16_t kBufferTail = 0x1C;        // word: offset of the next free word
constexpr uint16_t kBuffer = 0x1E;            // 16 words, to 3Dh: the default key buffer
constexpr uint16_t kBufferDefaultEnd = 0x3E;  // just past the default buffer

// ---- diskette ----
constexpr uint16_t kRecalibrateStatus = 0x3E;  // byte: drives recalibrated, interrupt seen (b7)
constexpr uint16_t kMotorStatus = 0x3F;     // byte: motors running (b3-0), write in progress (b7)
constexpr uint16_t kMotorCount = 0x40;      // byte: ticks until the motors are switched off
constexpr uint16_t kDisketteStatus = 0x41;  // byte: status of the last diskette operation
constexpr uint16_t kFdcResults = 0x42;      // 7 bytes: result phase of the controller

// ---- video ----
constexpr uint16_t kVideoMode = 0x49;        // byte: current video mode
constexpr uint16_t kVideoColumns = 0x4A;     // word: characters per row
constexpr uint16_t kVideoPageSize = 0x4C;    // word: bytes of display memory per page
constexpr uint16_t kVideoPageStart = 0x4E;   // word: byte offset of the active page
constexpr uint16_t kCursorPositions = 0x50;  // 8 words: column (low), row (high) per page
constexpr uint16_t kCursorType = 0x60;       // word: end line (low, 60h), start line (high, 61h)
constexpr uint16_t kActivePage = 0x62;       // byte: displayed page
constexpr uint16_t kCrtcPort = 0x63;         // word: CRTC index port, 3B4h or 3D4h
constexpr uint16_t kModeRegister = 0x65;     // byte: value last written to 3x8h
constexpr uint16_t kPaletteRegister = 0x66;  // byte: value last written to 3D9h

// ---- system ----
constexpr uint16_t kResetVector = 0x67;    // dword: where a shutdown-code 0Ah restart resumes
constexpr uint16_t kLastInterrupt = 0x6B;  // byte: POST's last unexpected interrupt
constexpr uint16_t kTickCount = 0x6C;      // dword: timer ticks since midnight
// Ticks in a day: the count wraps to 0 here and the midnight flag is set
// (1193180 / 65536 ticks a second, rounded to a whole number for the day).
constexpr uint32_t kTicksPerDay = 0x1800B0;
constexpr uint16_t kMidnight = 0x70;       // byte: nonzero once the tick count passed midnight
constexpr uint16_t kBreakFlag = 0x71;      // byte: bit 7 Ctrl-Break was pressed
constexpr uint16_t kResetFlag = 0x72;      // word: 1234h warm start, skip the memory test
constexpr uint16_t kWarmStart = 0x1234;    // value of kResetFlag for a warm start

// ---- hard disk ----
constexpr uint16_t kHardDiskStatus = 0x74;      // byte: status of the last hard disk operation
constexpr uint16_t kHardDiskCount = 0x75;       // byte: number of hard disks
constexpr uint16_t kHardDiskControl = 0x76;     // byte: control byte of the drive parameters
constexpr uint16_t kHardDiskPortOffset = 0x77;  // byte: port offset of the controller

// ---- time-outs ----
constexpr uint16_t kParallelTimeouts = 0x78;  // 4 bytes: LPT1..LPT4 busy time-outs
constexpr uint16_t kSerialTimeouts = 0x7C;    // 4 bytes: COM1..COM4 time-outs

// ---- keyboard buffer bounds ----
constexpr uint16_t kBufferStart = 0x80;  // word: offset of the buffer's first word
constexpr uint16_t kBufferEnd = 0x82;    // word: offset just past its last word

// ---- EGA and later adapters ----
constexpr uint16_t kVideoRows = 0x84;      // byte: rows on the screen minus 1
constexpr uint16_t kCharHeight = 0x85;     // word: scan lines per character
constexpr uint16_t kVideoOptions = 0x87;   // byte: adapter options
constexpr uint16_t kVideoSwitches = 0x88;  // byte: adapter switches
constexpr uint16_t kVgaFlags = 0x89;       // byte: later adapters' flags

// ---- diskette and hard disk controller state ----
constexpr uint16_t kDisketteDataRate = 0x8B;        // byte: last data rate selected
constexpr uint16_t kHardDiskStatusReg = 0x8C;       // byte: controller status register
constexpr uint16_t kHardDiskErrorReg = 0x8D;        // byte: controller error register
constexpr uint16_t kHardDiskInterrupt = 0x8E;       // byte: FFh when the controller interrupted
constexpr uint16_t kDisketteControllerInfo = 0x8F;  // byte: drive types found
constexpr uint16_t kMediaState = 0x90;              // 2 bytes: media state of drives 0 and 1
constexpr uint16_t kMediaStartState = 0x92;  // 2 bytes: media state at the start of an operation
constexpr uint16_t kCurrentCylinder = 0x94;  // 2 bytes: cylinder of drives 0 and 1

// ---- keyboard, continued ----
constexpr uint16_t kKeyboardMode = 0x96;  // byte: prefixes, right-hand modifiers, 101-key
constexpr uint16_t kLedFlags = 0x97;      // byte: LEDs and keyboard command status

// ---- event wait (INT 15h AH=83h/86h) ----
constexpr uint16_t kWaitFlagPointer = 0x98;  // dword: the caller's flag byte
constexpr uint16_t kWaitCount = 0x9C;        // dword: microseconds still to wait
constexpr uint16_t kWaitActive = 0xA0;       // byte: bit 0 a wait is running, bit 7 time is up

// ---- beyond the area proper ----
constexpr uint16_t kVideoSavePointer = 0xA8;    // dword: adapter parameter tables
constexpr uint16_t kPrintScreenStatus = 0x100;  // byte (0050:0000): print screen status

}  // namespace machine::bda
