// The words of the setup screen as data alone: the values of its fields,
// their labels and the messages about the configuration read. The setup
// screen draws with them, and the host's service report, which reads the
// CMOS from outside the machine, decodes a configuration into the same
// words. Nothing here calls anything, so the report includes this header
// without linking the utility.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace fdu::setup_texts {

inline constexpr size_t kDisketteTextWidth = 42;
inline constexpr size_t kDisplayAdapterTextWidth = 37;

// DisketteTypeCode 0-4; each begins with a blank and fills its field.
inline constexpr std::array<std::string_view, 5> kDiskette = {
    " No drive installed                       ",  " 5.25\" 360KB Double-density diskette drive",
    " 5.25\" 1.2MB High-density diskette drive  ", " 3.5\"  720KB Micro diskette drive         ",
    " 3.5\" 1.44MB Micro diskette drive         ",
};
// A code the program has no name for (5-15 can only come from a foreign CMOS).
inline constexpr std::string_view kUnknownDiskette = "                                          ";

// DisplayAdapterCode 0-7.
inline constexpr std::array<std::string_view, 8> kDisplayAdapter = {
    " Enhanced Graphics Adapter           ", " Color Graphics Adapter - 40 columns ",
    " Color Graphics Adapter - 80 columns ", " Monochrome Display Adapter          ",
    " No display adapter selected         ", " GDA in color mode - 40 columns      ",
    " GDA in color mode - 80 columns      ", " GDA in monochrome mode              ",
};
// What the display field shows on a terminal console, whatever the code.
inline constexpr std::string_view kNoAdapterInstalled = " No display adapter installed        ";

// The vendor speed codes 0-4; with a code of 5 or more, High or Standard.
inline constexpr std::array<std::string_view, 5> kSpeed = {"   6 Mhz", "   8 Mhz", "  10 Mhz",
                                                           "12.5 Mhz", "  16 Mhz"};
inline constexpr std::string_view kHighSpeed = "High    ";
inline constexpr std::string_view kStandardSpeed = "Standard";
inline constexpr std::string_view kOn = "On ";
inline constexpr std::string_view kOff = "Off";

// The hard disk fields' details after the type number.
inline constexpr std::string_view kNotInstalled = "Not installed";
inline constexpr std::string_view kMbytes = " Mbytes   Cylinders:";
inline constexpr std::string_view kHeads = "   Heads:";

// Labels of the memory row, which is no field of its own.
inline constexpr std::string_view kStandardMemory = "Standard memory:";
inline constexpr std::string_view kKbytes = "Kbytes";

// The labels of the fields 0-12, in the order of the field table.
inline constexpr std::array<std::string_view, 13> kFieldLabels = {
    "Expansion memory:",        "Diskette drive A:",        "Diskette drive B:",
    "Hard disk drive C: Type:", "Hard disk drive D: Type:", "Primary display adapter:",
    "Date:",                    "Time:",                    "System speed:",
    "Clock speed switch:",      "Front panel controls:",    "LCD panel:",
    "Keyclick:",
};

// The text of a DisketteTypeCode.
constexpr std::string_view DisketteText(uint8_t code) {
  return code < kDiskette.size() ? kDiskette[code] : kUnknownDiskette;
}

// The system speed field for vendor speed codes `codes` (AL of 0405h:
// standard low nibble, high speed high nibble) and the power-on speed.
constexpr std::string_view SpeedText(uint8_t codes, bool high) {
  const uint8_t standard = codes & 0x0F;
  const uint8_t fast = codes >> 4;
  if (standard >= kSpeed.size() || fast >= kSpeed.size()) return high ? kHighSpeed : kStandardSpeed;
  return kSpeed[high ? fast : standard];
}

// The date and time fields: "10/06/87", " 9:00:00".
inline std::string ClockText(unsigned first, char separator, unsigned second, unsigned third) {
  char text[16];
  std::snprintf(text, sizeof text, "%2u%c%02u%c%02u", first % 100u, separator, second % 100u, separator,
                third % 100u);
  return text;
}

// What the setup screen says of the configuration it read.
inline constexpr std::string_view kConfigErased =
    "The configuration data has been erased; the default values are shown above.";
inline constexpr std::string_view kMemorySizeChanged = "The memory size has changed since the last save.";

}  // namespace fdu::setup_texts
