/*
 * Builds the list of hardware faults that can be planted in a machine profile, each with the test
 * that shows it, a condition on the profile and a draw function. Drawing changes nothing: it picks
 * random values from the profile's own limits and returns a detail text with a closure, and the
 * fault is written only when that closure is called on a profile. The condition must hold before a
 * draw, because the draws dereference optionals and take random ranges that it alone keeps from
 * being empty. The list is built once, on first use, and the lookup by id and the list of parts
 * both walk it.
 */
#include "hunt/catalogue.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "hunt/machine_parts.h"

namespace hunt {

namespace {

using machine::Profile;

constexpr uint32_t kExpansionStart = 0x100000;  // the first byte above 1 MB
constexpr uint32_t kBank = 0x10000;             // 64 KB, the test's unit
constexpr uint32_t kBoardBanks = 4;             // a memory board of 256 KB

// The tests as the program's run log names them.
constexpr std::string_view kClockTest = "Real Time Clock Test";
constexpr std::string_view kDisplayTest = "Display Test";
constexpr std::string_view kKeyboardTest = "Keyboard Test";
constexpr std::string_view kSerialTest = "Serial Port Test";
constexpr std::string_view kMultiportTest = "Multiport Test";
constexpr std::string_view kParallelTest = "Parallel Printer Port Test";
constexpr std::string_view kCoprocessorTest = "Coprocessor Test";
constexpr std::string_view kMemoryTest = "Expansion Memory Test";
constexpr std::string_view kPanelTest = "LCD Panel Test";
constexpr std::string_view kSpeedTest = "Clock Speed Switch Test";
constexpr std::string_view kDiskRead = "Disk Test: Read disk";
constexpr std::string_view kDiskSeek = "Disk Test: Seek disk";
constexpr std::string_view kInitialize = "Prepare HardDisk: Initialize";

// The draw functions return through this. The detail names what was picked, or is empty where
// there is nothing to name; apply holds the picks by value, so it can run later and on another
// profile object than the one drawn from.
DrawnFault Drawn(std::string detail, std::function<void(Profile&)> apply) {
  return {nullptr, std::move(detail), std::move(apply)};
}

// ---- expansion memory and gate A20 ----

uint32_t ExpansionBanks(const Profile& p) { return p.extended_memory_kb / 64u; }

// The expansion memory test needs its 64 KB buffer below 640 KB and memory to test.
bool HasExpansionMemory(const Profile& p, uint32_t banks) {
  // ExpansionBanks rounds down: 1000 KB counts as 15 banks, and the incomplete one at the end is
  // neither counted here nor drawn from.
  return p.base_memory_kb >= 256 && ExpansionBanks(p) >= banks;
}

// Appends to the list, so faults add up; the failed board relies on this to lay eight of them over
// one range. The parity kind gives no bit or level and leaves both at their defaults.
void AddMemoryFault(Profile& p, machine::MemoryFault::Kind kind, uint32_t address, uint32_t size,
                    uint8_t bit = 0, bool at_one = false) {
  machine::MemoryFault f;
  f.kind = kind;
  f.address = address;
  f.size = size;
  f.bit = bit;
  f.stuck_at_one = at_one;
  p.memory_faults.entries.push_back(f);
}

void AddMemoryKinds(std::vector<FaultKind>& kinds) {
  const std::string part = "Expansion memory";
  kinds.push_back(
      {"memory-stuck-bit", part, std::string(kMemoryTest),
       "one bit at one address of the expansion memory reads 0 or 1 whatever was written",
       DetailKind::kAddress, [](const Profile& p) { return HasExpansionMemory(p, 1); },
       [](HuntRandom& r, const Profile& p) {
         // The offset is drawn over whole banks only. With 1024 KB there are 16 banks, 100000h
         // bytes, so the address lies from 100000h to 1FFFFFh.
         const uint32_t address =
             kExpansionStart + static_cast<uint32_t>(r.Below(ExpansionBanks(p) * kBank));
         const auto bit = static_cast<uint8_t>(r.Below(8));
         const bool at_one = r.Coin();
         return Drawn(fmt::format("{:06X}h", address), [=](Profile& q) {
           AddMemoryFault(q, machine::MemoryFault::Kind::kStuckBit, address, 1, bit, at_one);
         });
       }});
  kinds.push_back(
      {"memory-bad-board", part, std::string(kMemoryTest),
       "a 256 KB memory board has failed: its four banks read 00h", DetailKind::kBanks,
       [](const Profile& p) { return HasExpansionMemory(p, kBoardBanks); },
       [](HuntRandom& r, const Profile& p) {
         // Only complete boards count: 640 KB is 10 banks, and 10 / 4 gives 2 boards, numbered 0
         // and 1. The condition above asks for four banks, so there is at least one board to draw.
         const auto board = static_cast<uint32_t>(r.Below(ExpansionBanks(p) / kBoardBanks));
         // Banks are numbered from address 0, so the first one above 1 MB is 100000h / 10000h =
         // 10h. Board 1 starts at bank 14h: its detail reads "banks 14h-17h" and its range starts
         // at 140000h.
         const uint32_t first = 0x10 + board * kBoardBanks;
         return Drawn(fmt::format("banks {:02X}h-{:02X}h", first, first + kBoardBanks - 1),
                      [=](Profile& q) {
                        // One stuck-bit fault holds a single bit. Eight of them over the same 256
                        // KB, one for each bit and all stuck at 0, make the bytes there read 00h.
                        for (uint8_t bit = 0; bit < 8; ++bit) {
                          AddMemoryFault(q, machine::MemoryFault::Kind::kStuckBit, first * kBank,
                                         kBoardBanks * kBank, bit, false);
                        }
                      });
       }});
  kinds.push_back(
      {"memory-parity-bank", part, std::string(kMemoryTest),
       "the parity chip of one 64 KB bank has failed: every read there is a parity error",
       DetailKind::kBank, [](const Profile& p) { return HasExpansionMemory(p, 1); },
       [](HuntRandom& r, const Profile& p) {
         // The same numbering as for the boards: 1024 KB of expansion memory gives banks 10h to
         // 1Fh, and the bank number times 64 KB is the address where the fault starts.
         const auto bank = static_cast<uint32_t>(0x10 + r.Below(ExpansionBanks(p)));
         return Drawn(fmt::format("bank {:02X}h", bank), [=](Profile& q) {
           AddMemoryFault(q, machine::MemoryFault::Kind::kParity, bank * kBank, kBank);
         });
       }});
  // A gate A20 held low is no kind here: the expansion memory test's writes
  // above 1 MB then land in the first megabyte, over the BIOS data area,
  // and the machine hangs rather than the test reporting it.
  kinds.push_back({"kbc-gate-a20", "Keyboard controller", std::string(kMemoryTest),
                   "the keyboard controller hangs in its output port command: gate A20 cannot "
                   "be switched",
                   DetailKind::kNone, [](const Profile& p) { return HasExpansionMemory(p, 1); },
                   [](HuntRandom&, const Profile&) {
                     return Drawn("", [](Profile& q) { q.kbc_faults.output_port_write_hangs = true; });
                   }});
}

// ---- keyboard ----

struct KeyLegend {
  machine::KeyId key;
  const char* legend;
};

// The keys a hunt makes faulty: the letters but Y and N, which answer the
// program's questions, and the digits of the top row; every layout has them.
constexpr KeyLegend kFaultyKeys[] = {
    {0x10, "Q"}, {0x11, "W"}, {0x12, "E"}, {0x13, "R"}, {0x14, "T"}, {0x16, "U"}, {0x17, "I"},
    {0x18, "O"}, {0x19, "P"}, {0x1E, "A"}, {0x1F, "S"}, {0x20, "D"}, {0x21, "F"}, {0x22, "G"},
    {0x23, "H"}, {0x24, "J"}, {0x25, "K"}, {0x26, "L"}, {0x2C, "Z"}, {0x2D, "X"}, {0x2E, "C"},
    {0x2F, "V"}, {0x30, "B"}, {0x32, "M"}, {0x02, "1"}, {0x03, "2"}, {0x04, "3"}, {0x05, "4"},
    {0x06, "5"}, {0x07, "6"}, {0x08, "7"}, {0x09, "8"}, {0x0A, "9"}, {0x0B, "0"}};

// The keyboard test runs only on the keyboard console.
bool HasKeyboard(const Profile& p) {
  // It takes both the vendor extensions and a terminal console to rule the keyboard out. Without
  // the extensions the console setting is not looked at.
  return !(p.vendor_extensions && p.console == machine::ConsoleType::kTerminal);
}

// Gathers the keys that this keyboard has and picks one of them evenly. A key that is already dead
// or already stuck is left out, so the two keyboard faults cannot meet on one key, where they
// would contradict each other. This works only when p carries the faults applied so far. The pool
// must not come out empty, since its size bounds the draw and the result is used as an index.
KeyLegend DrawKey(HuntRandom& r, const Profile& p, bool letters_only) {
  std::vector<KeyLegend> pool;
  for (const KeyLegend& k : kFaultyKeys) {
    // The legends are capitals or digits, and in ASCII the digits (30h to 39h) lie below 'A'
    // (41h), so one comparison tells them apart.
    const bool letter = k.legend[0] >= 'A';
    if (machine::KeyboardHasKey(p.keyboard, k.key) && (letter || !letters_only) &&
        k.key != p.keyboard_faults.dead_key && k.key != p.keyboard_faults.stuck_key) {
      pool.push_back(k);
    }
  }
  return pool[r.Below(pool.size())];
}

void AddKeyboardKinds(std::vector<FaultKind>& kinds) {
  kinds.push_back({"keyboard-dead-key", "Keyboard", std::string(kKeyboardTest),
                   "one key's contact never closes: it sends nothing", DetailKind::kKey,
                   HasKeyboard, [](HuntRandom& r, const Profile& p) {
                     // Digits may be drawn here as well: a key that sends nothing does not disturb
                     // the setup fields.
                     const KeyLegend k = DrawKey(r, p, false);
                     return Drawn(k.legend,
                                  [k](Profile& q) { q.keyboard_faults.dead_key = k.key; });
                   }});
  // A stuck digit would type into every field of setup; a stuck letter is
  // what the keyboard test must show.
  kinds.push_back({"keyboard-stuck-key", "Keyboard", std::string(kKeyboardTest),
                   "one key's contact never opens: the key is held down for good",
                   DetailKind::kKey, HasKeyboard, [](HuntRandom& r, const Profile& p) {
                     const KeyLegend k = DrawKey(r, p, true);
                     return Drawn(k.legend,
                                  [k](Profile& q) { q.keyboard_faults.stuck_key = k.key; });
                   }});
}

// ---- real time clock and coprocessor ----

void AddFlagKind(std::vector<FaultKind>& kinds, std::string id, std::string part,
                 std::string_view test, std::string does,
                 std::function<bool(const Profile&)> fits, std::function<void(Profile&)> apply) {
  // For kinds with nothing to pick: the detail stays empty and the random source is not touched,
  // so such a draw uses up no random numbers.
  kinds.push_back({std::move(id), std::move(part), std::string(test), std::move(does),
                   DetailKind::kNone, std::move(fits),
                   [apply = std::move(apply)](HuntRandom&, const Profile&) {
                     // The closure is copied and not moved out, so that the same catalogue entry
                     // can be drawn again.
                     return Drawn("", apply);
                   }});
}

bool Always(const Profile&) { return true; }

void AddClockKinds(std::vector<FaultKind>& kinds) {
  const std::string rtc = "Real time clock";
  // One oscillator fault at a time: a stopped crystal cannot also run fast.
  auto calm = [](const Profile& p) { return !p.rtc_faults.stopped && !p.rtc_faults.fast; };
  AddFlagKind(kinds, "rtc-stopped", rtc, kClockTest,
              "the clock's oscillator has stopped: the time stands still", calm,
              [](Profile& q) { q.rtc_faults.stopped = true; });
  AddFlagKind(kinds, "rtc-fast", rtc, kClockTest,
              "the clock's oscillator runs fast: the time runs ahead", calm,
              [](Profile& q) { q.rtc_faults.fast = true; });
  // This one does not ask for a calm oscillator. The alarm's wire is a separate part of the clock,
  // so the fault may stand beside a stopped or a fast crystal.
  AddFlagKind(kinds, "rtc-no-alarm", rtc, kClockTest,
              "the clock's interrupt output is not wired: the alarm never arrives", Always,
              [](Profile& q) { q.rtc_faults.alarm_not_wired = true; });
}

// ---- the coprocessor's register test, bit by bit ----

struct StuckRegisterBit {
  int reg;
  // Counts through the 80-bit format from its low end: 0 to 63 are the significand, 64 to 78 the
  // exponent and 79 the sign.
  int bit;
  bool high;
};

// The register test loads FFFFh, 5555h, AAAAh, 6666h, 9999h, 3333h, CCCCh
// and 0000h as 16-bit integers after the reset (stack top 0), so the first
// goes to physical register 7 and the last to register 0, and stores them
// back rounded to the nearest integer. A stuck bit is seen where it changes
// the number stored back: the sign, the exponent, and the significand's
// bits down to the one worth a half.
constexpr int16_t kRegisterPatterns[8] = {-1, 0x5555, -0x5556, 0x6666, -0x6667, 0x3333, -0x3334, 0};

// StoredBack needs 64 whole bits above 64 fraction bits. The __extension__ mark keeps a pedantic
// GCC or Clang build from complaining about the non-standard type.
__extension__ typedef unsigned __int128 Wide;

// What FISTP stores for the 80-bit value: round to nearest even, and the
// integer indefinite (8000h) for what no 16-bit integer holds.
int32_t StoredBack(bool negative, uint16_t exponent, uint64_t significand) {
  constexpr int32_t kIndefinite = -32768;
  if (exponent == 0x7FFF) return kIndefinite;  // infinities and NaNs
  if (exponent == 0 || significand == 0) return 0;  // zero and denormals round to 0
  // The exponent's bias is 16383, and the significand has its integer bit at bit 63. The value 1.0
  // has exponent 16383 and thus shift 63; 5555h has its highest bit at 14, so its exponent is
  // 16397 and its shift 49.
  const int shift = 63 - (exponent - 16383);      // value = significand / 2^shift
  // This also keeps a negative count away from the shift below, which would be undefined.
  if (shift <= 0) return kIndefinite;
  uint64_t whole = 0;
  // Shifting a 128-bit number by 128 or more is undefined too. A value that small is far below a
  // half and rounds to 0, which whole already holds.
  if (shift < 128) {
    const Wide s = Wide(significand) << 64;  // 64 fraction bits below the point
    const Wide scaled = s >> shift;
    whole = static_cast<uint64_t>(scaled >> 64);
    const auto fraction = static_cast<uint64_t>(scaled);
    const uint64_t half = 1ull << 63;
    // A tie goes to the even neighbour: 2.5 has whole 2 and stays 2, while 3.5 has whole 3 and
    // becomes 4. Above a half the number always goes up.
    if (fraction > half || (fraction == half && (whole & 1))) ++whole;
  }
  // The range is checked after the rounding, because rounding can carry past the limit: 32767.5
  // becomes 32768, which fits only as a negative number.
  if (whole > (negative ? 32768u : 32767u)) return kIndefinite;
  return negative ? -static_cast<int32_t>(whole) : static_cast<int32_t>(whole);
}

// Tries 8 registers * 80 bits * 2 levels = 1280 stuck bits. For each it builds the 80-bit form of
// the pattern in that register, forces the one bit and keeps the case if StoredBack no longer
// gives the pattern. A bit forced to the value it already has changes nothing and drops out, and
// so does a significand bit too low to affect the rounding. Without this filter a hunt could plant
// a fault that the register test passes.
std::vector<StuckRegisterBit> BitsTheRegisterTestSees() {
  std::vector<StuckRegisterBit> seen;
  for (int reg = 0; reg < 8; ++reg) {
    // The first pattern ends up in register 7 and the last in register 0, so the index runs
    // backwards: register 7 is checked against -1 and register 0 against 0.
    const int16_t v = kRegisterPatterns[7 - reg];
    const bool negative = v < 0;
    // The format keeps sign and magnitude apart, so -5556h becomes a sign and 5556h. Negating as a
    // 32-bit integer leaves room for any 16-bit value.
    const uint32_t magnitude = negative ? static_cast<uint32_t>(-int32_t{v}) : static_cast<uint32_t>(v);
    // Finds the highest set bit. For 5555h it is bit 14: the exponent becomes 16383 + 14 = 16397,
    // and a shift by 63 - 14 = 49 brings that bit up to bit 63. Zero has no set bit, ends with top
    // at 0 and is treated separately in the next two lines.
    int top = 31;
    while (top > 0 && !(magnitude >> top & 1)) --top;
    // Zero is held with all bits clear, and no single stuck bit is seen in it: StoredBack gives 0
    // while either the exponent or the significand is still 0, whatever the sign. Register 0,
    // which holds this pattern, therefore adds nothing to the list.
    const uint16_t exponent = magnitude == 0 ? 0 : static_cast<uint16_t>(16383 + top);
    const uint64_t significand = magnitude == 0 ? 0 : uint64_t{magnitude} << (63 - top);
    for (int bit = 0; bit < 80; ++bit) {
      for (bool high : {false, true}) {
        bool n = negative;
        uint16_t e = exponent;
        uint64_t s = significand;
        if (bit < 64) {
          s = high ? s | 1ull << bit : s & ~(1ull << bit);
        } else if (bit < 79) {
          const auto m = static_cast<uint16_t>(1u << (bit - 64));
          // An example is the pattern -1 with exponent 3FFFh: bit 78 stuck high adds 4000h and
          // makes it 7FFFh, for which StoredBack gives the indefinite -32768, so the case is kept.
          e = static_cast<uint16_t>(high ? e | m : e & ~m);
        } else {
          n = high;
        }
        if (StoredBack(n, e, s) != v) seen.push_back({reg, bit, high});
      }
    }
  }
  return seen;
}

void AddCoprocessorKinds(std::vector<FaultKind>& kinds) {
  const std::string part = "Coprocessor";
  auto fitted = [](const Profile& p) { return p.coprocessor; };
  kinds.push_back({"coprocessor-stuck-bit", part, std::string(kCoprocessorTest),
                   "one bit of one stack register is stuck", DetailKind::kNone, fitted,
                   [](HuntRandom& r, const Profile&) {
                     // Worked out at the first draw and then kept. It depends on constants alone,
                     // so it is the same for every profile.
                     static const std::vector<StuckRegisterBit> seen = BitsTheRegisterTestSees();
                     // The draw is even over the visible cases, not over the registers; a register
                     // with more visible bits comes up more often.
                     const StuckRegisterBit b = seen[r.Below(seen.size())];
                     return Drawn("", [=](Profile& q) {
                       q.coprocessor_faults.stuck_register = b.reg;
                       q.coprocessor_faults.stuck_bit = b.bit;
                       q.coprocessor_faults.stuck_high = b.high;
                     });
                   }});
  // The functional test takes the root of 3.0 (significand C000...h) and
  // wants 1732 from 1000 times it: a stuck bit from 53 up moves the root
  // far enough to round to another number; 62 and 63 are set already.
  kinds.push_back({"coprocessor-sqrt", part, std::string(kCoprocessorTest),
                   "one operand bit of the square root unit is stuck at 1", DetailKind::kNone,
                   fitted, [](HuntRandom& r, const Profile&) {
                     const auto bit = static_cast<int>(r.Between(53, 61));
                     return Drawn("", [=](Profile& q) {
                       q.coprocessor_faults.sqrt_operand_bit = bit;
                     });
                   }});
  AddFlagKind(kinds, "coprocessor-no-irq13", part, kCoprocessorTest,
              "the error output is not wired to IRQ 13", fitted,
              [](Profile& q) { q.coprocessor_faults.error_not_wired = true; });
  AddFlagKind(kinds, "coprocessor-control-word", part, kCoprocessorTest,
              "initialisation leaves bit 8 of the control word clear", fitted,
              [](Profile& q) { q.coprocessor_faults.init_leaves_bit8_clear = true; });
}

// ---- serial and parallel ports ----

struct Wire {
  // A pointer to member lets one table serve any plug: the draw picks a row, and applying it
  // clears that field in the plug of the chosen port.
  bool machine::SerialLoopbackPlug::*wire;
  const char* name;
};
// DetailChoices offers these same names, so a wire added here can be both drawn and chosen.
constexpr Wire kWires[] = {{&machine::SerialLoopbackPlug::tx_to_rx, "TX-RX"},
                           {&machine::SerialLoopbackPlug::rts_to_cts, "RTS-CTS"},
                           {&machine::SerialLoopbackPlug::dtr_to_dsr, "DTR-DSR"},
                           {&machine::SerialLoopbackPlug::dtr_to_dcd, "DTR-DCD"},
                           {&machine::SerialLoopbackPlug::dtr_to_ri, "DTR-RI"}};

// A port the serial test can pass: POST finds it and the plug is on it with
// all its wires.
std::optional<size_t> TestableSerial(const Profile& p, int com) {
  const std::optional<size_t> i = SerialEntryOf(p, com);
  // The plug is compared as a whole with a default one. Once the open wire has been applied they
  // differ, and none of this port's serial kinds fits any longer; a second fault on the port would
  // be hidden behind the first.
  if (!i || !p.serial[*i].loopback || !(p.serial[*i].plug == machine::SerialLoopbackPlug{})) {
    return std::nullopt;
  }
  return i;
}

void AddSerialKinds(std::vector<FaultKind>& kinds, int com) {
  const std::string port = fmt::format("COM{}", com);
  // The condition and the draws below go through the same function, so on a profile that fits, the
  // unchecked dereference in each draw finds an entry.
  auto fits = [com](const Profile& p) { return TestableSerial(p, com).has_value(); };
  kinds.push_back({fmt::format("com{}-plug-wire", com), port + " loopback plug",
                   std::string(kSerialTest), "one wire of the loopback plug is open",
                   DetailKind::kWire, fits, [com](HuntRandom& r, const Profile& p) {
                     const size_t i = *TestableSerial(p, com);
                     const Wire w = kWires[r.Below(std::size(kWires))];
                     // The closure keeps the index found at the draw, not the COM number. The
                     // profile it is applied to must therefore have its serial entries in the same
                     // order; the parallel, multiport and serial closures that follow work alike.
                     return Drawn(w.name, [=](Profile& q) { q.serial[i].plug.*w.wire = false; });
                   }});
  kinds.push_back({fmt::format("com{}-data-bit", com), port, std::string(kSerialTest),
                   "one bit of the UART's receiver buffer is stuck at 0 or 1", DetailKind::kBit,
                   fits, [com](HuntRandom& r, const Profile& p) {
                     const size_t i = *TestableSerial(p, com);
                     const auto bit = static_cast<uint8_t>(r.Below(8));
                     const bool high = r.Coin();
                     return Drawn(fmt::format("bit {}", bit), [=](Profile& q) {
                       // The mask tells which bit is stuck and the value tells at what level: bit
                       // 3 gives mask 08h, with value 08h for high and 0 for low. Both are
                       // assigned, so a later draw replaces an earlier one instead of adding to
                       // it.
                       q.serial[i].faults.stuck_mask = static_cast<uint8_t>(1u << bit);
                       q.serial[i].faults.stuck_value = high ? q.serial[i].faults.stuck_mask : 0;
                     });
                   }});
  kinds.push_back({fmt::format("com{}-irq", com), port, std::string(kSerialTest),
                   "the UART's interrupt line is not wired to the 8259", DetailKind::kNone, fits,
                   [com](HuntRandom&, const Profile& p) {
                     const size_t i = *TestableSerial(p, com);
                     return Drawn("", [=](Profile& q) { q.serial[i].faults.irq_not_wired = true; });
                   }});
}

std::optional<size_t> TestableParallel(const Profile& p, int lpt) {
  const std::optional<size_t> i = ParallelEntryOf(p, lpt);
  // A loopback plug has to be on the port, but unlike the serial check this one does not look at
  // single wires.
  if (!i || !p.parallel[*i].loopback) return std::nullopt;
  return i;
}

void AddParallelKinds(std::vector<FaultKind>& kinds, int lpt) {
  const std::string port = fmt::format("LPT{}", lpt);
  auto fits = [lpt](const Profile& p) { return TestableParallel(p, lpt).has_value(); };
  kinds.push_back({fmt::format("lpt{}-data-bit", lpt), port, std::string(kParallelTest),
                   "one line of the data latch is shorted high or low", DetailKind::kBit, fits,
                   [lpt](HuntRandom& r, const Profile& p) {
                     const size_t i = *TestableParallel(p, lpt);
                     const auto bit = static_cast<uint8_t>(r.Below(8));
                     const bool high = r.Coin();
                     return Drawn(fmt::format("data bit {}", bit), [=](Profile& q) {
                       // The level picks one of two masks, and the bit is added to what the mask
                       // holds already: bit 3 on a mask of 01h gives 09h.
                       uint8_t& mask = high ? q.parallel[i].faults.data_stuck_high
                                            : q.parallel[i].faults.data_stuck_low;
                       mask = static_cast<uint8_t>(mask | 1u << bit);
                     });
                   }});
  kinds.push_back({fmt::format("lpt{}-control-bit", lpt), port, std::string(kParallelTest),
                   "one of the control lines 0..4 is stuck high or low", DetailKind::kBit, fits,
                   [lpt](HuntRandom& r, const Profile& p) {
                     const size_t i = *TestableParallel(p, lpt);
                     // Five lines, 0 to 4. DetailChoices lists the same range for this kind, so
                     // the two must be changed together.
                     const auto bit = static_cast<uint8_t>(r.Below(5));
                     const bool high = r.Coin();
                     return Drawn(fmt::format("control bit {}", bit), [=](Profile& q) {
                       uint8_t& mask = high ? q.parallel[i].faults.control_stuck_high
                                            : q.parallel[i].faults.control_stuck_low;
                       mask = static_cast<uint8_t>(mask | 1u << bit);
                     });
                   }});
  kinds.push_back({fmt::format("lpt{}-irq", lpt), port, std::string(kParallelTest),
                   "the port's interrupt output is not connected", DetailKind::kNone, fits,
                   [lpt](HuntRandom&, const Profile& p) {
                     const size_t i = *TestableParallel(p, lpt);
                     return Drawn("",
                                  [=](Profile& q) { q.parallel[i].faults.irq_not_wired = true; });
                   }});
}

// ---- multiport boards ----

constexpr const char* kPairs[] = {"0/1", "2/3", "4/5", "6/7"};

// A board with all four cables on, which the test passes without a fault.
std::optional<size_t> TestableBoard(const Profile& p, int board) {
  const std::optional<size_t> i = MultiportEntryOf(p, board);
  // There is one bit for each of the four port pairs. Taking a cable off clears a bit, after which
  // no multiport kind fits this board.
  if (!i || p.multiport[*i].cables != 0x0F) return std::nullopt;
  return i;
}

void AddMultiportKinds(std::vector<FaultKind>& kinds, int board) {
  const std::string part = fmt::format("Multiport board {}", board);
  auto fits = [board](const Profile& p) { return TestableBoard(p, board).has_value(); };
  kinds.push_back({fmt::format("multiport{}-dead", board), part, std::string(kMultiportTest),
                   "the board's firmware hangs in its restart", DetailKind::kNone, fits,
                   [board](HuntRandom&, const Profile& p) {
                     const size_t i = *TestableBoard(p, board);
                     return Drawn("",
                                  [=](Profile& q) { q.multiport[i].faults.dead_firmware = true; });
                   }});
  kinds.push_back({fmt::format("multiport{}-ram-bit", board), part, std::string(kMultiportTest),
                   "one bit of one cell of the board's shared RAM is stuck", DetailKind::kNone,
                   fits, [board](HuntRandom& r, const Profile& p) {
                     const size_t i = *TestableBoard(p, board);
                     // The host side's RAM test covers window offsets 4000h-FDFFh.
                     const auto offset = static_cast<uint16_t>(r.Between(0x4000, 0xFDFF));
                     const auto bit = static_cast<uint8_t>(r.Below(8));
                     const bool high = r.Coin();
                     return Drawn("", [=](Profile& q) {
                       machine::MultiportBoardFaults& f = q.multiport[i].faults;
                       // The flag goes together with the place, the bit and the level. A board has
                       // room for one such fault, so a second draw overwrites the first.
                       f.ram_bit_stuck = true;
                       f.ram_stuck_offset = offset;
                       f.ram_stuck_bit = bit;
                       f.ram_stuck_at_one = high;
                     });
                   }});
  kinds.push_back({fmt::format("multiport{}-cable", board), part, std::string(kMultiportTest),
                   "the loop back cable of one port pair is not connected", DetailKind::kPair,
                   fits, [board](HuntRandom& r, const Profile& p) {
                     const size_t i = *TestableBoard(p, board);
                     const auto pair = static_cast<int>(r.Below(4));
                     return Drawn(kPairs[pair], [=](Profile& q) {
                       // Pair 2, ports 4/5, clears bit 2 and turns 0Fh into 0Bh.
                       q.multiport[i].cables = static_cast<uint8_t>(q.multiport[i].cables & ~(1u << pair));
                     });
                   }});
  kinds.push_back({fmt::format("multiport{}-handshake", board), part, std::string(kMultiportTest),
                   "the handshake lines of one port pair are open", DetailKind::kPair, fits,
                   [board](HuntRandom& r, const Profile& p) {
                     const size_t i = *TestableBoard(p, board);
                     const auto pair = static_cast<int>(r.Below(4));
                     return Drawn(kPairs[pair], [=](Profile& q) {
                       // The pairs are numbered as for the cables, but here a set bit means
                       // broken, so the bit is added: pair 1 sets 02h.
                       q.multiport[i].faults.broken_handshake =
                           static_cast<uint8_t>(q.multiport[i].faults.broken_handshake | 1u << pair);
                     });
                   }});
}

// ---- disks ----

std::string TrackName(uint16_t cylinder, uint8_t head) {
  return fmt::format("cylinder {} head {}", cylinder, head);
}

struct Track {
  uint16_t cylinder;
  uint8_t head;
};

// Any track but those of cylinder 0, which holds the bad track list.
Track DrawTrack(HuntRandom& r, const machine::DiskGeometry& g) {
  // Both ends of the range can come up: 612 cylinders give 1 to 611. The caller must have made
  // sure of more than one cylinder and at least one head, or the ranges would be empty.
  return {static_cast<uint16_t>(r.Between(1, g.cylinders - 1u)),
          static_cast<uint8_t>(r.Below(g.heads))};
}

// Gives a reference into the profile passed in, so what the closures push goes into the profile
// being changed and not into the one drawn from.
machine::DriveFaults& HardDiskFaults(Profile& p, int unit) {
  return unit == 0 ? p.hdc_faults : p.hdd_faults;
}

void AddHardDiskKinds(std::vector<FaultKind>& kinds, int unit) {
  const char letter = static_cast<char>('C' + unit);
  const std::string part = fmt::format("Hard disk {}", letter);
  auto fits = [unit](const Profile& p) {
    // These limits are what the draws need: a cylinder besides 0 for DrawTrack, and at least one
    // head and one sector to choose from.
    const std::optional<machine::DiskGeometry> g = HardDiskOf(p, unit);
    return g && g->cylinders > 1 && g->heads > 0 && g->sectors > 0;
  };
  // In ASCII a small letter stands 32 above its capital, 'C' (67) and 'c' (99), so the ids read
  // hdc-bad-sectors and hdd-bad-sectors.
  kinds.push_back({fmt::format("hd{}-bad-sectors", static_cast<char>(letter + 32)), part,
                   std::string(kDiskRead), "one to three sectors of one track cannot be read",
                   DetailKind::kTrack, fits, [unit](HuntRandom& r, const Profile& p) {
                     const machine::DiskGeometry g = *HardDiskOf(p, unit);
                     const Track t = DrawTrack(r, g);
                     const auto count = static_cast<int>(r.Between(1, 3));
                     std::vector<uint8_t> sectors;
                     // Repeated numbers are thrown away and drawn again, so the list holds
                     // different sectors and no defect is entered twice.
                     while (static_cast<int>(sectors.size()) < count) {
                       const auto s = static_cast<uint8_t>(r.Between(1, g.sectors));
                       if (std::find(sectors.begin(), sectors.end(), s) == sectors.end()) {
                         sectors.push_back(s);
                       }
                       // Stops when the track has no further sector to give. With 2 sectors and a
                       // count of 3 the loop would otherwise run for ever.
                       if (sectors.size() == g.sectors) break;
                     }
                     return Drawn(TrackName(t.cylinder, t.head), [=](Profile& q) {
                       for (uint8_t s : sectors) {
                         machine::SectorDefect d;
                         d.cylinder = t.cylinder;
                         d.head = t.head;
                         d.sector = s;
                         d.kind = machine::SectorDefect::Kind::kUnreadable;
                         HardDiskFaults(q, unit).sectors.push_back(d);
                       }
                     });
                   }});
  kinds.push_back({fmt::format("hd{}-bad-track", static_cast<char>(letter + 32)), part,
                   std::string(kInitialize), "one track does not take a format",
                   DetailKind::kTrack, fits, [unit](HuntRandom& r, const Profile& p) {
                     const Track t = DrawTrack(r, *HardDiskOf(p, unit));
                     return Drawn(TrackName(t.cylinder, t.head), [=](Profile& q) {
                       // One record stands for the whole track, so no sector is named. The kind
                       // belongs to the initialization, which formats tracks, and not to the read
                       // test.
                       machine::TrackDefect d;
                       d.cylinder = t.cylinder;
                       d.head = t.head;
                       d.kind = machine::TrackDefect::Kind::kUnformattable;
                       HardDiskFaults(q, unit).tracks.push_back(d);
                     });
                   }});
}

void AddDisketteKind(std::vector<FaultKind>& kinds, int unit) {
  const char letter = static_cast<char>('A' + unit);
  AddFlagKind(
      kinds, fmt::format("fd{}-no-track0", static_cast<char>(letter + 32)),
      fmt::format("Diskette drive {}", letter), kDiskSeek,
      "the drive's track 0 sensor never reports the head at track 0",
      [unit](const Profile& p) {
        // A drive must be fitted in the position. Unit 0 is A and unit 1 is B, the same choice
        // that the closure makes when it sets the fault.
        return (unit == 0 ? p.diskette_a : p.diskette_b) != machine::DisketteType::kNone;
      },
      [unit](Profile& q) { (unit == 0 ? q.fda_faults : q.fdb_faults).no_track0 = true; });
}

// ---- front panel, speed switch, display ----

bool HasFrontPanel(const Profile& p) { return p.vendor_extensions && p.front_panel; }

void AddPanelKinds(std::vector<FaultKind>& kinds) {
  kinds.push_back({"panel-stuck-button", "Front panel", std::string(kPanelTest),
                   "one pushbutton's contact is stuck closed", DetailKind::kButton, HasFrontPanel,
                   [](HuntRandom& r, const Profile&) {
                     // The buttons are numbered from 1, in the range and the wording that
                     // DetailChoices lists.
                     const auto button = static_cast<int>(r.Between(1, 3));
                     return Drawn(fmt::format("button {}", button), [=](Profile& q) {
                       q.front_panel_faults.stuck_button = button;
                     });
                   }});
  kinds.push_back({"panel-dead-lcd", "Front panel", std::string(kPanelTest),
                   "the LCD module is dead: it shows nothing", DetailKind::kButton, HasFrontPanel,
                   [](HuntRandom&, const Profile&) {
                     return Drawn("LCD", [](Profile& q) { q.front_panel_faults.dead_lcd = true; });
                   }});
  // Only the test of a machine without the front panel times the processor
  // (a busy loop against the DOS clock), and only where the BIOS has no
  // speed codes to go by; the front panel's test reads the codes.
  AddFlagKind(kinds, "speed-stuck-standard", "Speed switch", kSpeedTest,
              "the clock selection is stuck on the standard speed oscillator",
              [](const Profile& p) {
                return p.vendor_extensions && p.speed_selectable && !p.front_panel &&
                       p.speed_switch_enabled && p.speed_codes == 0x05;
              },
              [](Profile& q) { q.clock_select_faults.stuck_standard = true; });
}

void AddDisplayKinds(std::vector<FaultKind>& kinds) {
  auto colour = [](const Profile& p) { return p.display == machine::DisplayAdapter::kColour; };
  kinds.push_back({"display-colour-line", "Display adapter", std::string(kDisplayTest),
                   "the output driver of the red, green or blue line is dead", DetailKind::kLine,
                   colour, [](HuntRandom& r, const Profile&) {
                     constexpr std::pair<const char*, uint8_t> kLines[] = {
                         {"red", machine::TextVideoFaults::kRed},
                         {"green", machine::TextVideoFaults::kGreen},
                         {"blue", machine::TextVideoFaults::kBlue}};
                     // The pair is copied, and the closure keeps its own copy, so nothing refers
                     // to the local table after the draw returns.
                     const auto line = kLines[r.Below(3)];
                     return Drawn(line.first, [=](Profile& q) {
                       // The line is added to those already dead, so a second colour or the
                       // intensity fault can join it without bringing the first one back.
                       q.display_faults.dead_lines =
                           static_cast<uint8_t>(q.display_faults.dead_lines | line.second);
                     });
                   }});
  kinds.push_back({"display-intensity", "Display adapter", std::string(kDisplayTest),
                   "the output driver of the intensity line is dead: no bright colours",
                   DetailKind::kLine, colour, [](HuntRandom&, const Profile&) {
                     return Drawn("intensity", [](Profile& q) {
                       q.display_faults.dead_lines = static_cast<uint8_t>(
                           q.display_faults.dead_lines | machine::TextVideoFaults::kIntensity);
                     });
                   }});
}

// The order of these calls is the order of the catalogue, and PartsOf lists the parts in it too.
// COM, LPT and board numbers count from 1, as their ids show them; disk units count from 0,
// because they are added to the letter 'C' or 'A'.
std::vector<FaultKind> MakeCatalogue() {
  std::vector<FaultKind> kinds;
  AddMemoryKinds(kinds);
  AddKeyboardKinds(kinds);
  AddClockKinds(kinds);
  AddCoprocessorKinds(kinds);
  for (int com = 1; com <= 2; ++com) AddSerialKinds(kinds, com);
  for (int lpt = 1; lpt <= 2; ++lpt) AddParallelKinds(kinds, lpt);
  for (int board = 1; board <= 2; ++board) AddMultiportKinds(kinds, board);
  for (int unit = 0; unit < 2; ++unit) AddHardDiskKinds(kinds, unit);
  for (int unit = 0; unit < 2; ++unit) AddDisketteKind(kinds, unit);
  AddPanelKinds(kinds);
  AddDisplayKinds(kinds);
  return kinds;
}

}  // namespace

// The vector is constant once built, so the pointers that FindKind hands out stay good until the
// program ends.
const std::vector<FaultKind>& Catalogue() {
  static const std::vector<FaultKind> kinds = MakeCatalogue();
  return kinds;
}

// The id must match exactly, including case. An unknown id gives a null pointer, which the caller
// has to check.
const FaultKind* FindKind(const std::string& id) {
  for (const FaultKind& k : Catalogue()) {
    if (k.id == id) return &k;
  }
  return nullptr;
}

// Lists the detail texts that can be offered for a kind, in the same words as its draw function
// uses, so that a choice and a drawn detail agree as text. The wires, pairs and keys come from the
// tables the draws use; the numbered texts, the colour names, "LCD" and "intensity" are written
// out a second time here and must be kept in step with the draws.
std::vector<std::string> DetailChoices(const FaultKind& k, const machine::Profile& profile) {
  std::vector<std::string> choices;
  auto numbered = [&](const char* prefix, int first, int last) {
    for (int n = first; n <= last; ++n) choices.push_back(fmt::format("{}{}", prefix, n));
  };
  switch (k.detail) {
    case DetailKind::kWire:
      for (const Wire& w : kWires) choices.push_back(w.name);
      break;
    case DetailKind::kBit:
      // The order of the tests matters: lpt1-control-bit also starts with "lpt" and would be
      // offered data bits 0 to 7 if the second test came first. What is left after both is the
      // serial data bit.
      if (k.id.ends_with("control-bit")) {
        numbered("control bit ", 0, 4);
      } else if (k.id.starts_with("lpt")) {
        numbered("data bit ", 0, 7);
      } else {
        numbered("bit ", 0, 7);
      }
      break;
    case DetailKind::kPair:
      for (const char* pair : kPairs) choices.push_back(pair);
      break;
    case DetailKind::kButton:
      // Both panel kinds share this detail kind, but the dead display has a single possible text,
      // so the id decides.
      if (k.id == "panel-dead-lcd") {
        choices.push_back("LCD");
      } else {
        numbered("button ", 1, 3);
      }
      break;
    case DetailKind::kLine:
      if (k.id == "display-intensity") {
        choices.push_back("intensity");
      } else {
        choices.insert(choices.end(), {"red", "green", "blue"});
      }
      break;
    case DetailKind::kKey:
      // The keys are filtered by the keyboard alone. Digits are offered for the stuck key too,
      // although DrawKey gives it letters only, and keys that are already faulty stay in the list.
      for (const KeyLegend& key : kFaultyKeys) {
        if (machine::KeyboardHasKey(profile.keyboard, key.key)) choices.push_back(key.legend);
      }
      break;
    // These give an empty list: either there is no detail, or it comes from a range that depends
    // on the profile's memory or disk size. The switch has no default, so a compiler that warns of
    // unhandled enumerators points here when a detail kind is added.
    case DetailKind::kNone:
    case DetailKind::kAddress:
    case DetailKind::kBanks:
    case DetailKind::kBank:
    case DetailKind::kTrack:
      break;
  }
  return choices;
}

std::vector<std::string> PartsOf(const machine::Profile& profile) {
  std::vector<std::string> parts;
  for (const FaultKind& k : Catalogue()) {
    // A part enters once, at its first kind that fits. The condition is tested on the profile as
    // it stands, faults included: an open plug wire on COM1 takes both "COM1" and "COM1 loopback
    // plug" off the list.
    if (k.fits(profile) && std::find(parts.begin(), parts.end(), k.part) == parts.end()) {
      parts.push_back(k.part);
    }
  }
  return parts;
}

}  // namespace hunt
