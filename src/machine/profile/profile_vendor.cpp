// The [vendor] table: the BIOS extensions, the console, the front panel, the
// processor speeds and the BIOS's own hard disk types; and the processor
// clocks the speed codes name.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "machine/profile/profile.h"
#include "machine/profile/profile_readers.h"
#include "machine/profile/profile_section.h"

namespace machine {

namespace profile_reader {

namespace {

constexpr Choice<ConsoleType> kConsoles[] = {{"keyboard", ConsoleType::kKeyboard},
                                             {"terminal", ConsoleType::kTerminal}};

constexpr size_t kMaxDiskTypes = 255;
// The disk test reads and writes a whole track per call into buffers of 34
// sectors; a type with longer tracks would fail every compare and run its
// reads past the buffer.
constexpr int32_t kMaxSectorsPerTrack = 34;

// One entry of the BIOS's own hard disk type list ([[vendor.disk_type]]).
// Type, cylinders and heads must be given; the rest have the usual values.
void ReadDiskType(Section& s, size_t index, std::vector<DiskTypeProfile>& list) {
  constexpr int32_t kNotGiven = -1;
  int32_t type = kNotGiven, cylinders = kNotGiven, heads = kNotGiven;
  int32_t precompensation = 0xFFFF, landing_zone = kNotGiven, sectors = 17;
  s.Integer("type", type, 1, 255)
      .Integer("cylinders", cylinders, 1, 0xFFFF)
      .Integer("heads", heads, 1, 255)
      .Integer("precompensation", precompensation, 0, 0xFFFF)
      .Integer("landing_zone", landing_zone, 0, 0xFFFF)
      .Integer("sectors", sectors, 1, kMaxSectorsPerTrack);
  for (auto [key, value] : {std::pair{"type", type}, {"cylinders", cylinders}, {"heads", heads}}) {
    if (value == kNotGiven) s.Fail(key, "missing (every disk type needs it)");
  }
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
  t.landing_zone = static_cast<uint16_t>(landing_zone == kNotGiven ? cylinders : landing_zone);
  t.sectors = static_cast<uint8_t>(sectors);
}

}  // namespace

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

}  // namespace profile_reader

namespace {

using profile_reader::kProcessorClocksMhz;

constexpr uint8_t kNoSpeedCodes = 0x05;  // what 0405h gives on a BIOS without codes
constexpr double kStandardMhzWithoutCode = 6.0;
constexpr double kHighMhzWithoutCode = 10.0;

}  // namespace

bool HasSpeedCode(const Profile& p, bool high) {
  if (p.speed_codes == kNoSpeedCodes) return false;
  const uint8_t code = high ? p.speed_codes >> 4 : p.speed_codes & 0x0F;
  return code < std::size(kProcessorClocksMhz);
}

double ProcessorMhz(const Profile& p, bool high) {
  if (HasSpeedCode(p, high)) {
    return kProcessorClocksMhz[high ? p.speed_codes >> 4 : p.speed_codes & 0x0F];
  }
  const std::optional<double>& given = high ? p.high_mhz : p.standard_mhz;
  return given.value_or(high ? kHighMhzWithoutCode : kStandardMhzWithoutCode);
}

}  // namespace machine
