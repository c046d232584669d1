/*
 * Parses one typed line from left to right with a single position that the helpers move forward,
 * and stops at the first check that fails. The entry is filled in only once both numbers are
 * within the limits, so earlier failures return it at its default. A second function turns the
 * outcome into the text to show.
 */
#include "hdprep/track_entry.h"

#include <algorithm>

namespace fdu::hdprep {

namespace {

constexpr size_t kMaxDigits = 4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipSpaces(std::string_view line, size_t& at) {
  while (at < line.size() && line[at] == ' ') ++at;
}

// A number of one to four digits from `at`; false when no digit stands there.
bool ReadNumber(std::string_view line, size_t& at, uint16_t& value) {
  value = 0;
  size_t digits = 0;
  // Stopping at four digits keeps the value within 16 bits; a fifth digit is left for the caller's
  // next check.
  while (digits < kMaxDigits && at < line.size() && IsDigit(line[at])) {
    value = static_cast<uint16_t>(value * 10 + (line[at] - '0'));
    ++at;
    ++digits;
  }
  return digits > 0;
}

}  // namespace

TrackEntryResult CheckTrackEntry(std::string_view line, const DriveGeometry& limits,
                                 const BadTrackList& typed) {
  TrackEntryResult r;
  size_t at = 0;
  uint16_t cylinder = 0, head = 0;
  SkipSpaces(line, at);
  if (!ReadNumber(line, at, cylinder) || cylinder > limits.LargestCylinder) {
    r.check = TrackEntryCheck::kBadCylinder;
    return r;
  }
  if (at >= line.size() || line[at] != ',') {
    r.check = TrackEntryCheck::kBadData;
    return r;
  }
  ++at;
  SkipSpaces(line, at);
  if (!ReadNumber(line, at, head) || head > limits.LargestHead) {
    r.check = TrackEntryCheck::kBadHead;
    return r;
  }
  // The head is at most LargestHead, itself a byte, so the cast loses nothing.
  r.entry = {cylinder, static_cast<uint8_t>(head)};
  if (std::find(typed.begin(), typed.end(), r.entry) != typed.end()) {
    r.check = TrackEntryCheck::kAlreadyEntered;
    return r;
  }
  SkipSpaces(line, at);
  // The check starts as kAccepted, so a line that ends here passes; a refused one still carries
  // its entry.
  if (at < line.size()) r.check = TrackEntryCheck::kBadData;
  return r;
}

std::string_view TrackEntryMessage(TrackEntryCheck check) {
  switch (check) {
    case TrackEntryCheck::kAccepted:
      break;
    case TrackEntryCheck::kBadCylinder:
      return "Incorrect cylinder number has been entered.";
    case TrackEntryCheck::kBadData:
      return "Incorrect data has been entered.";
    case TrackEntryCheck::kBadHead:
      return "Incorrect head number has been entered.";
    case TrackEntryCheck::kAlreadyEntered:
      return "This parameter has already been entered";
  }
  return {};
}

}  // namespace fdu::hdprep
