/*
 * Turns the characters typed into a setup field into a drive type, a date or a time in the setup
 * record. StartTyping empties the typed line, TypeIntoField adds keys to it, and the Commit
 * functions parse the bytes they are handed with Scanner. Config() is written only after all
 * checks of an entry have passed, so a refused one changes no value. A refused date or time goes
 * through Reject, which also sets EntryRejected; a refused drive type only shows its message.
 */
#include "setup/typed_entry.h"

#include <optional>

#include "console/pc_codes.h"
#include "console/print.h"
#include "console/program_records.h"
#include "setup/disk_types.h"
#include "setup/setup_config.h"

namespace fdu {

namespace {

constexpr std::string_view kInvalidDriveType =
    "Invalid drive type.  Press the \"Help\" key for a list of valid types.";
constexpr std::string_view kDateFormat =
    "The date must be entered in the following numeric format:  MM/DD/YY";
constexpr std::string_view kInvalidDate = "Invalid date.";
constexpr std::string_view kTimeFormat =
    "The time must be entered in 24-hour format:  HH:MM:SS or HH:MM";
constexpr std::string_view kInvalidTime = "Invalid time.";

// Indexed by the month number itself, so entry 0 is a filler of no days. February stands at 28;
// DaysInMonth supplies the 29.
constexpr std::array<uint8_t, 13> kDaysPerMonth = {0,  31, 28, 31, 30, 31, 30,
                                                   31, 31, 30, 31, 30, 31};
constexpr uint8_t kFebruary = 2;

// Reads the typed characters from the front.
class Scanner {
 public:
  // Keeps a view, not a copy: the bytes must outlive the scanner.
  explicit Scanner(std::span<const uint8_t> text) : text_(text) {}

  bool AtEnd() const { return next_ >= text_.size(); }

  void SkipBlanks() {
    while (!AtEnd() && (text_[next_] == kSpace || text_[next_] == kTab)) ++next_;
  }

  // Digits up to the first non-digit; nothing when there is no digit or the
  // number does not fit in a byte.
  std::optional<uint8_t> Number() {
    if (AtEnd() || !IsDigit(text_[next_])) return std::nullopt;
    unsigned value = 0;
    while (!AtEnd() && IsDigit(text_[next_])) {
      value = value * 10 + (text_[next_] - '0');
      // Checked after each digit, so a long run of digits cannot overflow `value`: "256" passes 2
      // and 25 and stops at 256.
      if (value > 0xFF) return std::nullopt;
      ++next_;
    }
    return static_cast<uint8_t>(value);
  }

  // Consumes the next character when it is one of `a` or `b`.
  bool Separator(uint8_t a, uint8_t b) {
    if (AtEnd() || (text_[next_] != a && text_[next_] != b)) return false;
    ++next_;
    return true;
  }

  // Blanks, a number, blanks.
  std::optional<uint8_t> Field() {
    SkipBlanks();
    // Blanks are skipped around the number but not inside it: "2 3" gives 2 and leaves the 3 for
    // the caller's AtEnd check to find.
    const std::optional<uint8_t> value = Number();
    SkipBlanks();
    return value;
  }

 private:
  static bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

