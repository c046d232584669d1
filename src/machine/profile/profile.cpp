// Machine profiles: the built-in default and reading TOML files into a
// Profile. Every section is read through a small reader that checks types,
// ranges and choices and remembers which keys it used, so a key nobody reads
// is reported as unknown instead of silently ignored. The larger tables have
// their readers beside this file (profile_readers.h).
#include "machine/profile/profile.h"

#include <fmt/format.h>
#include <toml++/toml.h>

#include <cstdint>
#include <optional>
#include <string>

#include "machine/core/text_file.h"
#include "machine/profile/profile_readers.h"
#include "machine/profile/profile_section.h"

namespace machine {

namespace {

using namespace profile_reader;

// Kept identical to profiles/corvex-286.toml, which users start from.
constexpr std::string_view kDefaultProfileText =
    R"profile(# fdu machine profile: a healthy Corvex 286.
#
# Every key may be left out; it then keeps the value shown here. A key that
# is not listed here, a value of the wrong type or out of range stops fdu
# before power-on with a message naming the file and the key.

# Used to name the state directory: letters, digits, '.', '_' and '-'.
name = "corvex-286"
# The model byte of the ROM BIOS at F000:FFFEh (0x00..0xFF).
model = 0xFC

[vendor]
# The Corvex BIOS extensions (INT 15h AH=04h/06h/07h). Without them the
# vendor calls leave their registers as they were.
extensions = true
# "keyboard": the screen and keyboard; "terminal": a serial terminal console.
console = "keyboard"
# The front panel with its LCD line, three pushbuttons and speed switch.
front_panel = true
# The processor speed can be switched between standard and high.
speed_selectable = true
# Low nibble: code of the standard speed, high nibble: of the high speed;
# codes 0..4 = 6, 8, 10, 12.5, 16 MHz, 5 and above: the BIOS has no codes.
speed_codes = 0x31
# The processor clock in MHz (6, 8, 10, 12.5 or 16) at a speed the BIOS has
# no code for, as on a BIOS without codes (speed_codes = 0x05); a speed with
# a code runs at the clock the code names. Left out: 6 standard, 10 high.
# standard_mhz = 6
# high_mhz = 10
# The front panel speed switch changes the speed.
speed_switch = true
# The machine comes up at high speed.
start_high_speed = false
# The BIOS can switch the keyclick on and off.
keyclick = true
# Keyclick on/off (0409h/040Ah) moves bit 7 of the BIOS data byte 0040:0015h.
keyclick_follows_bios_bit = true

[memory]
# Conventional memory in KB (64..640).
base_kb = 640
# Memory above 1 MB in KB (0..15360).
extended_kb = 1024

[coprocessor]
# An 80287 is fitted.
present = true

[display]
# "colour", "monochrome", "ega" or "none".
adapter = "colour"
# The monitor: frames per second (above 0, up to 200), scan lines with the
# display enabled and scan lines in a frame (displayed below total, 1..1024).
refresh_hz = 59.92
displayed_lines = 200
total_lines = 262
# An option ROM signature (55h AAh) at C000:0000.
option_rom = false
# Faults of the colour card's output lines to the monitor go in a table of
# their own; a dead line never goes high, so its colour (or the intensity)
# is missing from every picture while video memory reads back as written:
# [faults.display]
# red_dead = false
# green_dead = false
# blue_dead = false
# intensity_dead = false

[keyboard]
# "101" or "102" (MF-II keyboards) or "84" (the AT keyboard).
type = "101"

[diskette]
# Drives A and B: "1.2M", "360K", "720K", "1.44M" or "none".
a = "1.2M"
b = "360K"

[hard_disk]
# Drive types of C and D (0..255, 0 = no drive).
c = 2
d = 0

# Serial ports (NS16450 UARTs), up to 4. POST finds those at 0x3F8, 0x2F8,
# 0x3E8 and 0x2E8, in that order, and lists them as COM1.. in the BIOS data
# area. base: 0x100..0x3F8, a multiple of 8; irq: 3..15 but not 8, 13 or 14
# (the board's own), left out: 4 at 0x3F8 and 0x3E8, 3 at 0x2F8 and 0x2E8;
# loopback: the loopback test plug is on the connector.
# A [serial.plug] table after a port gives its plug's wires, each true
# (there) or false (open): tx_rx, rts_cts, dtr_dsr, dtr_dcd, dtr_ri.
# A [serial.faults] table gives its faults: received_bit_stuck (0..7) reads
# as stuck_at (0 or 1, default 1) in every received byte; irq_not_wired =
# true: the board never connects the port's interrupt to the 8259.
# Write "serial = []" for a machine without serial ports.
[[serial]]
base = 0x3F8
irq = 4
loopback = true

[[serial]]
base = 0x2F8
irq = 3
loopback = true

# Parallel ports, up to 3. base: 0x3BC, 0x378 or 0x278; POST finds them in
# that order and numbers them LPT1, LPT2, LPT3. irq: 5 or 7 (when left out, 5
# for 0x278 and 7 for the others); loopback: a loopback plug is fitted.
# Write "parallel = []" for a machine without parallel ports. Faults of a
# port go in a table after its entry:
# [parallel.faults]
# data_stuck_high = 0x00     data latch bits shorted high: they always read 1
# data_stuck_low = 0x00      data latch bits shorted low: they always read 0
# control_stuck_high = 0x00  control bits 4..0 stuck at 1 (the pins follow them)
# control_stuck_low = 0x00   control bits 4..0 stuck at 0
# irq_not_wired = false      the interrupt output is not connected
[[parallel]]
base = 0x378
irq = 7
loopback = true

# Multiport boards, up to 12, each a table with its window bank (0x01..0xFF,
# the window at bank x 10000h, where no memory answers: the adapter area
# 0x0C..0x0E or above the extended memory) and the port pairs whose loop
# back cable is connected (all four when left out), for example:
# [[multiport]]
# bank = 0x0C
# cables = ["0/1", "2/3", "4/5", "6/7"]
# Faults of a board go in a table after its entry:
# [multiport.faults]
# ram_stuck_offset = 0x7123   a board RAM cell (window offset) with a stuck bit,
# ram_stuck_bit = 3           which bit,
# ram_stuck_at = 1            and the level it reads
# dead_firmware = false       the firmware hangs in the restart a reset command asks for
# broken_handshake = []       port pairs whose handshake lines are open, e.g. ["4/5"]
# unknown_messages = 0        messages of a type the host does not know (07h) the
#                             firmware leaves after each loop back test, 0..100

[rtc]
# Where the real time clock starts in a headless run: "YYYY-MM-DD HH:MM:SS",
# years 1980..2099.
start = "1987-10-06 09:00:00"
)profile";

// 1 << 20 is 1,048,576 bytes. The limit is passed on only by LoadProfileFile; text handed straight
// to ParseProfile is not measured against it.
constexpr size_t kMaxProfileBytes = 1 << 20;

// ---- values that need more than a type and a range ----

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be known to be 1 to 12, since month - 1 indexes the table without a
// check. February 2000 gives 29 because 2000 divides by 400, and February 1987 gives 28.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// "YYYY-MM-DD HH:MM:SS", a real moment the RTC and DOS can both hold.
bool IsRtcMoment(std::string_view s) {
  // A 'd' stands for one decimal digit; the other characters must appear as they are, including
  // the single space between date and time.
  static constexpr std::string_view kPattern = "dddd-dd-dd dd:dd:dd";
  // Equal lengths let the loop index both strings with one i, and keep the fixed offsets used
  // below, up to 17 + 2 = 19, inside the string.
  if (s.size() != kPattern.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    bool digit = s[i] >= '0' && s[i] <= '9';
    if (kPattern[i] == 'd' ? !digit : s[i] != kPattern[i]) return false;
  }
  // Builds a number digit by digit, so "1987" goes 1, 19, 198, 1987. It checks nothing itself and
  // relies on the pattern loop having found digits at these places.
  auto field = [&](size_t at, size_t length) {
    int v = 0;
    for (size_t i = at; i < at + length; ++i) v = v * 10 + (s[i] - '0');
    return v;
  };
  int year = field(0, 4), month = field(5, 2), day = field(8, 2);
  int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
  // The month range stands before the DaysInMonth call, so a month of 00 or 13 stops the && chain
  // before it can index outside the table. 1988-02-29 passes, 1987-02-29 does not, and a leap
  // second written as :60 is refused.
  return year >= 1980 && year <= 2099 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month) && hour < 24 && minute < 60 && second < 60;
}

