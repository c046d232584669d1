// The kept state on any bytes: cmos.bin and rtc-offset are files a user or
// a crash may have left in any shape; loading them must refuse what it
// cannot use (kept aside), never crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "machine/state/cmos_store.h"

namespace {

const std::string& Directory() {
  static const std::string dir = [] {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/fdu-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return dir;
}

void Put(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream(Directory() + "/" + name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto seconds = machine::ParseRtcOffset(text)) {
    if (*seconds > int64_t{200} * 366 * 86400 || *seconds < -int64_t{200} * 366 * 86400) {
      __builtin_trap();
    }
  }
  machine::ParseRtcStart(text);

  Put("cmos.bin", data, size);
  Put("rtc-offset", data, size);
  machine::CmosStore store(Directory());
  machine::CmosLoadResult cmos = store.Load();
  bool usable = size == 64 || size == 128;
  if (usable != (cmos.status == machine::CmosLoadResult::Status::kLoaded)) __builtin_trap();
  machine::RtcOffsetResult offset = store.LoadRtcOffset();
  if (!offset.message.empty() && offset.seconds != 0) __builtin_trap();
  std::error_code ignored;
  std::filesystem::remove(Directory() + "/cmos.bin.bad", ignored);
  std::filesystem::remove(Directory() + "/rtc-offset.bad", ignored);
  return 0;
}
