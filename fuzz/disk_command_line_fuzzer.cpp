// The disk test's command line on any keys typed: F3 from the main menu,
// then each input byte as a key (printable characters, Enter, Backspace,
// Esc, Ctrl-D and Ctrl-S; other bytes are dropped), whatever commands,
// prompts and runs they make. Then Esc is pressed a few times, some
// seconds apart, the way a user gets out: whatever the keys did, the disk
// test must have been left for the main menu by then, and nothing typed
// may crash the utility or overrun a field.
//
// The machine has a 360 KB drive A and a small hard disk C, so a pass over
// either takes a fraction of a second.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "frontend/headless/test_fixture.h"
#include "machine/core/power.h"
#include "program/program.h"

namespace {

constexpr size_t kMaxKeys = 96;
constexpr int kEscapes = 6;

constexpr const char* kProfile =
    "[diskette]\na = \"360K\"\nb = \"none\"\n"
    "[hard_disk]\nc = 48\n"
    "[[vendor.disk_type]]\ntype = 48\ncylinders = 6\nheads = 2\n";

// The key script directive that types `b`; empty for none.
std::string Typing(uint8_t b) {
  switch (b) {
    case 0x0D:
      return "key Enter";
    case 0x1B:
      return "key Esc";
    case 0x08:
      return "key Backspace";
    case 0x04:
      return "key Ctrl+D";
    case 0x13:
      return "key Ctrl+S";
    default:
      break;
  }
  if (b < 0x20 || b > 0x7E) return "";
  const char c = static_cast<char>(b);
  return c == '"' || c == '\\' ? std::string("text \"\\") + c + '"' : std::string("text \"") + c + '"';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One state directory for all inputs: the images are made once.
  static frontend::ScriptFixture fixture(kProfile);
  fixture.set_max_virtual(3600 * machine::kSecond);
  std::string script = "key F3\n";
  // Typed at a steady pace whether the program waits for them or is busy
  // with a run (which looks at the keyboard between its calls).
  for (size_t i = 0; i < std::min(size, kMaxKeys); ++i) {
    if (std::string typing = Typing(data[i]); !typing.empty()) {
      script += "wait 50ms\nnow " + typing + "\n";
    }
  }
  for (int i = 0; i < kEscapes; ++i) script += "wait 20s\nnow key Esc\n";
  script += "wait 2s\n";
  frontend::RunResult run;
  try {
    run = fixture.Run(script, [](platform::Platform& pc) { fdu::FieldDiagnostics(pc); });
  } catch (const machine::HostError&) {
    __builtin_trap();  // the run never came back to the keyboard
  }
  const frontend::Snapshot& end = run.Snap("end");
  if (end.Contains("FLOPPY/HARD DISK TEST") || end.Contains("floppy/hard disk test menu")) {
    __builtin_trap();  // Esc did not get the user out
  }
  return 0;
}
