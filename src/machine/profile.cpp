// Machine profiles: the built-in default and reading TOML files into a
// Profile. Every section is read through a small reader that checks types,
// ranges and choices and remembers which keys it used, so a key nobody reads
// is reported as unknown instead of silently ignored.
#include "machine/profile.h"

#include "machine/disk_drives.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <toml++/toml.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <utility>

namespace machine {

namespace {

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

// The limit applies to the bytes read, so a file of exactly 1,048,576 bytes still passes.
// LoadProfileFile tests it after each chunk and thus holds at most one 4096-byte buffer more than
// this in memory.
constexpr size_t kMaxProfileBytes = 1 << 20;
// Counted in bytes of the original text, before escaping: 60 control characters still come out as
// 240 characters of \xNN.
constexpr size_t kMaxShownLength = 60;

// Text made safe to show on one line: control characters become \xNN.
std::string OneLine(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Plain char may be signed, and a byte of 0x80 or above would then compare as negative and be
    // escaped. Through the cast such bytes, the parts of UTF-8 characters, pass unchanged.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      out += fmt::format("\\x{:02X}", u);
    } else {
      out += c;
    }
  }
  return out;
}

// A value from the file, shortened so that a runaway string stays readable.
std::string Shown(std::string_view text) {
  // The cut comes before the escaping, so an escape such as \x0A is never split in the middle. The
  // dots depend on the original length for the same reason: escaping can make a short text longer
  // than the limit without anything having been left out.
  std::string out = OneLine(text.substr(0, kMaxShownLength));
  if (text.size() > kMaxShownLength) out += "...";
  return out;
}

// The article is part of the result because callers paste it straight into "expected ..., got
// ...". There is no default label, so compilers that check enum switches can point out a node type
// that is not handled here.
std::string TypeName(toml::node_type type) {
  switch (type) {
    case toml::node_type::string:
      return "a string";
    case toml::node_type::integer:
      return "an integer";
    case toml::node_type::floating_point:
      return "a number with a fraction";
    case toml::node_type::boolean:
      return "a boolean";
    case toml::node_type::table:
      return "a table";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::date:
      return "a date";
    case toml::node_type::time:
      return "a time";
    case toml::node_type::date_time:
      return "a date-time";
    case toml::node_type::none:
      break;
  }
  return "nothing";
}

// Chooses how limits and values are written in error messages and nothing else. The file may use
// decimal or hexadecimal for any integer key.
enum class Radix { kDecimal, kHex };

// The processor clocks of speed codes 0..4, in MHz.
constexpr double kProcessorClocksMhz[] = {6.0, 8.0, 10.0, 12.5, 16.0};
constexpr uint8_t kNoSpeedCodes = 0x05;  // what 0405h gives on a BIOS without codes
constexpr double kStandardMhzWithoutCode = 6.0;
constexpr double kHighMhzWithoutCode = 10.0;

std::string Number(int64_t v, Radix radix) {
  if (radix == Radix::kHex) {
    // The negation is done on the unsigned value because the smallest int64_t has no positive
    // counterpart and negating it as signed would overflow. For example -1 is shown as -0x1, not
    // as sixteen hex digits of two's complement.
    return v < 0 ? fmt::format("-0x{:X}", -static_cast<uint64_t>(v)) : fmt::format("0x{:X}", v);
  }
  return fmt::format("{}", v);
}

// One accepted spelling and the value it stands for, used in tables that OneOf searches. The text
// is only a view, so it has to point at storage that outlives the table, as the string literals
// below do.
template <typename E>
struct Choice {
  std::string_view text;
  E value;
};

// One table of the profile. Each reader call names a key and where its value
// goes; Finish() reports the keys no call asked for.
class Section {
 public:
  // The section keeps a view of the source name and a reference to the table, not copies. Both
  // must outlive it, which holds for the sub-sections made on the stack while the parsed root is
  // still alive in ParseProfile.
  Section(std::string_view source, const toml::table& table, std::string path)
      : source_(source), table_(table), path_(std::move(path)) {}

  // Reading stops at the first problem, and since this never returns, readers need no code for
  // carrying on after it. With source "test", path "vendor" and key "speed_codes", a value of
  // 0x100 gives "test: vendor.speed_codes: must be 0x0 to 0xFF, got 0x100".
  [[noreturn]] void Fail(std::string_view key, std::string_view problem) const {
    throw ProfileError(fmt::format("{}: {}: {}", OneLine(source_), KeyPath(key), problem));
  }

  // The key goes through Shown because Finish passes names straight from the file, which may be
  // very long or hold control characters. The top section has an empty path, so its keys appear
  // without a leading dot.
  std::string KeyPath(std::string_view key) const {
    return path_.empty() ? Shown(key) : path_ + "." + Shown(key);
  }

  // As in the other readers, a key that is absent leaves `out` untouched, so whatever the caller
  // stored there beforehand serves as the default. Returning the section lets calls be chained.
  Section& Flag(std::string_view key, bool& out) {
    if (const toml::node* n = Take(key)) out = Expect<bool>(key, *n, toml::node_type::boolean);
    return *this;
  }

  Section& Text(std::string_view key, std::string& out) {
    if (const toml::node* n = Take(key)) {
      out = Expect<std::string>(key, *n, toml::node_type::string);
    }
    return *this;
  }

  template <typename T>
  Section& Integer(std::string_view key, T& out, int64_t min, int64_t max,
                   Radix radix = Radix::kDecimal) {
    if (const toml::node* n = Take(key)) {
      int64_t v = Expect<int64_t>(key, *n, toml::node_type::integer);
      // The comparison is made on the full 64-bit value before it is narrowed to T, so 0x1FF for a
      // one-byte field is refused instead of wrapping to 0xFF. The caller has to pass limits that
      // fit T, because the cast below checks nothing.
      if (v < min || v > max) {
        Fail(key, fmt::format("must be {} to {}, got {}", Number(min, radix), Number(max, radix),
                              Number(v, radix)));
      }
      out = static_cast<T>(v);
    }
    return *this;
  }

  // A number that may be written with or without a fraction; the range is
  // above `min` and up to `max`.
  Section& Real(std::string_view key, double& out, double min, double max) {
    if (const toml::node* n = Take(key)) {
      double v = 0;
      // TOML treats 60 and 60.0 as different types, so both are tried before the value is refused.
      if (auto i = n->as_integer()) {
        v = static_cast<double>(i->get());
      } else if (auto f = n->as_floating_point()) {
        v = f->get();
      } else {
        Fail(key, "expected a number, got " + TypeName(n->type()));
      }
      // Written as a negated range test so that NaN, which TOML can spell, is refused: every
      // ordered comparison with NaN is false. Testing v <= min || v > max would let it through.
      if (!(v > min && v <= max)) {
        Fail(key, fmt::format("must be above {} and at most {}, got {}", min, max, v));
      }
      out = v;
    }
    return *this;
  }

  // A processor clock in MHz: one of the five the board's oscillators come in.
  Section& Clock(std::string_view key, std::optional<double>& out) {
    if (const toml::node* n = Take(key)) {
      double v = 0;
      if (auto i = n->as_integer()) {
        v = static_cast<double>(i->get());
      } else if (auto f = n->as_floating_point()) {
        v = f->get();
      } else {
        Fail(key, "expected a number, got " + TypeName(n->type()));
      }
      // Exact comparison of doubles works here because 6, 8, 10, 12.5 and 16 all have exact binary
      // forms, so the parsed number and the table entry are the same value. Adding a clock also
      // means changing the list in the message below.
      if (std::find(std::begin(kProcessorClocksMhz), std::end(kProcessorClocksMhz), v) ==
          std::end(kProcessorClocksMhz)) {
        Fail(key, fmt::format("must be 6, 8, 10, 12.5 or 16, got {}", v));
      }
      out = v;
    }
    return *this;
  }

