/*
 * Keeps the CMOS registers and the clock's offset from the host clock in two files, and converts
 * between date texts, clock registers and host time. Load also remembers the upper half of a
 * 128-byte image so that Save can write it back, and so has to run before the first save. A
 * damaged file does not stop the machine: it is moved aside if possible, and the result carries a
 * message. SaveIfDirty writes the registers, then the offset, and clears the chip's dirty mark
 * only if nothing failed. With an empty directory name, loads give defaults and saves succeed
 * without writing.
 */
#include "machine/state/cmos_store.h"
#include "machine/core/bcd.h"
#include "machine/core/file_in_making.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>
#include <vector>

namespace machine {

namespace {

constexpr size_t kSmallImage = Mc146818::kRegisterCount;
constexpr size_t kLargeImage = 2 * Mc146818::kRegisterCount;
// Holds the hundreds of the year in BCD, 0x19 for 1987, because the chip's own year has only two
// digits.
constexpr uint8_t kCenturyRegister = 0x32;
// An offset beyond this is not a clock that was set, it is a damaged file;
// it also keeps host time plus offset far from overflowing.
constexpr int64_t kMaxOffsetSeconds = int64_t{200} * 366 * 86400;

// Call it directly after the call that failed, before anything else can change errno.
std::string ErrnoText() { return std::strerror(errno); }

// The whole text must be the number: "12 " and "+5" fail. A minus sign is accepted, so callers
// have to check for negative values themselves.
bool ParseInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

}  // namespace

std::string CmosStore::PathOf(std::string_view name) const {
  return dir_ + "/" + std::string(name);
}

CmosLoadResult CmosStore::Load() {
  CmosLoadResult result;
  // Without this reset, loading a 64-byte file after a 128-byte one would make Save write the old
  // upper half again.
  keep_upper_ = false;
  if (dir_.empty()) return result;
  const std::string path = PathOf(kCmosFile);
  struct stat st {};
  // A missing file is the normal first start and gives no message. lstat does not follow links, so
  // a symbolic link counts as not a regular file. After any other failure st is still zeroed,
  // which leads to the same branch.
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return result;

  std::string problem;
  std::vector<uint8_t> data;
  if (!S_ISREG(st.st_mode)) {
    problem = "is not a regular file";
  } else if (st.st_size != static_cast<off_t>(kSmallImage) &&
             st.st_size != static_cast<off_t>(kLargeImage)) {
    problem = "is " + std::to_string(st.st_size) + " bytes long, not 64 or 128";
  } else {
    std::ifstream in(path, std::ios::binary);
    data.resize(static_cast<size_t>(st.st_size));
    if (!in || !in.read(reinterpret_cast<char*>(data.data()), st.st_size)) {
      problem = "cannot be read";
    }
  }
  if (problem.empty()) {
    std::copy_n(data.begin(), kSmallImage, result.bytes.begin());
    if (data.size() == kLargeImage) {
      std::copy_n(data.begin() + kSmallImage, kSmallImage, upper_.begin());
      keep_upper_ = true;
    }
    result.status = CmosLoadResult::Status::kLoaded;
    return result;
  }

  result.status = CmosLoadResult::Status::kBad;
  const std::string bad = path + std::string(kBadSuffix);
  std::string kept = "the old file is kept as " + std::string(kCmosFile) + std::string(kBadSuffix);
  // rename replaces a file already kept under that name, so only the latest damaged one survives.
  if (std::rename(path.c_str(), bad.c_str()) != 0) {
    kept = "it could not be moved aside (" + ErrnoText() + ") and will be replaced";
  }
  result.message = path + " " + problem + ": the CMOS starts as after a battery loss; " + kept;
  return result;
}

bool CmosStore::WriteAtomically(std::string_view name, std::span<const uint8_t> bytes) {
  if (!ReplaceFileWhole(PathOf(name), bytes, error_)) return false;
  error_.clear();
  return true;
}

bool CmosStore::Save(std::span<const uint8_t, Mc146818::kRegisterCount> bytes) {
  if (dir_.empty()) return true;
  std::array<uint8_t, kLargeImage> image{};
  std::copy(bytes.begin(), bytes.end(), image.begin());
  std::copy(upper_.begin(), upper_.end(), image.begin() + kSmallImage);
  // The image is always built at full size, but the upper half is written only if the loaded file
  // had one, so a file keeps its length.
  return WriteAtomically(
      kCmosFile, std::span<const uint8_t>(image.data(), keep_upper_ ? kLargeImage : kSmallImage));
}

// Only trailing blanks and line ends are dropped: "3600\n" gives 3600, while " 3600", "+3600" and
// an empty text are refused.
std::optional<int64_t> ParseRtcOffset(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() ||
      value > kMaxOffsetSeconds || value < -kMaxOffsetSeconds) {
    return std::nullopt;
  }
  return value;
}

