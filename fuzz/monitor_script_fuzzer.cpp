// The monitor script reader on any text: every command it reads lies
// inside the buses' limits, and a bad script ends in a MonitorScriptError of
// one line that quotes at most a short, escaped piece of the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frontend/monitor/monitor_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using frontend::MonitorCommand;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const frontend::MonitorScript script = frontend::ReadMonitorScript(text, "fuzz.mon");
    for (const MonitorCommand& c : script.commands) {
      if (c.port > 0xFFFF) __builtin_trap();
      switch (c.kind) {
        case MonitorCommand::Kind::kPeek:
          if (c.count < 1 || c.count > MonitorCommand::kMaxBytes) __builtin_trap();
          if (c.address + (c.count - 1) > 0xFFFFFF) __builtin_trap();
          break;
        case MonitorCommand::Kind::kPoke:
          if (c.count < 1 || c.count > MonitorCommand::kMaxBytes) __builtin_trap();
          if (c.address + (c.count - 1) > 0xFFFFFF) __builtin_trap();
          // Its bytes lie inside what the script keeps.
          if (uint64_t{c.first} + c.count > script.poke_bytes.size()) __builtin_trap();
          break;
        case MonitorCommand::Kind::kInt:
          if (c.first >= script.register_sets.size()) __builtin_trap();
          break;
        case MonitorCommand::Kind::kAdvance:
          if (c.first >= script.durations.size() || script.DurationOf(c) < 0) __builtin_trap();
          break;
        default:
          break;
      }
    }
  } catch (const frontend::MonitorScriptError& e) {
    std::string_view message = e.what();
    for (char c : message) {
      if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();  // no control bytes shown
    }
    // "fuzz.mon:N: " and a problem quoting at most 80 escaped bytes (4 each).
    if (message.size() > 600) __builtin_trap();
  }
  return 0;
}