  // E and N are deduced from the choice table, so the table's value type must be exactly the type
  // of `out`. That is why the memory fault kinds are a table of optionals. Matching is
  // case-sensitive: "EGA" is not "ega".
  template <typename E, size_t N>
  Section& OneOf(std::string_view key, E& out, const Choice<E> (&choices)[N]) {
    if (const toml::node* n = Take(key)) {
      auto text = Expect<std::string>(key, *n, toml::node_type::string);
      for (const Choice<E>& c : choices) {
        if (c.text == text) {
          out = c.value;
          return *this;
        }
      }
      std::string list;
      for (const Choice<E>& c : choices) {
        // Builds the list for the message from the table itself, so a new choice shows up there
        // without further work. The first entry gets no comma: "101", "102", "84".
        list += (list.empty() ? "\"" : ", \"") + std::string(c.text) + "\"";
      }
      Fail(key, fmt::format("must be one of {}, got \"{}\"", list, Shown(text)));
    }
    return *this;
  }

  // An array of values, read by `read`.
  Section& Array(std::string_view key, const std::function<void(const toml::array&)>& read) {
    // Only the outer type is checked here. The elements may be of any type, and `read` has to
    // check them one by one, as ReadPortPairs does.
    if (const toml::node* n = Take(key)) {
      const toml::array* a = n->as_array();
      if (!a) Fail(key, "expected an array, got " + TypeName(n->type()));
      read(*a);
    }
    return *this;
  }

  // A key that is read elsewhere now: giving it says where.
  Section& Moved(std::string_view key, std::string_view instead) {
    // Taking the key marks it as used, so Finish does not call it unknown; the message with the
    // new place appears instead. The value does not matter, and a file without the key passes.
    if (Take(key)) Fail(key, fmt::format("has moved: {}", instead));
    return *this;
  }

  // A sub-table, read by `read`.
  Section& Table(std::string_view key, const std::function<void(Section&)>& read) {
    // When the table is absent `read` is not called at all, so checks written inside such a
    // callback run only for files that contain the table. Checks that must hold for defaults too
    // belong outside it, as the one on the name in ReadProfile does.
    if (const toml::node* n = Take(key)) {
      const toml::table* t = n->as_table();
      if (!t) Fail(key, "expected a table, got " + TypeName(n->type()));
      Section sub(source_, *t, KeyPath(key));
      read(sub);
      // This has to come after `read`, since a key counts as known only once some reader has asked
      // for it. An error thrown in `read` is reported first and skips this step.
      sub.Finish();
    }
    return *this;
  }

  // An array of tables ([[key]]) of at most `max` entries. `start` is told
  // the number of entries before `read` sees each one.
  Section& Tables(std::string_view key, size_t max, const std::function<void(size_t)>& start,
                  const std::function<void(Section&, size_t)>& read) {
    // An absent key and an empty array differ. Without the key `start` is not called and the
    // profile keeps its default entries; "serial = []" calls start(0), which empties the list.
    if (const toml::node* n = Take(key)) {
      const toml::array* a = n->as_array();
      if (!a) Fail(key, "expected an array of tables, got " + TypeName(n->type()));
      // The limit is tested before `start`, so the lists are never sized for more entries than
      // allowed.
      if (a->size() > max) Fail(key, fmt::format("at most {} entries, got {}", max, a->size()));
      start(a->size());
      for (size_t i = 0; i < a->size(); ++i) {
        // Entries are counted from zero in the messages: a mistake in the second [[serial]] table
        // is reported under serial[1].
        std::string path = fmt::format("{}[{}]", KeyPath(key), i);
        const toml::table* t = (*a)[i].as_table();
        if (!t) {
          // Thrown directly because Fail would name only the key of the array, while this message
          // has to say which entry is wrong.
          throw ProfileError(fmt::format("{}: {}: expected a table, got {}", OneLine(source_), path,
                                         TypeName((*a)[i].type())));
        }
        Section sub(source_, *t, path);
        read(sub, i);
        sub.Finish();
      }
    }
    return *this;
  }

  // Throws at the first unknown key, so a file with several needs several attempts. Whoever
  // creates a section has to call this after the last reader; Table and Tables do it for
  // sub-sections and ReadProfile for the top one.
  void Finish() const {
    for (const auto& [key, value] : table_) {
      if (!taken_.contains(std::string(key.str()))) Fail(key.str(), "unknown key");
    }
  }

 private:
  // The key is recorded whether or not the file has it, which is harmless, since Finish looks only
  // at keys that are present. Every reader has to fetch its node through here, or its key would be
  // reported as unknown.
  const toml::node* Take(std::string_view key) {
    taken_.insert(std::string(key));
    return table_.get(key);
  }

  template <typename T>
  T Expect(std::string_view key, const toml::node& n, toml::node_type type) const {
    // The type must match exactly, as value<T>() on its own would also accept some conversions
    // between TOML types. After this test it holds a value, so the dereference below needs no
    // check of its own.
    if (n.type() != type) {
      Fail(key, fmt::format("expected {}, got {}", TypeName(type), TypeName(n.type())));
    }
    return *n.value<T>();
  }

  std::string_view source_;
  const toml::table& table_;
  std::string path_;
  // Owned copies of the names asked for so far, so the views passed to Take need not outlive the
  // call.
  std::set<std::string> taken_;
};

// ---- values that need more than a type and a range ----

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table unchecked. February 2000 gives 29 days and
// February 1987 gives 28.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// "YYYY-MM-DD HH:MM:SS", a real moment the RTC and DOS can both hold.
bool IsRtcMoment(std::string_view s) {
  // A 'd' stands for any digit and every other character for itself. Comparing the lengths first
  // makes it valid to index both strings with the same i.
  static constexpr std::string_view kPattern = "dddd-dd-dd dd:dd:dd";
  if (s.size() != kPattern.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    bool digit = s[i] >= '0' && s[i] <= '9';
    if (kPattern[i] == 'd' ? !digit : s[i] != kPattern[i]) return false;
  }
  // Needs no error handling, because the loop above has already shown that these positions hold
  // digits. field(5, 2) on "1987-10-06 09:00:00" gives 10.
  auto field = [&](size_t at, size_t length) {
    int v = 0;
    for (size_t i = at; i < at + length; ++i) v = v * 10 + (s[i] - '0');
    return v;
  };
  int year = field(0, 4), month = field(5, 2), day = field(8, 2);
  int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
  // The order matters: the month is checked before DaysInMonth uses it as an index, and && stops
  // at the first failure. "1987-02-29 00:00:00" fits the pattern but fails here, as that February
  // has 28 days.
  return year >= 1980 && year <= 2099 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month) && hour < 24 && minute < 60 && second < 60;
}

// The name becomes a directory name: no separators, no dot files.
bool IsSafeName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    // The ranges are spelled out, so the result does not depend on the locale and bytes outside
    // ASCII are refused, which keeps one profile naming the same directory everywhere.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// ---- the sections ----

