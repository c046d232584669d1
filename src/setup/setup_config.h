// The setup record: the working copy of the CMOS configuration that the setup
// screen edits, the image of CMOS registers 10h-2Dh it is saved through, and
// the status flags shared by the setup screens. All of it lives for the whole
// run; only the date and time are re-read each time the setup screen opens.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "setup/setup_texts.h"

namespace fdu {

// SystemOptionsByte (CMOS register 3Fh) bits.
inline constexpr uint8_t kOptionHighSpeed = 0x01;    // power-on speed high (else standard)
inline constexpr uint8_t kOptionSwitchesOff = 0x02;  // speed switch / panel buttons disabled
inline constexpr uint8_t kOptionKeyclickOn = 0x04;   // keyclick on at power-on
inline constexpr uint8_t kOptionLcdOff = 0x20;       // LCD panel dark at power-on
inline constexpr uint8_t kOptionGdaAdapter = 0x80;   // bit 2 of DisplayAdapterCode
inline constexpr uint8_t kDefaultSystemOptions = 0x81;

// DisketteTypeCode values.
inline constexpr uint8_t kDisketteNone = 0;
inline constexpr uint8_t kDiskette360K = 1;
inline constexpr uint8_t kDiskette1200K = 2;
inline constexpr uint8_t kDiskette720K = 3;
inline constexpr uint8_t kDiskette1440K = 4;  // shown when CMOS holds it, never chosen

// DisplayAdapterCode values (bits 1-0 in register 14h, bit 2 in 3Fh bit 7).
inline constexpr uint8_t kAdapterEga = 0;
inline constexpr uint8_t kAdapterCga40 = 1;
inline constexpr uint8_t kAdapterCga80 = 2;
inline constexpr uint8_t kAdapterMonochrome = 3;
inline constexpr uint8_t kAdapterNone = 4;
inline constexpr uint8_t kAdapterGdaColour40 = 5;
inline constexpr uint8_t kAdapterGdaColour80 = 6;
inline constexpr uint8_t kAdapterGdaMonochrome = 7;

inline constexpr size_t kDisketteTextWidth = setup_texts::kDisketteTextWidth;
inline constexpr size_t kDisplayAdapterTextWidth = setup_texts::kDisplayAdapterTextWidth;

// The 42-column text of a DisketteTypeCode (leading blank, padded). Codes the
// program has no name for (5-15 can only come from a foreign CMOS) give 42
// blanks rather than reading past the table.
std::string_view DisketteTypeText(uint8_t code);
// The 37-column text of a DisplayAdapterCode (0-7; higher bits are ignored).
std::string_view DisplayAdapterText(uint8_t code);

struct SetupConfig {
  uint8_t DisketteTypeA = 0;  // DisketteTypeCode
  uint8_t DisketteTypeB = 0;
  uint8_t HardDiskTypeC = 0;  // 0 = none, else a hard disk type (disk_types.h)
  uint8_t HardDiskTypeD = 0;
  uint8_t DisplayAdapter = 0;      // DisplayAdapterCode
  uint8_t SystemOptions = 0;       // SystemOptionsByte
  uint16_t BaseMemoryKb = 0;       // INT 12h at program start
  uint16_t ExpansionMemoryKb = 0;  // INT 15h AH=88h at program start
  uint8_t Year = 0;                // 0-99
  uint8_t Month = 0;
  uint8_t Day = 0;
  uint8_t Hours = 0;  // 24-hour
  uint8_t Minutes = 0;
  uint8_t Seconds = 0;
  uint8_t LastSecondSeen = 0;  // the DOS clock's seconds last seen by the setup clock
};

// One byte per CMOS register 10h-2Dh.
inline constexpr uint8_t kCmosImageFirst = 0x10;
inline constexpr size_t kCmosImageSize = 30;
using CmosImage = std::array<uint8_t, kCmosImageSize>;

struct SetupStatus {
  // Set by the record's operations.
  bool ConfigErased = false;       // register 0Eh said the configuration is invalid
  bool MemorySizeChanged = false;  // register 0Eh bit 4
  bool ClockRedraw = false;        // the setup clock was (re)loaded: redraw date and time
  bool ClockChanged = false;       // clock from DOS or typed by the user: counts as unsaved
  // Owned by the setup key loop.
  bool SaveArmed = false;
  bool LeaveArmed = false;
  bool Typing = false;
  bool EntryRejected = false;
};

// The one instance of each.
SetupConfig& Config();
CmosImage& SetupImage();
SetupStatus& SetupFlags();

// Start-up: memory sizes from the BIOS, then ReadCmosConfig.
void InitSetupConfig();
// CMOS into Config() ("Restore Settings"), then LoadSetupClock. An invalid
// configuration loads the defaults instead and sets ConfigErased.
void ReadCmosConfig();
// Factory defaults ("Default Settings"), clock from DOS; memory sizes kept.
void LoadDefaultConfig();
// Date and time from the RTC, or from DOS when the RTC is invalid or out of range.
void LoadSetupClock();
// Config() into SetupImage() (bytes 10h, 12h, 14h-1Ah) and SystemOptions bit 7.
void BuildCmosImage();
// The check made when leaving the setup screen: true when saving would change anything.
bool ConfigDiffersFromCmos();
// Writes the image, checksum, options byte, clock; resets the RTC status and
// restarts the machine. Does not return.
[[noreturn]] void SaveConfigAndReboot();
// Unsigned 16-bit sum of the 30 image bytes.
uint16_t CmosChecksum(const CmosImage& image);

// Registers the record's start-up hook (init_setup_config).
void RegisterCmosRecord();

}  // namespace fdu