constexpr Choice<DisplayAdapter> kAdapters[] = {{"colour", DisplayAdapter::kColour},
                                                {"monochrome", DisplayAdapter::kMonochrome},
                                                {"ega", DisplayAdapter::kEga},
                                                {"none", DisplayAdapter::kNone}};
// The names are text even where they look like numbers, which is why the default profile writes
// type = "101" in quotes.
constexpr Choice<KeyboardType> kKeyboards[] = {
    {"101", KeyboardType::kMf101}, {"102", KeyboardType::kMf102}, {"84", KeyboardType::kAt84}};
// kNone is a value of its own, so "none" can be written out for a drive that is not there;
// DisketteGeometries answers it with an empty list.
constexpr Choice<DisketteType> kDiskettes[] = {{"1.2M", DisketteType::k1200K},
                                               {"360K", DisketteType::k360K},
                                               {"720K", DisketteType::k720K},
                                               {"1.44M", DisketteType::k1440K},
                                               {"none", DisketteType::kNone}};

// These three limits are also stated in the comments of kDefaultProfileText (up to 4, 3 and 12),
// so a change here has to be made in that text and in its copy under profiles/ as well.
constexpr size_t kMaxSerialPorts = 4;
constexpr size_t kMaxParallelPorts = 3;
constexpr size_t kMaxMultiportBoards = 12;