constexpr Choice<ConsoleType> kConsoles[] = {{"keyboard", ConsoleType::kKeyboard},
                                             {"terminal", ConsoleType::kTerminal}};
constexpr Choice<DisplayAdapter> kAdapters[] = {{"colour", DisplayAdapter::kColour},
                                                {"monochrome", DisplayAdapter::kMonochrome},
                                                {"ega", DisplayAdapter::kEga},
                                                {"none", DisplayAdapter::kNone}};
constexpr Choice<KeyboardType> kKeyboards[] = {
    {"101", KeyboardType::kMf101}, {"102", KeyboardType::kMf102}, {"84", KeyboardType::kAt84}};
constexpr Choice<DisketteType> kDiskettes[] = {{"1.2M", DisketteType::k1200K},
                                               {"360K", DisketteType::k360K},
                                               {"720K", DisketteType::k720K},
                                               {"1.44M", DisketteType::k1440K},
                                               {"none", DisketteType::kNone}};

constexpr size_t kMaxSerialPorts = 4;
constexpr size_t kMaxParallelPorts = 3;
constexpr size_t kMaxMultiportBoards = 12;
// The same number as there are type values from 1 to 255. ReadDiskType refuses duplicates, so a
// longer list could not be valid.
constexpr size_t kMaxDiskTypes = 255;
constexpr uint16_t kSerialPortCount = 8;    // ports a UART decodes
constexpr uint16_t kParallelPortCount = 3;  // data, status, control
constexpr uint16_t kDisplayPortCount = 12;  // 3x0h-3xBh
constexpr uint16_t kFrontPanelPorts = 0x28D;
constexpr uint16_t kFrontPanelPortCount = 2;

// One entry of the BIOS's own hard disk type list ([[vendor.disk_type]]).
// Type, cylinders and heads must be given; the rest have the usual values.
void ReadDiskType(Section& s, size_t index, std::vector<DiskTypeProfile>& list) {
  // The fields are read into 32-bit variables because -1 has to mean "not given" next to the full
  // range up to 0xFFFF. They are narrowed only at the end, after the range checks have shown that
  // they fit.
  constexpr int32_t kNotGiven = -1;
  int32_t type = kNotGiven, cylinders = kNotGiven, heads = kNotGiven;
  int32_t precompensation = 0xFFFF, landing_zone = kNotGiven, sectors = 17;
  s.Integer("type", type, 1, 255)
      .Integer("cylinders", cylinders, 1, 0xFFFF)
      .Integer("heads", heads, 1, 255)
      .Integer("precompensation", precompensation, 0, 0xFFFF)
      .Integer("landing_zone", landing_zone, 0, 0xFFFF)
      .Integer("sectors", sectors, 1, 255);
  for (auto [key, value] : {std::pair{"type", type}, {"cylinders", cylinders}, {"heads", heads}}) {
    if (value == kNotGiven) s.Fail(key, "missing (every disk type needs it)");
  }
  // Only entries before this one are compared, because later ones are still blank. The index in
  // the message is the position in the file, as ReadVendor sorts the list only after every entry
  // has been read.
  for (size_t j = 0; j < index; ++j) {
    if (list[j].type == type) {
      s.Fail("type", fmt::format("{} is already given by vendor.disk_type[{}]", type, j));
    }
  }
  DiskTypeProfile& t = list[index];
  t.type = static_cast<uint8_t>(type);
  t.cylinders = static_cast<uint16_t>(cylinders);
  t.heads = static_cast<uint8_t>(heads);
  t.precompensation = static_cast<uint16_t>(precompensation);
  // Without a landing zone the heads park at the cylinder count, one past the last data cylinder:
  // 615 cylinders give 615. A landing zone of 0 in the file is kept, since only -1 means that it
  // was left out.
  t.landing_zone = static_cast<uint16_t>(landing_zone == kNotGiven ? cylinders : landing_zone);
  t.sectors = static_cast<uint8_t>(sectors);
}

void ReadVendor(Section& s, Profile& p) {
  s.Flag("extensions", p.vendor_extensions)
      .OneOf("console", p.console, kConsoles)
      .Flag("front_panel", p.front_panel)
      .Flag("speed_selectable", p.speed_selectable)
      .Integer("speed_codes", p.speed_codes, 0, 0xFF, Radix::kHex)
      .Clock("standard_mhz", p.standard_mhz)
      .Clock("high_mhz", p.high_mhz)
      .Flag("speed_switch", p.speed_switch_enabled)
      .Flag("start_high_speed", p.start_high_speed)
      .Flag("keyclick", p.keyclick)
      .Flag("keyclick_follows_bios_bit", p.keyclick_follows_bios_bit)
      .Tables(
          "disk_type", kMaxDiskTypes,
          [&](size_t n) { p.vendor_disk_types.assign(n, DiskTypeProfile{}); },
          [&](Section& t, size_t i) { ReadDiskType(t, i, p.vendor_disk_types); });
  // A speed the BIOS has a code for runs at the clock the code names; a
  // second figure for it could only disagree.
  for (bool high : {false, true}) {
    // Checked after the whole section has been read, so the order of keys in the file does not
    // matter. With speed_codes = 0x31 both nibbles are codes (8 and 12.5 MHz) and either figure is
    // refused; with 0x05 both are accepted.
    const std::optional<double>& given = high ? p.high_mhz : p.standard_mhz;
    if (given && HasSpeedCode(p, high)) {
      s.Fail(high ? "high_mhz" : "standard_mhz",
             fmt::format("the speed code (vendor.speed_codes = 0x{:02X}) names the {} clock; "
                         "give it only for a BIOS without a code for it",
                         p.speed_codes, high ? "high" : "standard"));
    }
  }
  // The BIOS's directory lists its runs in ascending order.
  std::sort(p.vendor_disk_types.begin(), p.vendor_disk_types.end(),
            [](const DiskTypeProfile& a, const DiskTypeProfile& b) { return a.type < b.type; });
}

// ---- disks ----

