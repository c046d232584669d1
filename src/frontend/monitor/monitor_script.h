// Monitor scripts: one command a line that drives the powered-on machine at
// port, memory and interrupt level (fdu --monitor FILE).
//
//   out PORT VALUE        in PORT             peek ADDR [COUNT]   poke ADDR BYTE...
//   advance DURATION      cli                 sti                 irq
//   int NN [REG=VALUE]... time
//
// Ports, addresses, values and counts are hex with an h suffix (71h,
// 0FFFFEh), 0x hex, or decimal; an interrupt number is two hex digits (1A)
// and a register value four (AX=0200), as PC people write them. `#` starts
// a comment. Commands, registers and hex digits take any case.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "machine/core/scheduler.h"

namespace frontend {

struct MonitorCommand {
  enum class Kind : uint8_t { kOut, kIn, kPeek, kPoke, kAdvance, kCli, kSti, kIrq, kInt, kTime };
  // The registers an `int` line may set, in the order they are printed.
  enum Register : uint8_t { kAx, kBx, kCx, kDx, kSi, kDi, kDs, kEs, kRegisterCount };
  static constexpr std::array<std::string_view, kRegisterCount> kRegisterNames = {
      "AX", "BX", "CX", "DX", "SI", "DI", "DS", "ES"};
  using Registers = std::array<uint16_t, kRegisterCount>;

  // The most bytes one peek shows or one poke writes.
  static constexpr uint32_t kMaxBytes = 256;
  // The longest one advance line may run the machine: a day is more than
  // any chip's timing needs, and a mistyped unit must not keep the monitor
  // busy for hours of wall time.
  static constexpr machine::Nanos kLongestAdvance = 24 * 3600 * machine::kSecond;

  // A script of a million lines is a million of these: what only some
  // lines have (a poke's bytes, an int's registers, an advance's duration)
  // is kept beside them in the MonitorScript, found through `first`.
  Kind kind = Kind::kTime;
  uint8_t value = 0;     // out
  uint8_t vector = 0;    // int
  int line = 0;
  uint32_t port = 0;     // out, in
  uint32_t address = 0;  // peek, poke
  uint32_t count = 0;    // peek: bytes shown; poke: bytes written
  uint32_t first = 0;    // poke: its first byte; int: its registers; advance: its duration
};

// A line that could not be read, or could not be carried out:
// "<source>:<line>: <problem>".
struct MonitorScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A monitor script read whole: every line checked, its commands in order.
struct MonitorScript {
  std::vector<MonitorCommand> commands;
  std::vector<uint8_t> poke_bytes;                     // the pokes' bytes, one after another
  std::vector<MonitorCommand::Registers> register_sets;  // the int lines' registers
  std::vector<machine::Nanos> durations;                 // the advance lines' durations

  // What a poke writes.
  std::span<const uint8_t> Bytes(const MonitorCommand& poke) const {
    return std::span<const uint8_t>(poke_bytes).subspan(poke.first, poke.count);
  }
  // The registers an int line gives; those it does not name are 0.
  const MonitorCommand::Registers& RegistersOf(const MonitorCommand& int_line) const {
    return register_sets[int_line.first];
  }
  // How long an advance line lets the machine run; 0 for any other line.
  machine::Nanos DurationOf(const MonitorCommand& c) const {
    return c.kind == MonitorCommand::Kind::kAdvance ? durations[c.first] : 0;
  }
};

// Reads `text` line by line; `source` names the script in messages. Throws
// MonitorScriptError at the first bad line.
MonitorScript ReadMonitorScript(std::string_view text, std::string_view source);

// A number as a monitor script writes one: 71h, 0x71 or 113. Empty when the
// word is none; values past 32 bits read as FFFFFFFFh, which every limit
// refuses.
std::optional<uint32_t> ParseMonitorNumber(std::string_view word);

}  // namespace frontend
