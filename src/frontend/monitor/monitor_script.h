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
#include <functional>
#include <optional>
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

  // The most bytes one peek shows or one poke writes.
  static constexpr uint32_t kMaxBytes = 256;

  Kind kind = Kind::kTime;
  int line = 0;
  uint32_t port = 0;     // out, in
  uint32_t address = 0;  // peek, poke
  uint8_t value = 0;     // out
  uint32_t count = 0;    // peek
  std::vector<uint8_t> bytes;                   // poke
  machine::Nanos duration = 0;                  // advance
  uint8_t vector = 0;                           // int
  std::array<uint16_t, kRegisterCount> registers{};  // int; those not given are 0
};

// A line that could not be read, or could not be carried out:
// "<source>:<line>: <problem>".
struct MonitorScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads `text` line by line and hands each command to `each` (which may be
// empty: the script is then only checked). `source` names the script in
// messages. Throws MonitorScriptError at the first bad line; `each` has by
// then been given the commands before it.
void ForEachMonitorCommand(std::string_view text, std::string_view source,
                           const std::function<void(const MonitorCommand&)>& each);

// A number as a monitor script writes one: 71h, 0x71 or 113. Empty when the
// word is none; values past 32 bits read as FFFFFFFFh, which every limit
// refuses.
std::optional<uint32_t> ParseMonitorNumber(std::string_view word);

}  // namespace frontend