// One defective sector ([[faults.hdc.sector]] and the like): where it is
// and exactly one of what it does.
SectorDefect ReadSectorDefect(Section& s, const std::optional<DiskGeometry>& geometry) {
  // -1 lies outside every range below and so marks a key that was left out; cylinder 0 and head 0
  // are real positions and could not serve for that.
  constexpr int64_t kNotGiven = -1;
  int64_t cylinder = kNotGiven, head = kNotGiven, sector = kNotGiven;
  int64_t failing_reads = kNotGiven, flipped_bits = kNotGiven;
  bool unreadable = false, unwritable = false;
  s.Integer("cylinder", cylinder, 0, 1023)
      .Integer("head", head, 0, 15)
      .Integer("sector", sector, 1, 63)
      .Integer("failing_reads", failing_reads, 1, 1'000'000)
      .Flag("unreadable", unreadable)
      .Flag("unwritable", unwritable)
      .Integer("flipped_bits", flipped_bits, 0x01, 0xFF, Radix::kHex);
  for (auto [key, value] : {std::pair{"cylinder", cylinder}, {"head", head}, {"sector", sector}}) {
    if (value == kNotGiven) s.Fail(key, "missing (every defective sector needs it)");
  }
  // Each bool adds 0 or 1, so this counts the kinds given. Writing unreadable = false counts as
  // not giving it: together with failing_reads = 3 the sum is 1 and the entry is valid.
  int kinds =
      (failing_reads != kNotGiven) + unreadable + unwritable + (flipped_bits != kNotGiven);
  if (kinds != 1) {
    s.Fail("sector",
           "needs exactly one of failing_reads, unreadable = true, unwritable = true or "
           "flipped_bits");
  }
  // Without a known geometry the position is limited only by the ranges above. The casts lose
  // nothing, as those ranges end at 1023, 15 and 63.
  if (geometry && !geometry->Holds(static_cast<uint16_t>(cylinder), static_cast<uint8_t>(head),
                                   static_cast<uint8_t>(sector))) {
    s.Fail("sector", fmt::format("cylinder {}, head {}, sector {} is not on this drive ({} "
                                 "cylinders, {} heads, {} sectors)",
                                 cylinder, head, sector, geometry->cylinders, geometry->heads,
                                 geometry->sectors));
  }
  SectorDefect d;
  d.cylinder = static_cast<uint16_t>(cylinder);
  d.head = static_cast<uint8_t>(head);
  d.sector = static_cast<uint8_t>(sector);
  // Exactly one kind is set at this point, so the order of the branches does not affect the result
  // and the last one must be flipped bits.
  if (unreadable) {
    d.kind = SectorDefect::Kind::kUnreadable;
  } else if (unwritable) {
    d.kind = SectorDefect::Kind::kUnwritable;
  } else if (failing_reads != kNotGiven) {
    d.kind = SectorDefect::Kind::kWeak;
    d.failing_reads = static_cast<uint32_t>(failing_reads);
  } else {
    d.kind = SectorDefect::Kind::kFlippedBits;
    d.flipped_bits = static_cast<uint8_t>(flipped_bits);
  }
  return d;
}

// One track whose format fails ([[faults.hdc.track]]): where it is and
// whether it fails always or only its first formats.
TrackDefect ReadTrackDefect(Section& s, const std::optional<DiskGeometry>& geometry) {
  constexpr int64_t kNotGiven = -1;
  int64_t cylinder = kNotGiven, head = kNotGiven, failing_formats = kNotGiven;
  bool unformattable = false;
  s.Integer("cylinder", cylinder, 0, 1023)
      .Integer("head", head, 0, 15)
      .Integer("failing_formats", failing_formats, 1, 1'000'000)
      .Flag("unformattable", unformattable);
  for (auto [key, value] : {std::pair{"cylinder", cylinder}, {"head", head}}) {
    if (value == kNotGiven) s.Fail(key, "missing (every defective track needs it)");
  }
  // The same counting as for sectors: both keys together give 2, neither gives 0, and both cases
  // are refused.
  if ((failing_formats != kNotGiven) + unformattable != 1) {
    s.Fail("track", "needs exactly one of failing_formats or unformattable = true");
  }
  // A track has no sector number of its own, so sector 1, the lowest number a sector entry
  // accepts, stands in for it and the test is really about cylinder and head.
  if (geometry && !geometry->Holds(static_cast<uint16_t>(cylinder), static_cast<uint8_t>(head),
                                   1)) {
    s.Fail("track", fmt::format("cylinder {}, head {} is not on this drive ({} cylinders, {} "
                                "heads)",
                                cylinder, head, geometry->cylinders, geometry->heads));
  }
  TrackDefect t;
  t.cylinder = static_cast<uint16_t>(cylinder);
  t.head = static_cast<uint8_t>(head);
  if (unformattable) {
    t.kind = TrackDefect::Kind::kUnformattable;
  } else {
    t.kind = TrackDefect::Kind::kWeak;
    t.failing_formats = static_cast<uint32_t>(failing_formats);
  }
  return t;
}

// [faults.fda] and the others: the drive's own faults and its bad sectors.
void ReadDriveFaults(Section& s, DriveFaults& faults, bool diskette,
                     const std::optional<DiskGeometry>& geometry) {
  // `diskette` selects the rules: a diskette drive may lack its track 0 signal but has no
  // unwritable sectors or defective tracks, and a hard disk is the other way round. Sector entries
  // of both kinds share the code below.
  s.Flag("no_track0", faults.no_track0);
  if (faults.no_track0 && !diskette) {
    s.Fail("no_track0", "only diskette drives have a track 0 sensor");
  }
  constexpr size_t kMaxDefects = 1000;
  s.Tables(
      "sector", kMaxDefects, [&](size_t n) { faults.sectors.assign(n, {}); },
      [&](Section& t, size_t i) {
        faults.sectors[i] = ReadSectorDefect(t, geometry);
        if (diskette && faults.sectors[i].kind == SectorDefect::Kind::kUnwritable) {
          t.Fail("unwritable", "is a fault of a hard disk's write circuit; diskettes have none");
        }
        // Two entries for one sector could contradict each other, so the position must be unique
        // even when both name the same kind of defect. Entries after i are still blank and are not
        // looked at.
        for (size_t j = 0; j < i; ++j) {
          const SectorDefect& a = faults.sectors[i];
          const SectorDefect& b = faults.sectors[j];
          if (a.cylinder == b.cylinder && a.head == b.head && a.sector == b.sector) {
            t.Fail("sector", fmt::format("is the same sector as entry {}", j));
          }
        }
      });
  if (diskette) {
    // A diskette is formatted by the controller, track by track, with its
    // own IDs; its defects are sectors.
    s.Tables(
        "track", kMaxDefects, [&](size_t) {},
        [&](Section& t, size_t) { t.Fail("track", "only hard disks have defective tracks"); });
    // Asking for the "track" key above even though no entry is accepted gives the file's author
    // the real reason instead of "unknown key". The return keeps the hard disk reader below from
    // handling the same key.
    return;
  }
  s.Tables(
      "track", kMaxDefects, [&](size_t n) { faults.tracks.assign(n, {}); },
      [&](Section& t, size_t i) {
        faults.tracks[i] = ReadTrackDefect(t, geometry);
        for (size_t j = 0; j < i; ++j) {
          const TrackDefect& a = faults.tracks[i];
          const TrackDefect& b = faults.tracks[j];
          if (a.cylinder == b.cylinder && a.head == b.head) {
            t.Fail("track", fmt::format("is the same track as entry {}", j));
          }
        }
      });
}

// Defects of a diskette drive are checked against the first geometry listed for its type. A type
// with no geometries gives an empty result, which switches off the position check in
// ReadSectorDefect and ReadTrackDefect.
std::optional<DiskGeometry> FirstGeometry(DisketteType type) {
  std::vector<DiskGeometry> g = DisketteGeometries(type);
  if (g.empty()) return std::nullopt;
  return g[0];
}

// ---- end disks ----

// ---- memory and keyboard controller faults ----

constexpr Choice<std::optional<MemoryFault::Kind>> kMemoryFaultKinds[] = {
    {"stuck_bit", MemoryFault::Kind::kStuckBit},
    {"parity", MemoryFault::Kind::kParity},
    {"channel_check", MemoryFault::Kind::kChannelCheck}};
constexpr size_t kMaxMemoryFaults = 64;
constexpr int64_t kAddressSpace = int64_t{1} << 24;  // the 80286's 16 MB

