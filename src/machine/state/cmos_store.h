// What the battery keeps between runs: the CMOS bytes in `cmos.bin` and the
// real time clock's distance from the host clock in `rtc-offset`, both in the
// state directory; and where the clock starts when the program starts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "machine/core/scheduler.h"
#include "machine/devices/mc146818.h"

namespace machine {

struct CmosLoadResult {
  enum class Status {
    kLoaded,   // the file was read
    kMissing,  // no file: a new machine, its battery never connected
    kBad,      // the file could not be used; it was moved aside
  };
  Status status = Status::kMissing;
  std::array<uint8_t, Mc146818::kRegisterCount> bytes{};
  std::string message;  // kBad: one line for the user
  bool battery_good() const { return status == Status::kLoaded; }
};

struct RtcOffsetResult {
  int64_t seconds = 0;  // the clock ahead of the host clock by this much
  std::string message;  // set when the file was there but unusable
};

class CmosStore {
 public:
  static constexpr std::string_view kCmosFile = "cmos.bin";
  static constexpr std::string_view kBadSuffix = ".bad";
  static constexpr std::string_view kOffsetFile = "rtc-offset";

  // `dir` empty: nothing is kept; loads find nothing and saves succeed.
  explicit CmosStore(std::string dir) : dir_(std::move(dir)) {}

  // A 64-byte file, or a 128-byte one whose upper half is kept for the next
  // save. A file of another size, or one that cannot be read, is renamed to
  // cmos.bin.bad and reported once.
  CmosLoadResult Load();
  // Written atomically: a temporary file, flushed to disk, renamed over the
  // old one. On failure the old file is untouched and error() says why.
  bool Save(std::span<const uint8_t, Mc146818::kRegisterCount> bytes);

  // A file that does not hold a number of seconds (see ParseRtcOffset) is
  // renamed to rtc-offset.bad and reported once, as a bad cmos.bin is.
  RtcOffsetResult LoadRtcOffset();
  bool SaveRtcOffset(int64_t seconds);

  // When a program changed the CMOS: cmos.bin, and with `host_seconds` (the
  // host's local time, interactive runs) also the clock's offset from it.
  bool SaveIfDirty(Mc146818& rtc, std::optional<int64_t> host_seconds);

  const std::string& error() const { return error_; }

  // The last save failed: what the directory holds is not what the machine
  // has. Cleared by a save that succeeds.
  bool failing() const { return failing_; }
  // The failure of a save, once per run of failures: a save retried at
  // every idle must not say the same thing a hundred times. Empty when
  // there is nothing new to say.
  std::string TakeFailureReport();

 private:
  std::string PathOf(std::string_view name) const;
  bool WriteAtomically(std::string_view name, std::span<const uint8_t> bytes);

  std::string dir_;
  std::array<uint8_t, Mc146818::kRegisterCount> upper_{};
  bool keep_upper_ = false;
  std::string error_;
  bool failing_ = false;
  bool failure_reported_ = false;
};

// The text of `rtc-offset`: a whole number of seconds, up to 200 years
// either way, with an optional line end.
std::optional<int64_t> ParseRtcOffset(std::string_view text);

// "YYYY-MM-DD HH:MM:SS", years 1900 to 2099; nothing when it is not a valid moment.
std::optional<RtcDateTime> ParseRtcStart(std::string_view text);

// The host's local wall clock: whole seconds (as SecondsFromDateTime counts
// them) and how far into the current second it is.
struct HostClock {
  int64_t seconds = 0;
  Nanos into_second = 0;
};
HostClock HostLocalClock();

// Sets the clock chip and the century byte (32h, BCD) the AT keeps beside it.
void StartRtc(Mc146818& rtc, const RtcDateTime& t, Nanos next_update_in = kSecond);
// The clock's time with the century of byte 32h (when that byte is not BCD
// 19 or 20: years 80-99 are taken as 19xx, the others as 20xx); nothing when
// the clock holds no valid time.
std::optional<RtcDateTime> ReadRtcDateTime(Mc146818& rtc);

}  // namespace machine