// 15360 KB on top of the first 1 MB ends at 16 MB, the top of the 80286's 24-bit address space.
void ReadMemory(Section& s, Profile& p) {
  s.Integer("base_kb", p.base_memory_kb, 64, 640)
      .Integer("extended_kb", p.extended_memory_kb, 0, 15360);
}

// Reads the keys one by one and then checks the two line counts against each other. total_lines
// starts at 2 because displayed_lines is at least 1 and has to stay below it.
void ReadDisplay(Section& s, Profile& p) {
  s.OneOf("adapter", p.display, kAdapters)
      .Real("refresh_hz", p.refresh_hz, 0.0, 200.0)
      .Integer("displayed_lines", p.displayed_lines, 1, 1024)
      .Integer("total_lines", p.total_lines, 2, 1024)
      .Flag("option_rom", p.option_rom);
  // Neither range can express this rule, so it waits until both values are in p. 200 of 262
  // passes; 262 of 262 fails, as a frame needs at least one line that is not displayed.
  if (p.displayed_lines >= p.total_lines) {
    s.Fail("displayed_lines",
           fmt::format("must be below total_lines ({}), got {}", p.total_lines, p.displayed_lines));
  }
}

// Walks the whole profile from the top section, handing each table to its reader, which writes
// straight into p.
void ReadProfile(Section& top, Profile& p) {
  top.Text("name", p.name).Integer("model", p.model, 0, 0xFF, Radix::kHex);
  // Text takes the string without knowing the naming rule, so it is tested here. The message
  // spells out the conditions of IsValidProfileName and has to change along with them.
  if (!IsValidProfileName(p.name)) {
    top.Fail("name", fmt::format("must be 1 to 64 letters, digits, '.', '_' or '-' and not start "
                                 "with '.', got \"{}\"",
                                 Shown(p.name)));
  }
  // For the repeated tables the first callback sizes the vector to n fresh entries, and the second
  // then fills entry i, which must exist by that time. Since assign drops what the vector held,
  // the ports in a profile replace earlier ones and are not added to them; n = 0 leaves the list
  // empty.
  top.Table("vendor", [&](Section& s) { ReadVendor(s, p); })
      .Table("memory", [&](Section& s) { ReadMemory(s, p); })
      .Table("coprocessor", [&](Section& s) { s.Flag("present", p.coprocessor); })
      .Table("display", [&](Section& s) { ReadDisplay(s, p); })
      .Table("keyboard", [&](Section& s) { s.OneOf("type", p.keyboard, kKeyboards); })
      .Table("diskette",
             [&](Section& s) {
               s.OneOf("a", p.diskette_a, kDiskettes).OneOf("b", p.diskette_b, kDiskettes);
             })
      .Table("hard_disk",
             [&](Section& s) {
               // Only the byte range is tested at this point, not whether the type has a geometry;
               // that is the question HardDiskGeometry answers. The default type 2 for C is 615
               // cylinders, 4 heads and 17 sectors in the AT table, or 41,820 sectors.
               s.Integer("c", p.hard_disk_c, 0, 255).Integer("d", p.hard_disk_d, 0, 255);
             })
      .Tables(
          "serial", kMaxSerialPorts, [&](size_t n) { p.serial.assign(n, {}); },
          [&](Section& s, size_t i) { ReadSerial(s, p.serial[i]); })
      .Tables(
          "parallel", kMaxParallelPorts, [&](size_t n) { p.parallel.assign(n, {}); },
          [&](Section& s, size_t i) { ReadParallel(s, p.parallel[i]); })
      .Tables(
          "multiport", kMaxMultiportBoards, [&](size_t n) { p.multiport.assign(n, {}); },
          [&](Section& s, size_t i) { ReadMultiport(s, p.multiport[i]); })
      .Table("faults", [&](Section& s) { ReadFaults(s, p); })
      .Table("rtc", [&](Section& s) {
        s.Text("start", p.rtc_start);
        // Text alone would accept any string. "1987-10-06 09:00:00" passes, while "1987-02-30
        // 09:00:00" has the right shape but is no real day and fails.
        if (!IsRtcMoment(p.rtc_start)) {
          s.Fail("start", fmt::format("must be \"YYYY-MM-DD HH:MM:SS\" in the years 1980 to 2099, "
                                      "got \"{}\"",
                                      Shown(p.rtc_start)));
        }
      });
  // Stays last: a key counts as used only once a reader has asked for it, so finishing earlier
  // would take the names read afterwards for unknown ones.
  top.Finish();
}

}  // namespace