// One entry of [[faults.memory]]: a kind, the range it covers and, for a
// stuck bit, which bit reads which value. Earlier entries are in `before`.
void ReadMemoryFault(Section& s, std::span<const MemoryFault> before, MemoryFault& f) {
  // `size` alone starts with a usable value, so an entry without it covers one byte. The other
  // numbers start at -1, and `kind` starts empty, so that a missing key can be told from a given
  // one.
  constexpr int64_t kNotGiven = -1;
  std::optional<MemoryFault::Kind> kind;
  int64_t address = kNotGiven, size = 1, bit = kNotGiven, stuck_at = kNotGiven;
  s.OneOf("kind", kind, kMemoryFaultKinds)
      .Integer("address", address, 0, kAddressSpace - 1, Radix::kHex)
      .Integer("size", size, 1, kAddressSpace, Radix::kHex)
      .Integer("bit", bit, 0, 7)
      .Integer("stuck_at", stuck_at, 0, 1);
  if (!kind) s.Fail("kind", "missing (every memory fault needs it)");
  if (address == kNotGiven) s.Fail("address", "missing (every memory fault needs it)");
  // Both are 64-bit and at most 2^24, so the sum cannot overflow. Address 0xFFFFFF with size 1
  // ends exactly at the limit and passes; with size 2 it is refused.
  if (address + size > kAddressSpace) {
    s.Fail("size", fmt::format("0x{:X} bytes from 0x{:X} run past the end of the address space "
                               "(0xFFFFFF)",
                               size, address));
  }
  const bool stuck = *kind == MemoryFault::Kind::kStuckBit;
  // Works in both directions: a stuck bit needs both keys, and the other kinds may have neither,
  // so a value that would have no effect is reported instead of ignored.
  for (auto [key, value] : {std::pair{"bit", bit}, {"stuck_at", stuck_at}}) {
    if (stuck && value == kNotGiven) s.Fail(key, "missing (a stuck bit needs it)");
    if (!stuck && value != kNotGiven) s.Fail(key, "only a stuck bit has it");
  }
  f.kind = *kind;
  f.address = static_cast<uint32_t>(address);
  f.size = static_cast<uint32_t>(size);
  f.bit = stuck ? static_cast<uint8_t>(bit) : 0;
  f.stuck_at_one = stuck && stuck_at == 1;
  // One bit cannot be stuck at 0 and at 1 at the same address.
  for (size_t j = 0; stuck && j < before.size(); ++j) {
    // Two ranges overlap when each starts before the other ends. The sums are widened to 64 bits
    // so they cannot wrap. With 0x1000 size 0x10, a second range from 0x100F overlaps and one from
    // 0x1010 does not. Overlapping entries that hold the bit at the same level agree and are
    // allowed.
    const MemoryFault& o = before[j];
    if (o.kind == MemoryFault::Kind::kStuckBit && o.bit == f.bit &&
        o.stuck_at_one != f.stuck_at_one && o.address < f.address + uint64_t{f.size} &&
        f.address < o.address + uint64_t{o.size}) {
      s.Fail("stuck_at", fmt::format("bit {} is stuck at {} there by faults.memory[{}]", f.bit,
                                     o.stuck_at_one ? 1 : 0, j));
    }
  }
}

void ReadMemoryFaults(Section& s, MemoryFaults& faults) {
  s.Tables(
      "memory", kMaxMemoryFaults, [&](size_t n) { faults.entries.assign(n, {}); },
      [&](Section& m, size_t i) {
        // Passes just the entries already read, leaving out the one being filled. The list got its
        // full size in the step before, so it does not move while the span and the reference are
        // in use.
        ReadMemoryFault(m, std::span(faults.entries).first(i), faults.entries[i]);
      });
}

void ReadKbcFaults(Section& s, I8042Faults& faults) {
  s.Table("kbc", [&](Section& kbc) {
    kbc.Flag("a20_stuck", faults.a20_stuck)
        .Flag("output_port_write_hangs", faults.output_port_write_hangs);
  });
}

// ---- end memory and keyboard controller faults ----

// ---- keyboard faults ----

// A key named by its set 1 make code (0x24, 0xE01D); it must be one this
// keyboard has, or the fault could never be seen.
void ReadFaultyKey(Section& s, std::string_view key, KeyboardType type, KeyId& out) {
  // Zero means that no key is affected, both when the file leaves the key out and when it says 0,
  // and `out` is overwritten either way. The caller's test for dead and stuck being the same key
  // therefore has to skip zero. The keyboard type must have been read before this.
  KeyId value = 0;
  s.Integer(key, value, 0, 0xFFFF, Radix::kHex);
  if (value != 0 && !KeyboardHasKey(type, value)) {
    s.Fail(key, fmt::format("the {}-key keyboard (keyboard.type) has no key 0x{:X}",
                            type == KeyboardType::kAt84   ? 84
                            : type == KeyboardType::kMf101 ? 101
                                                           : 102,
                            value));
  }
  out = value;
}

void ReadKeyboardFaults(Section& s, KeyboardType type, KeyboardFaults& faults) {
  s.Table("keyboard", [&](Section& kbd) {
    kbd.Flag("ignores_identify", faults.ignores_identify).Flag("no_led_ack", faults.no_led_ack);
    ReadFaultyKey(kbd, "dead_key", type, faults.dead_key);
    ReadFaultyKey(kbd, "stuck_key", type, faults.stuck_key);
    // A contact that never closes cannot also be one that never opens.
    if (faults.dead_key != 0 && faults.dead_key == faults.stuck_key) {
      kbd.Fail("stuck_key", "is the same key as faults.keyboard.dead_key");
    }
  });
}

// ---- end keyboard faults ----

// [faults.rtc]: the clock chip's own fault type.
void ReadRtcFaults(Section& rtc, Mc146818::Faults& f) {
  rtc.Flag("stopped", f.stopped).Flag("fast", f.fast).Flag("alarm_not_wired", f.alarm_not_wired);
  // A dead oscillator cannot also run fast; saying both is a mistake in the file.
  if (f.stopped && f.fast) rtc.Fail("fast", "cannot be true together with faults.rtc.stopped");
}

// [faults.coprocessor]: a stuck bit of one stack register, a stuck bit of the
// square root unit's operand, the error output not wired, and control bit 8
// not set by initialisation.
void ReadCoprocessorFaults(Section& c, Profile& p) {
  // stuck_register and sqrt_operand_bit are read straight into the fault type, so the tests
  // against kNotGiven rely on that type starting them at -1. stuck_bit and stuck_at go through
  // locals, which lets a lone one be noticed before anything is stored.
  I80287Faults& f = p.coprocessor_faults;
  constexpr int kNotGiven = -1;
  int stuck_bit = kNotGiven, stuck_at = kNotGiven;
  c.Integer("stuck_register", f.stuck_register, 0, 7)
      .Integer("stuck_bit", stuck_bit, 0, 79)
      .Integer("stuck_at", stuck_at, 0, 1)
      .Integer("sqrt_operand_bit", f.sqrt_operand_bit, 0, 63)
      .Flag("error_not_wired", f.error_not_wired)
      .Flag("init_leaves_bit8_clear", f.init_leaves_bit8_clear);
  if (f.stuck_register != kNotGiven) {
    if (stuck_bit == kNotGiven) c.Fail("stuck_register", "needs stuck_bit (0..79) beside it");
    if (stuck_at == kNotGiven) c.Fail("stuck_register", "needs stuck_at (0 or 1) beside it");
    f.stuck_bit = stuck_bit;
    f.stuck_high = stuck_at == 1;
  } else if (stuck_bit != kNotGiven || stuck_at != kNotGiven) {
    // Names the key the file really contains; when both are there without a register, stuck_bit is
    // reported.
    c.Fail(stuck_bit != kNotGiven ? "stuck_bit" : "stuck_at",
           "says nothing without stuck_register (0..7)");
  }
  // A defect of a part that is not there is a mistake in the file.
  if (!p.coprocessor && !(f == I80287Faults{})) {
    // Picks the first fault that is set, so the message points at a key present in the file. The
    // last name needs no test, since the faults differ from the defaults and the other causes have
    // been ruled out.
    const char* key = f.stuck_register != kNotGiven     ? "stuck_register"
                      : f.sqrt_operand_bit != kNotGiven ? "sqrt_operand_bit"
                      : f.error_not_wired               ? "error_not_wired"
                                                        : "init_leaves_bit8_clear";
    c.Fail(key, "the profile has no coprocessor (coprocessor.present = false)");
  }
}