  std::span<const uint8_t> text_;
  size_t next_ = 0;
};

void Reject(std::string_view message) {
  ShowMessage(message);
  SetupFlags().EntryRejected = true;
}

// Three numbers with two separators, the third optional. Gives false when
// the text does not have that form.
struct Triple {
  uint8_t first = 0;
  uint8_t second = 0;
  std::optional<uint8_t> third;
};

std::optional<Triple> ScanTriple(std::span<const uint8_t> text, uint8_t sep_a, uint8_t sep_b) {
  Scanner scan(text);
  Triple triple;
  const std::optional<uint8_t> first = scan.Field();
  if (!first || scan.AtEnd() || !scan.Separator(sep_a, sep_b)) return std::nullopt;
  triple.first = *first;
  const std::optional<uint8_t> second = scan.Field();
  if (!second) return std::nullopt;
  triple.second = *second;
  // Only a text that ends right after the second number may lack the third. In "10/6/" the
  // separator is consumed, the third Field finds no digit, and the whole text is refused.
  if (scan.AtEnd()) return triple;
  if (!scan.Separator(sep_a, sep_b)) return std::nullopt;
  triple.third = scan.Field();
  if (!triple.third || !scan.AtEnd()) return std::nullopt;
  return triple;
}

}  // namespace

TypedEntry& Typed() { return CurrentRecords().Record<TypedEntry>(); }

// Positions past the typed text give a blank, so the whole value area can be drawn without
// checking the count first.
uint8_t TypedEntry::Shown(size_t position) const {
  return position < line.text.size() ? static_cast<uint8_t>(line.text[position]) : kSpace;
}

void StartTyping() {
  SetupFlags().Typing = true;
  Typed().line = TypedLine{};
}

void TypeIntoField(uint8_t key, uint8_t typed_max) {
  // The key loop reads the keys; the field is redrawn from the line.
  TypeKey(Typed().line, key,
          {.max_characters = typed_max,
           .read = KeyRead::kByCaller,
           .extended = ExtendedKey::kTyped,
           .escape_echoed = false,
           .return_kept = false,
           .when_full = FullLine::kBeep,
           .backspace_at_start = BackspaceAtStart::kIgnored});
}

uint8_t DaysInMonth(uint8_t month, uint8_t year) {
  // Month 13 and up would index past the table; month 0 reaches the filler and gives 0 as well.
  if (month >= kDaysPerMonth.size()) return 0;
  if (month == kFebruary && year % 4 == 0) return 29;
  return kDaysPerMonth[month];
}

void CommitDriveType(bool drive_d, std::span<const uint8_t> text) {
  Scanner scan(text);
  const std::optional<uint8_t> type = scan.Field();
  // Type 0 is taken before the lookup and needs no record. AtEnd refuses anything left after the
  // number and its blanks.
  if (type && scan.AtEnd() && (*type == 0 || FindDiskType(*type) != nullptr)) {
    (drive_d ? Config().HardDiskTypeD : Config().HardDiskTypeC) = *type;
    return;
  }
  // The key that ended the typing still does its work: the type is only
  // left as it was.
  ShowMessage(kInvalidDriveType);
}

void CommitDate(std::span<const uint8_t> text) {
  const std::optional<Triple> date = ScanTriple(text, '/', '-');
  if (!date) return Reject(kDateFormat);
  SetupConfig& config = Config();
  const uint8_t month = date->first;
  const uint8_t day = date->second;
  // Without a typed year the stored one decides: "2/29" with 87 in the record is checked against
  // 28 days and refused.
  const uint8_t year = date->third.value_or(config.Year);
  // Number lets values up to 255 through, so the year needs its own limit of two digits.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year) || year >= 100) {
    return Reject(kInvalidDate);
  }
  config.Month = month;
  config.Day = day;
  config.Year = year;
  SetupFlags().ClockChanged = true;
}

void CommitTime(std::span<const uint8_t> text) {
  // A time has one separator, passed twice because ScanTriple takes a pair; "16-45" therefore
  // fails as a format error.
  const std::optional<Triple> time = ScanTriple(text, ':', ':');
  if (!time) return Reject(kTimeFormat);
  const uint8_t seconds = time->third.value_or(0);
  // The numbers are unsigned, so upper limits are enough. "16:45" arrives here with 0 seconds.
  if (time->first >= 24 || time->second >= 60 || seconds >= 60) return Reject(kInvalidTime);
  SetupConfig& config = Config();
  config.Hours = time->first;
  config.Minutes = time->second;
  config.Seconds = seconds;
  SetupFlags().ClockChanged = true;
}

}  // namespace fdu
