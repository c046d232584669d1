// A machine profile: what the simulated machine has and which faults it
// carries. Read from TOML; the default is compiled in.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "machine/core/memory_bus.h"
#include "machine/devices/clock_select.h"
#include "machine/devices/front_panel.h"
#include "machine/devices/i80287.h"
#include "machine/devices/i8042_faults.h"
#include "machine/devices/keyboard_faults.h"
#include "machine/devices/keyboard_keys.h"
#include "machine/devices/mc146818.h"
#include "machine/devices/ns16450.h"
#include "machine/devices/multiport_board.h"
#include "machine/devices/parallel_port.h"
#include "machine/devices/serial_plug.h"
#include "machine/devices/text_video.h"
#include "machine/devices/text_video_faults.h"
#include "machine/disks/drive_faults.h"

namespace machine {

enum class ConsoleType { kKeyboard, kTerminal };
// The diskette drive types of the CMOS byte 10h.
enum class DisketteType : uint8_t { kNone = 0, k360K = 1, k1200K = 2, k720K = 3, k1440K = 4 };

struct SerialPortProfile {
  uint16_t base = 0x3F8;
  uint8_t irq = 4;
  bool loopback = false;     // the loopback test plug is on the connector
  SerialLoopbackPlug plug;   // the plug's wires, when it is there
  Ns16450Faults faults;      // [serial.faults]
  friend bool operator==(const SerialPortProfile&, const SerialPortProfile&) = default;
};

struct ParallelPortProfile {
  uint16_t base = 0x378;
  uint8_t irq = 7;  // the AT's: 7 for 3BCh and 378h, 5 for 278h
  bool loopback = false;
  ParallelPortFaults faults;  // [parallel.faults] after the port's entry
  friend bool operator==(const ParallelPortProfile&, const ParallelPortProfile&) = default;
};

// One hard disk type of the BIOS's own list (vendor function 0407h), in the
// terms of the fixed disk parameter record.
struct DiskTypeProfile {
  uint8_t type = 0;  // 1..255
  uint16_t cylinders = 0;
  uint8_t heads = 0;
  uint16_t precompensation = 0xFFFF;  // first write precompensation cylinder; FFFFh = none
  uint16_t landing_zone = 0;
  uint8_t sectors = 17;  // per track
  friend bool operator==(const DiskTypeProfile&, const DiskTypeProfile&) = default;
};

struct MultiportBoardProfile {
  uint8_t bank = 0;  // window at bank × 10000h
  uint8_t cables = 0x0F;  // bit n: the loop back cable of ports 2n and 2n+1 is connected
  MultiportBoardFaults faults;  // [multiport.faults] after the board's entry
  friend bool operator==(const MultiportBoardProfile&, const MultiportBoardProfile&) = default;
};

struct Profile {
  std::string name = "corvex-286";
  uint8_t model = 0xFC;  // the byte at F000:FFFEh

  // Vendor BIOS extensions (INT 15h AH=04h/06h/07h).
  bool vendor_extensions = true;
  ConsoleType console = ConsoleType::kKeyboard;
  bool front_panel = true;
  bool speed_selectable = true;
  uint8_t speed_codes = 0x31;  // function 0405h: standard code low nibble, high code high nibble
  // The processor clocks where the BIOS has no code for a speed; a speed
  // with a code runs at the clock its code names (see ProcessorMhz).
  std::optional<double> standard_mhz;
  std::optional<double> high_mhz;
  bool speed_switch_enabled = true;
  bool start_high_speed = false;
  bool keyclick = true;                  // the BIOS can switch keyclick
  bool keyclick_follows_bios_bit = true; // 0409h/040Ah move bit 7 of 0040:0015h
  // The BIOS's own hard disk types, ascending; empty: function 0407h has no list.
  std::vector<DiskTypeProfile> vendor_disk_types;

  uint16_t base_memory_kb = 640;
  uint16_t extended_memory_kb = 1024;
  bool coprocessor = true;

  DisplayAdapter display = DisplayAdapter::kColour;
  double refresh_hz = 59.92;     // frames per second of the monitor
  int displayed_lines = 200;     // scan lines with display enable
  int total_lines = 262;         // scan lines of a frame
  bool option_rom = false;       // 55h AAh at C000:0000

  KeyboardType keyboard = KeyboardType::kMf101;

  DisketteType diskette_a = DisketteType::k1200K;
  DisketteType diskette_b = DisketteType::k360K;
  uint8_t hard_disk_c = 2;  // type, 0 = none
  uint8_t hard_disk_d = 0;

  std::vector<SerialPortProfile> serial = {{0x3F8, 4, true, {}, {}}, {0x2F8, 3, true, {}, {}}};
  std::vector<ParallelPortProfile> parallel = {{0x378, 7, true, {}}};
  std::vector<MultiportBoardProfile> multiport;

  // Where the real time clock starts in a headless run: "YYYY-MM-DD HH:MM:SS".
  std::string rtc_start = "1987-10-06 09:00:00";

  // [faults.rtc]
  Mc146818::Faults rtc_faults;
  // [[faults.memory]]
  MemoryFaults memory_faults;
  // [faults.kbc]
  I8042Faults kbc_faults;
  // [faults.keyboard]
  KeyboardFaults keyboard_faults;
  // [faults.front_panel]
  FrontPanelFaults front_panel_faults;
  // [faults.clock_select]
  ClockSelectFaults clock_select_faults;
  // [faults.coprocessor]
  I80287Faults coprocessor_faults;
  // [faults.display]: the colour card's output lines.
  TextVideoFaults display_faults;
  // [faults.fda], [faults.fdb], [faults.hdc], [faults.hdd]: the drives and their media.
  DriveFaults fda_faults;
  DriveFaults fdb_faults;
  DriveFaults hdc_faults;
  DriveFaults hdd_faults;

  friend bool operator==(const Profile&, const Profile&) = default;
};

// Whether the BIOS of `p` has a speed code for its standard or high speed:
// 0405h giving 05h has none at all, a code of 5 or above names no clock.
bool HasSpeedCode(const Profile& p, bool high);
// The processor clock in MHz at standard or high speed: the one the speed
// code names, else the profile's, else 6 MHz standard and 10 MHz high.
double ProcessorMhz(const Profile& p, bool high);

// A profile that could not be read: one line naming the file, the key and the problem.
struct ProfileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The built-in default machine, as TOML text and as a profile.
std::string_view DefaultProfileText();
Profile DefaultProfile();
// Reads a profile; keys not given keep the default. `source` names the file in messages.
Profile ParseProfile(std::string_view toml_text, std::string_view source);
Profile LoadProfileFile(const std::string& path);

// A profile's name: 1 to 64 letters, digits, '.', '_' or '-', not starting
// with '.'. It names the state directory and, by name, the profile's own
// file, so it can hold no separator and never be "." or "..".
bool IsValidProfileName(std::string_view name);

}  // namespace machine