// The view points at a string literal, which lives as long as the program, so callers may keep it
// without copying.
std::string_view DefaultProfileText() { return kDefaultProfileText; }

// The built-in text goes through the same parser and checks as a user's file, and is parsed anew
// on each call. An error in it would be reported under the name "built-in profile".
Profile DefaultProfile() { return ParseProfile(kDefaultProfileText, "built-in profile"); }

// Works in three steps: TOML syntax, then the sections, then the ports against each other. source
// is only a label for messages, a path or a name such as "built-in profile"; nothing is opened
// here.
Profile ParseProfile(std::string_view toml_text, std::string_view source) {
  toml::table root;
  try {
    root = toml::parse(toml_text, source);
  } catch (const toml::parse_error& e) {
    // Turns the TOML library's exception into a ProfileError, so callers need not know the
    // library. The message reads as source, line number, description, with the outside texts
    // passed through OneLine.
    throw ProfileError(fmt::format("{}: line {}: {}", OneLine(source), e.source().begin.line,
                                   OneLine(e.description())));
  }
  // Reading starts from the initial values of Profile's own fields, not from kDefaultProfileText.
  // That text promises that a key left out keeps the value shown there, so a changed default
  // belongs in both places.
  Profile p;
  Section top(source, root, "");
  ReadProfile(top, p);
  // Takes the whole profile and not one section, so it has to wait until ReadProfile has filled
  // every port list.
  CheckPortsApart(source, p);
  return p;
}

// The name becomes part of a directory name, so path separators and spaces are refused. Barring a
// leading dot also rules out "." and "..", while a dot further in, as in "corvex.2", is fine.
bool IsValidProfileName(std::string_view name) {
  // The empty test comes first because name[0] must not be read from an empty view.
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    // The ranges are written out so that the result does not depend on the locale; bytes outside
    // ASCII, such as those of an accented letter in UTF-8, match none of them.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Reports an unreadable file and a faulty profile alike as ProfileError, so a caller has one
// exception type to handle for both.
Profile LoadProfileFile(const std::string& path) {
  std::string reason;
  // An empty optional means the read failed, and reason then supplies the end of the message. An
  // empty file that was read is still a text and goes on to the parser.
  std::optional<std::string> text = ReadRegularFile(path, kMaxProfileBytes, "profile", reason);
  if (!text) {
    throw ProfileError(fmt::format("{}: cannot read: {}", OneLine(path), reason));
  }
  return ParseProfile(*text, path);
}

}  // namespace machine