// Faults put into the hardware, one table per device, each read into the
// device's own Faults type.
void ReadFaults(Section& s, Profile& p) {
  s.Table("rtc", [&](Section& rtc) { ReadRtcFaults(rtc, p.rtc_faults); });
  // ---- disks ----
  s.Table("fda", [&](Section& t) {
     // The geometry comes from the drive type in the profile at this moment, so the [diskette]
     // table has to be read before the faults. The hard disks below depend in the same way on
     // [hard_disk] and on the vendor's disk type list.
     ReadDriveFaults(t, p.fda_faults, true, FirstGeometry(p.diskette_a));
   })
      .Table("fdb", [&](Section& t) {
        ReadDriveFaults(t, p.fdb_faults, true, FirstGeometry(p.diskette_b));
      })
      .Table("hdc", [&](Section& t) {
        ReadDriveFaults(t, p.hdc_faults, false,
                        HardDiskGeometry(p.hard_disk_c, p.vendor_disk_types));
      })
      .Table("hdd", [&](Section& t) {
        ReadDriveFaults(t, p.hdd_faults, false,
                        HardDiskGeometry(p.hard_disk_d, p.vendor_disk_types));
      });
  // ---- end disks ----
  ReadMemoryFaults(s, p.memory_faults);
  ReadKbcFaults(s, p.kbc_faults);
  ReadKeyboardFaults(s, p.keyboard, p.keyboard_faults);
  s.Table("front_panel", [&](Section& panel) {
    FrontPanelFaults& f = p.front_panel_faults;
    panel.Integer("stuck_button", f.stuck_button, 0, FrontPanel::kButtons)
        .Flag("dead_lcd", f.dead_lcd);
    // A defect of a part the machine does not have would go unseen.
    if (f != FrontPanelFaults{} && !(p.vendor_extensions && p.front_panel)) {
      // Button 0 means that none is stuck. The panel exists only with both vendor.extensions and
      // vendor.front_panel, so a fault is refused when either is off.
      panel.Fail(f.stuck_button != 0 ? "stuck_button" : "dead_lcd",
                 "the machine has no front panel (vendor.front_panel)");
    }
  });
  s.Table("clock_select", [&](Section& clock) {
    ClockSelectFaults& f = p.clock_select_faults;
    clock.Flag("stuck_standard", f.stuck_standard);
    if (f.stuck_standard && !p.speed_selectable) {
      clock.Fail("stuck_standard",
                 "the machine has one speed only (vendor.speed_selectable = false)");
    }
  });
  s.Table("coprocessor", [&](Section& c) { ReadCoprocessorFaults(c, p); });
}

void ReadMemory(Section& s, Profile& p) {
  s.Integer("base_kb", p.base_memory_kb, 64, 640)
      .Integer("extended_kb", p.extended_memory_kb, 0, 15360);
}

void ReadDisplay(Section& s, Profile& p) {
  s.OneOf("adapter", p.display, kAdapters)
      .Real("refresh_hz", p.refresh_hz, 0.0, 200.0)
      .Integer("displayed_lines", p.displayed_lines, 1, 1024)
      .Integer("total_lines", p.total_lines, 2, 1024)
      .Flag("option_rom", p.option_rom);
  // Compared after both keys have been read, so their order does not matter and a file giving one
  // of them is checked against the default of the other. Equal values are refused too: 262
  // displayed of 262 leaves no line with the display disabled.
  if (p.displayed_lines >= p.total_lines) {
    s.Fail("displayed_lines",
           fmt::format("must be below total_lines ({}), got {}", p.total_lines, p.displayed_lines));
  }
}

// The IRQ line a serial port has at its usual address; 0 elsewhere.
uint8_t UsualSerialIrq(uint16_t base) {
  switch (base) {
    case 0x3F8:
    case 0x3E8:
      return 4;
    case 0x2F8:
    case 0x2E8:
      return 3;
    default:
      // Zero can stand for "no usual line" because ReadSerial accepts no IRQ below 3.
      return 0;
  }
}

void ReadSerialPlug(Section& s, SerialLoopbackPlug& plug) {
  s.Flag("tx_rx", plug.tx_to_rx)
      .Flag("rts_cts", plug.rts_to_cts)
      .Flag("dtr_dsr", plug.dtr_to_dsr)
      .Flag("dtr_dcd", plug.dtr_to_dcd)
      .Flag("dtr_ri", plug.dtr_to_ri);
}

void ReadSerialFaults(Section& s, Ns16450Faults& faults) {
  constexpr int kNotGiven = -1;
  int bit = kNotGiven;
  int level = kNotGiven;
  s.Integer("received_bit_stuck", bit, 0, 7)
      .Integer("stuck_at", level, 0, 1)
      .Flag("irq_not_wired", faults.irq_not_wired);
  // Without a bit number the mask and value stay at their defaults. A level on its own is refused,
  // since there is no bit it could apply to.
  if (bit == kNotGiven) {
    if (level != kNotGiven) s.Fail("stuck_at", "needs received_bit_stuck");
    return;
  }
  // Bit 3 gives the mask 0x08. The value is 0 for stuck_at = 0 and 0x08 otherwise, so leaving
  // stuck_at out, with the level still at -1, means stuck at 1.
  faults.stuck_mask = static_cast<uint8_t>(1u << bit);
  faults.stuck_value = level == 0 ? 0 : faults.stuck_mask;
}

void ReadSerial(Section& s, SerialPortProfile& port) {
  constexpr int kNotGiven = -1;
  int irq = kNotGiven;
  s.Integer("base", port.base, 0x100, 0x3F8, Radix::kHex)
      .Integer("irq", irq, 3, 15)
      .Flag("loopback", port.loopback)
      .Moved("irq_wired",
             "write [serial.faults] irq_not_wired = true for a port whose "
             "interrupt the board does not carry");
  // The UART decodes eight consecutive ports, so its base must have the low three bits clear:
  // 0x2F8 passes and 0x2FC does not.
  if (port.base % kSerialPortCount != 0) {
    s.Fail("base", fmt::format("must be a multiple of 8, got 0x{:X}", port.base));
  }
  // A line that was left out is still -1 here and passes; the usual lines filled in below are 3
  // and 4, which need no such test.
  if (irq == 8 || irq == 13 || irq == 14) {
    s.Fail("irq", fmt::format("{} is the board's own line (8 clock, 13 coprocessor, 14 hard disk)",
                              irq));
  }
  if (irq == kNotGiven) {
    // The base decides the default, so this has to come after it was read. 0x2E8 gives 3, while
    // 0x300 has no usual line and the file must name one.
    irq = UsualSerialIrq(port.base);
    if (irq == 0) {
      s.Fail("irq", fmt::format("missing: 0x{:X} is not a usual serial port address, so its IRQ "
                                "line must be given",
                                port.base));
    }
  }
  port.irq = static_cast<uint8_t>(irq);
  bool plug_given = false;
  s.Table("plug", [&](Section& t) {
     // Table calls this only when the file has a plug table, which makes it the one place where
     // its presence can be noticed. Comparing the wires with their defaults would miss a table
     // that just repeats them.
     plug_given = true;
     ReadSerialPlug(t, port.plug);
   }).Table("faults", [&](Section& t) { ReadSerialFaults(t, port.faults); });
  if (plug_given && !port.loopback) {
    s.Fail("plug", "describes a plug, but loopback = false says none is fitted");
  }
}

