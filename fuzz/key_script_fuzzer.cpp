// The key script parser on any text: a bad script ends in a ScriptError of
// one line that quotes at most a short, escaped piece of the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frontend/common/duration.h"
#include "frontend/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    frontend::ParseScript(text, "fuzz.keys");
  } catch (const frontend::ScriptError& e) {
    std::string_view message = e.what();
    for (char c : message) {
      if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();  // no control bytes shown
    }
    // "fuzz.keys:N: " and a problem quoting at most 80 escaped bytes (4 each).
    if (message.size() > 600) __builtin_trap();
  }
  frontend::DurationResult duration = frontend::ParseDuration(text.substr(0, 64));
  if (duration.value && *duration.value < 0) __builtin_trap();
  return 0;
}