RtcOffsetResult CmosStore::LoadRtcOffset() {
  RtcOffsetResult result;
  if (dir_.empty()) return result;
  const std::string path = PathOf(kOffsetFile);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
    return result;  // no file: the clock follows the host clock
  }
  // Anything longer than a number and a line feed is not an offset; the
  // read stops there, so a runaway file costs nothing.
  constexpr size_t kLongest = 32;
  std::string text;
  bool readable = S_ISREG(st.st_mode);
  if (readable) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    readable = fd >= 0;
    if (fd >= 0) {
      // One byte more than allowed, so that a file that is too long shows as 33 bytes and is not
      // taken for one of exactly 32.
      char buffer[kLongest + 1];
      ssize_t n = 0;
      do {
        n = ::read(fd, buffer, sizeof buffer);
      } while (n < 0 && errno == EINTR);
      readable = n >= 0;
      if (n > 0) text.assign(buffer, static_cast<size_t>(n));
      ::close(fd);
    }
  }
  std::optional<int64_t> value;
  if (readable && text.size() <= kLongest) value = ParseRtcOffset(text);
  if (value) {
    result.seconds = *value;
    return result;
  }
  const std::string bad = path + std::string(kBadSuffix);
  std::string kept =
      "the old file is kept as " + std::string(kOffsetFile) + std::string(kBadSuffix);
  if (std::rename(path.c_str(), bad.c_str()) != 0) {
    kept = "it could not be moved aside (" + ErrnoText() + ") and will be replaced";
  }
  result.message = path +
                   " does not hold a whole number of seconds: the clock starts from the host "
                   "clock; " +
                   kept;
  return result;
}

bool CmosStore::SaveRtcOffset(int64_t seconds) {
  if (dir_.empty()) return true;
  const std::string text = std::to_string(seconds) + "\n";
  return WriteAtomically(
      kOffsetFile,
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// The offset is the chip's time minus the host's: a clock set one hour ahead is stored as 3600.
// Without host_seconds, or when the chip gives no valid time, the offset file stays as it is and
// the save still counts as done.
bool CmosStore::SaveIfDirty(Mc146818& rtc, std::optional<int64_t> host_seconds) {
  if (!rtc.dirty()) return true;
  const auto bytes = rtc.Snapshot();
  bool saved = Save(bytes);
  if (saved && host_seconds) {
    if (auto now = ReadRtcDateTime(rtc)) {
      saved = SaveRtcOffset(SecondsFromDateTime(*now) - *host_seconds);
    }
  }
  if (!saved) {
    // The CMOS stays dirty, so the next save tries again.
    failing_ = true;
    return false;
  }
  failing_ = false;
  failure_reported_ = false;
  rtc.ClearDirty();
  return true;
}

// Gives one report for each run of failures; a successful save in SaveIfDirty arms it again.
std::string CmosStore::TakeFailureReport() {
  if (!failing_ || failure_reported_) return "";
  failure_reported_ = true;
  return "the CMOS could not be kept (" + error_ + "); it is tried again at the next change";
}

std::optional<RtcDateTime> ParseRtcStart(std::string_view text) {
  // Fixed positions: "YYYY-MM-DD HH:MM:SS".
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  RtcDateTime t;
  if (!ParseInt(text.substr(0, 4), t.year) || !ParseInt(text.substr(5, 2), t.month) ||
      !ParseInt(text.substr(8, 2), t.day) || !ParseInt(text.substr(11, 2), t.hour) ||
      !ParseInt(text.substr(14, 2), t.minute) || !ParseInt(text.substr(17, 2), t.second)) {
    return std::nullopt;
  }
  // The day gets no upper limit here because it depends on the month; the round trip below settles
  // that.
  if (t.year < 1900 || t.year > 2099 || t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 ||
      t.minute > 59 || t.second > 59 || t.hour < 0 || t.minute < 0 || t.second < 0) {
    return std::nullopt;
  }
  // The day must exist: it survives a round trip through the calendar.
  if (DateTimeFromSeconds(SecondsFromDateTime(t)) != t) return std::nullopt;
  return t;
}

HostClock HostLocalClock() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  const time_t secs = ts.tv_sec;
  ::localtime_r(&secs, &local);
  // The host's local time is counted as plain calendar seconds, with no time zone applied, to
  // match the chip's wall-clock time. A leap second, 60, becomes 59.
  RtcDateTime t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
  return {SecondsFromDateTime(t), static_cast<Nanos>(ts.tv_nsec)};
}

void StartRtc(Mc146818& rtc, const RtcDateTime& t, Nanos next_update_in) {
  rtc.SetDateTime(t, next_update_in);
  rtc.PokeRegister(kCenturyRegister, ToBcd(t.year / 100 % 100));
}

std::optional<RtcDateTime> ReadRtcDateTime(Mc146818& rtc) {
  auto t = rtc.DateTime();
  if (!t) return std::nullopt;
  const uint8_t century = rtc.PeekRegister(kCenturyRegister);
  int hundreds = 0;
  // Only 19 and 20 are believed. With any other content, years 80 to 99 are taken as 19xx and 00
  // to 79 as 20xx: 87 gives 1987 and 05 gives 2005.
  if (century == 0x19 || century == 0x20) {
    hundreds = FromBcd(century);
  } else {
    hundreds = t->year >= 80 ? 19 : 20;
  }
  t->year += hundreds * 100;
  return t;
}

}  // namespace machine