// A printer adapter's interrupt jumper offers these two lines.
constexpr uint8_t kParallelIrq278 = 5;
constexpr uint8_t kParallelIrqOthers = 7;

void ReadParallelFaults(Section& s, ParallelPortFaults& f) {
  s.Integer("data_stuck_high", f.data_stuck_high, 0, 0xFF, Radix::kHex)
      .Integer("data_stuck_low", f.data_stuck_low, 0, 0xFF, Radix::kHex)
      .Integer("control_stuck_high", f.control_stuck_high, 0, ParallelPort::kControlBits,
               Radix::kHex)
      .Integer("control_stuck_low", f.control_stuck_low, 0, ParallelPort::kControlBits,
               Radix::kHex)
      .Flag("irq_not_wired", f.irq_not_wired);
  // A line cannot be shorted to both rails; saying so is a mistake in the file.
  if ((f.data_stuck_high & f.data_stuck_low) != 0) {
    s.Fail("data_stuck_low", fmt::format("bits 0x{:X} are also in data_stuck_high",
                                         f.data_stuck_high & f.data_stuck_low));
  }
  if ((f.control_stuck_high & f.control_stuck_low) != 0) {
    s.Fail("control_stuck_low", fmt::format("bits 0x{:X} are also in control_stuck_high",
                                            f.control_stuck_high & f.control_stuck_low));
  }
}

void ReadParallel(Section& s, ParallelPortProfile& port) {
  // Accepts any 16-bit number so that a wrong address reaches the test below, whose message lists
  // the three possible ones.
  s.Integer("base", port.base, 0, 0xFFFF, Radix::kHex);
  if (port.base != 0x3BC && port.base != 0x378 && port.base != 0x278) {
    s.Fail("base", fmt::format("must be 0x3BC, 0x378 or 0x278, got 0x{:X}", port.base));
  }
  // The default depends on the base and is stored before the key is read, so a given irq simply
  // replaces it. The limits of the next call let every integer through, leaving the refusal to the
  // message that names 5 and 7.
  int64_t irq = port.base == 0x278 ? kParallelIrq278 : kParallelIrqOthers;
  s.Integer("irq", irq, INT64_MIN, INT64_MAX).Flag("loopback", port.loopback);
  if (irq != kParallelIrq278 && irq != kParallelIrqOthers) {
    s.Fail("irq", fmt::format("must be 5 or 7, got {}", irq));
  }
  port.irq = static_cast<uint8_t>(irq);
  s.Table("faults", [&](Section& f) { ReadParallelFaults(f, port.faults); });
}

// ---- multiport boards ----

// The four port pairs as a profile names them, for the cables and the
// handshake lines; bit n of the result stands for pair n.
uint8_t ReadPortPairs(Section& s, std::string_view key, uint8_t given) {
  static constexpr std::string_view kPairs[] = {"0/1", "2/3", "4/5", "6/7"};
  // `given` is what the caller gets when the key is absent. Once the key is present the result
  // starts again from zero, so an empty list means no pairs at all, not the default.
  uint8_t pairs = given;
  s.Array(key, [&](const toml::array& list) {
    pairs = 0;
    for (const toml::node& n : list) {
      const std::optional<std::string_view> text = n.value<std::string_view>();
      // A value that is not a string and a string that is not a pair both end up at the end of the
      // table and share one error, which then shows the text or the type.
      const auto* found =
          text ? std::find(std::begin(kPairs), std::end(kPairs), *text) : std::end(kPairs);
      if (found == std::end(kPairs)) {
        s.Fail(key, fmt::format("each entry must be one of \"0/1\", \"2/3\", \"4/5\", \"6/7\", "
                                "got {}",
                                text ? "\"" + Shown(*text) + "\"" : TypeName(n.type())));
      }
      // The position in the table is the bit number, so ["0/1", "4/5"] gives 0x01 | 0x04 = 0x05.
      // The order of kPairs is therefore part of the result and must not change.
      const auto bit = static_cast<uint8_t>(1u << (found - std::begin(kPairs)));
      if (pairs & bit) s.Fail(key, fmt::format("\"{}\" is given twice", *text));
      pairs |= bit;
    }
  });
  return pairs;
}

constexpr int64_t kUnknownMessagesMax = 100;

void ReadMultiportFaults(Section& s, MultiportBoardFaults& f) {
  constexpr int64_t kNotGiven = -1;
  int64_t offset = kNotGiven, bit = kNotGiven, stuck_at = kNotGiven;
  s.Integer("ram_stuck_offset", offset, 0, 0xFFFF, Radix::kHex)
      .Integer("ram_stuck_bit", bit, 0, 7)
      .Integer("ram_stuck_at", stuck_at, 0, 1)
      .Flag("dead_firmware", f.dead_firmware)
      .Integer("unknown_messages", f.unknown_messages, 0, kUnknownMessagesMax);
  // Starts from 0, so no handshake line is open unless the file says so. The cables of a board use
  // the same reader with the opposite idea: the board's own default is kept when the key is
  // absent.
  f.broken_handshake = ReadPortPairs(s, "broken_handshake", 0);
  // A stuck bit is one cell, one bit and one level: all three or none.
  const bool any = offset != kNotGiven || bit != kNotGiven || stuck_at != kNotGiven;
  const std::pair<const char*, int64_t> parts[] = {
      {"ram_stuck_offset", offset}, {"ram_stuck_bit", bit}, {"ram_stuck_at", stuck_at}};
  // Names the first of the three parts that is missing. With none given `any` is false, the loop
  // passes and the cell stays healthy.
  for (auto [key, value] : parts) {
    if (any && value == kNotGiven) {
      s.Fail(key, "missing (a stuck bit needs ram_stuck_offset, ram_stuck_bit and ram_stuck_at)");
    }
  }
  f.ram_bit_stuck = any;
  if (any) {
    f.ram_stuck_offset = static_cast<uint16_t>(offset);
    f.ram_stuck_bit = static_cast<uint8_t>(bit);
    f.ram_stuck_at_one = stuck_at == 1;
  }
}

void ReadMultiport(Section& s, MultiportBoardProfile& board) {
  s.Integer("bank", board.bank, 0x01, 0xFF, Radix::kHex);
  board.cables = ReadPortPairs(s, "cables", board.cables);
  s.Table("faults", [&](Section& f) { ReadMultiportFaults(f, board.faults); });
}

// ---- end multiport boards ----

struct PortRange {
  std::string key;
  uint16_t base;
  uint16_t count;
};

