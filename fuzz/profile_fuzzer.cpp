// The profile reader on any text: a profile is outside input, and a bad one
// must end in a ProfileError with one line, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "machine/profile/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    machine::Profile profile = machine::ParseProfile(text, "fuzz.toml");
    (void)profile;
  } catch (const machine::ProfileError& e) {
    std::string_view message = e.what();
    if (message.find('\n') != std::string_view::npos) __builtin_trap();
  }
  return 0;
}
