// The [faults] table: faults put into the board's devices, each read into
// the device's own Faults type, and refused where the part they belong to is
// not fitted. The drives' faults are read in profile_disks.cpp.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "machine/profile/profile.h"
#include "machine/profile/profile_readers.h"
#include "machine/profile/profile_section.h"

namespace machine::profile_reader {

namespace {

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
  if (address + size > kAddressSpace) {
    s.Fail("size", fmt::format("0x{:X} bytes from 0x{:X} run past the end of the address space "
                               "(0xFFFFFF)",
                               size, address));
  }
  const bool stuck = *kind == MemoryFault::Kind::kStuckBit;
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
    c.Fail(stuck_bit != kNotGiven ? "stuck_bit" : "stuck_at",
           "says nothing without stuck_register (0..7)");
  }
  // A defect of a part that is not there is a mistake in the file.
  if (!p.coprocessor && !(f == I80287Faults{})) {
    const char* key = f.stuck_register != kNotGiven     ? "stuck_register"
                      : f.sqrt_operand_bit != kNotGiven ? "sqrt_operand_bit"
                      : f.error_not_wired               ? "error_not_wired"
                                                        : "init_leaves_bit8_clear";
    c.Fail(key, "the profile has no coprocessor (coprocessor.present = false)");
  }
}

// [faults.display]: dead output lines of the colour card. The monochrome
// card drives other lines, and a machine without a card has none.
void ReadDisplayFaults(Section& d, Profile& p) {
  TextVideoFaults& f = p.display_faults;
  const std::pair<const char*, uint8_t> lines[] = {{"red_dead", TextVideoFaults::kRed},
                                                   {"green_dead", TextVideoFaults::kGreen},
                                                   {"blue_dead", TextVideoFaults::kBlue},
                                                   {"intensity_dead", TextVideoFaults::kIntensity}};
  for (auto [key, bit] : lines) {
    bool dead = (f.dead_lines & bit) != 0;
    d.Flag(key, dead);
    f.dead_lines = static_cast<uint8_t>(dead ? f.dead_lines | bit : f.dead_lines & ~bit);
  }
  if (f.dead_lines != 0 && p.display != DisplayAdapter::kColour) {
    for (auto [key, bit] : lines) {
      if (f.dead_lines & bit) d.Fail(key, "only the colour card (display.adapter = \"colour\") has it");
    }
  }
}

}  // namespace

// Faults put into the hardware, one table per device, each read into the
// device's own Faults type.
void ReadFaults(Section& s, Profile& p) {
  s.Table("rtc", [&](Section& rtc) { ReadRtcFaults(rtc, p.rtc_faults); });
  ReadDiskFaults(s, p);
  ReadMemoryFaults(s, p.memory_faults);
  ReadKbcFaults(s, p.kbc_faults);
  ReadKeyboardFaults(s, p.keyboard, p.keyboard_faults);
  s.Table("front_panel", [&](Section& panel) {
    FrontPanelFaults& f = p.front_panel_faults;
    panel.Integer("stuck_button", f.stuck_button, 0, FrontPanel::kButtons)
        .Flag("dead_lcd", f.dead_lcd);
    // A defect of a part the machine does not have would go unseen.
    if (f != FrontPanelFaults{} && !(p.vendor_extensions && p.front_panel)) {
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
  s.Table("display", [&](Section& d) { ReadDisplayFaults(d, p); });
}

}  // namespace machine::profile_reader