// Two cards answering the same port would make both unusable; a real board
// could not be built so.
void CheckPortsApart(std::string_view source, const Profile& p) {
  std::vector<PortRange> ranges;
  for (size_t i = 0; i < p.serial.size(); ++i) {
    ranges.push_back({fmt::format("serial[{}].base", i), p.serial[i].base, kSerialPortCount});
  }
  for (size_t i = 0; i < p.parallel.size(); ++i) {
    ranges.push_back({fmt::format("parallel[{}].base", i), p.parallel[i].base, kParallelPortCount});
  }
  // The board's own ports where a serial port's base may fall (0x100 and
  // up): a card there would answer together with them.
  const size_t cards = ranges.size();
  if (p.display != DisplayAdapter::kNone) {
    // The monochrome range is 0x3B0 to 0x3BB, ending just before a printer port at 0x3BC, so the
    // two can be used together. The other adapters take 0x3D0 to 0x3DB.
    const uint16_t video = p.display == DisplayAdapter::kMonochrome ? 0x3B0 : 0x3D0;
    ranges.push_back({"the display adapter's ports", video, kDisplayPortCount});
  }
  if (p.vendor_extensions && p.front_panel) {
    ranges.push_back({"the front panel's ports", kFrontPanelPorts, kFrontPanelPortCount});
  }
  for (size_t i = 0; i < ranges.size(); ++i) {
    // Cards come first in the list, so limiting j to them tests each pair that includes a card
    // once and never compares the board's own ranges with each other.
    for (size_t j = 0; j < std::min(i, cards); ++j) {
      const PortRange& a = ranges[i];
      const PortRange& b = ranges[j];
      // The ends are exclusive, so blocks that merely touch are accepted. A serial port at 0x378
      // covers 0x378 to 0x37F and collides with a parallel port at 0x378, which covers 0x378 to
      // 0x37A.
      if (a.base < b.base + b.count && b.base < a.base + a.count) {
        // Name the card's key first: that is what the file can change.
        const PortRange& card = i < cards ? a : b;
        // If i is past the cards, only j can be one, so the two change places. Between two cards
        // the later in the list is named first, a parallel port before the serial port it collides
        // with.
        const PortRange& other = i < cards ? b : a;
        throw ProfileError(fmt::format("{}: {}: 0x{:X} overlaps {} (0x{:X})", OneLine(source),
                                       card.key, card.base, other.key, other.base));
      }
    }
  }
  // A UART holds its interrupt line up until it is served; a printer port's
  // pulses on the same line would be lost under it. Printer ports may share
  // a line with each other, as the AT's 3BCh and 378h both have IRQ 7.
  for (size_t i = 0; i < p.parallel.size(); ++i) {
    for (size_t j = 0; j < p.serial.size(); ++j) {
      if (p.parallel[i].irq == p.serial[j].irq) {
        throw ProfileError(fmt::format("{}: parallel[{}].irq: {} is the line of serial[{}]",
                                       OneLine(source), i, p.parallel[i].irq, j));
      }
    }
  }
  for (size_t i = 0; i < p.multiport.size(); ++i) {
    // A window belongs to one board, so the banks must differ. The later entry is reported, with
    // the earlier one as the holder.
    for (size_t j = 0; j < i; ++j) {
      if (p.multiport[i].bank == p.multiport[j].bank) {
        throw ProfileError(fmt::format("{}: multiport[{}].bank: {} is used by multiport[{}]",
                                       OneLine(source), i, p.multiport[i].bank, j));
      }
    }
  }
}

void ReadProfile(Section& top, Profile& p) {
  top.Text("name", p.name).Integer("model", p.model, 0, 0xFF, Radix::kHex);
  // Tested outside any table callback, so the name is checked whether it came from the file or
  // from the default.
  if (!IsSafeName(p.name)) {
    top.Fail("name", fmt::format("must be 1 to 64 letters, digits, '.', '_' or '-' and not start "
                                 "with '.', got \"{}\"",
                                 Shown(p.name)));
  }
  // The tables are read in the order of these calls, not in that of the file. "faults" must stay
  // behind vendor, coprocessor, display, keyboard, diskette and hard_disk as a group, because
  // ReadFaults compares the defects with the parts those tables describe.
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
        if (!IsRtcMoment(p.rtc_start)) {
          s.Fail("start", fmt::format("must be \"YYYY-MM-DD HH:MM:SS\" in the years 1980 to 2099, "
                                      "got \"{}\"",
                                      Shown(p.rtc_start)));
        }
      });
  top.Finish();
}

}  // namespace

bool HasSpeedCode(const Profile& p, bool high) {
  // The whole byte has to be tested before the nibbles. In 0x05 the high nibble is 0, which would
  // otherwise pass as the code for 6 MHz at high speed.
  if (p.speed_codes == kNoSpeedCodes) return false;
  const uint8_t code = high ? p.speed_codes >> 4 : p.speed_codes & 0x0F;
  // Decided for each speed on its own: 0x71 has a code for standard speed (1, 8 MHz) but none for
  // high speed, as 7 is past the end of the table.
  return code < std::size(kProcessorClocksMhz);
}

double ProcessorMhz(const Profile& p, bool high) {
  if (HasSpeedCode(p, high)) {
    // HasSpeedCode has already shown that this nibble is a valid index. For 0x31 the result is 8
    // MHz at standard speed and 12.5 MHz at high speed.
    return kProcessorClocksMhz[high ? p.speed_codes >> 4 : p.speed_codes & 0x0F];
  }
  const std::optional<double>& given = high ? p.high_mhz : p.standard_mhz;
  return given.value_or(high ? kHighMhzWithoutCode : kStandardMhzWithoutCode);
}

std::string_view DefaultProfileText() { return kDefaultProfileText; }

// The built-in text passes through the same parser and checks as a user's file, so a mistake made
// while editing it shows up as a ProfileError here.
Profile DefaultProfile() { return ParseProfile(kDefaultProfileText, "built-in profile"); }

Profile ParseProfile(std::string_view toml_text, std::string_view source) {
  // Declared outside the try block because the sections refer to this table and its nodes until
  // reading has finished.
  toml::table root;
  try {
    root = toml::parse(toml_text, source);
  } catch (const toml::parse_error& e) {
    // Syntax errors are turned into ProfileError, so callers handle one type for them and for
    // wrong values. The parser's description is put on one line, since it may quote characters
    // from the file.
    throw ProfileError(fmt::format("{}: line {}: {}", OneLine(source), e.source().begin.line,
                                   OneLine(e.description())));
  }
  Profile p;
  Section top(source, root, "");
  ReadProfile(top, p);
  // Runs after the whole profile has been read, because it compares ports, interrupt lines and
  // banks across sections, defaults included.
  CheckPortsApart(source, p);
  return p;
}

Profile LoadProfileFile(const std::string& path) {
  // Builds the error without throwing it, so the throw stays visible at each place of use and the
  // descriptor can be closed before it.
  auto fail = [&](std::string_view reason) {
    return ProfileError(fmt::format("{}: cannot read: {}", OneLine(path), reason));
  };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw fail(std::strerror(errno));
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal can interrupt the read before any data arrives; that is not a failure and the read
    // is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first because close may change errno, and the message would then give the wrong
      // reason.
      int error = errno;
      ::close(fd);
      throw fail(std::strerror(error));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // Tested inside the loop, so a path that never reaches its end, such as a device, stops soon
    // after the limit instead of filling memory.
    if (text.size() > kMaxProfileBytes) {
      ::close(fd);
      throw fail("larger than 1 MiB, not a profile");
    }
  }
  ::close(fd);
  // The path serves as the source name, so later messages about syntax or keys begin with the file
  // they concern.
  return ParseProfile(text, path);
}

}  // namespace machine
