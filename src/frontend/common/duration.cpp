#include "frontend/common/duration.h"

#include <cstdint>
#include <iterator>
#include <limits>

#include "frontend/common/quote.h"

namespace frontend {

namespace {

struct Unit {
  std::string_view suffix;
  machine::Nanos nanos;
};
// Longest suffixes first, so "ms" is not read as "m" after an "s".
constexpr Unit kUnits[] = {{"us", machine::kMicro},
                           {"ms", machine::kMilli},
                           {"s", machine::kSecond},
                           {"m", 60 * machine::kSecond},
                           {"h", 3600 * machine::kSecond}};

DurationResult Fail(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

DurationResult ParseDuration(std::string_view text) {
  // Quoted only for a message: a script of many waits reads them all.
  auto quoted = [text] { return QuoteInput(text); };
  auto malformed = [&] { return Fail(quoted() + " is not a duration (e.g. 500ms, 12s, 2m, 1h)"); };
  // Units take any case, as key names and directives do.
  const Unit* unit = nullptr;
  for (const Unit& u : kUnits) {
    if (text.size() > u.suffix.size() &&
        SameIgnoringCase(text.substr(text.size() - u.suffix.size()), u.suffix)) {
      unit = &u;
      break;
    }
  }
  if (unit == nullptr) return malformed();
  std::string_view number = text.substr(0, text.size() - unit->suffix.size());
  std::string_view whole = number;
  std::string_view fraction;
  if (size_t dot = number.find('.'); dot != std::string_view::npos) {
    whole = number.substr(0, dot);
    fraction = number.substr(dot + 1);
    if (fraction.empty()) whole = {};  // "12.s" is malformed
  }
  auto digits = [](std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  };
  if (!digits(whole) || (!fraction.empty() && !digits(fraction)) || fraction.size() > 9) {
    return malformed();
  }
  // Whole part and fraction in exact integer arithmetic: no rounding drift
  // between runs and no overflow for absurd lengths.
  constexpr machine::Nanos kMax = std::numeric_limits<machine::Nanos>::max();
  machine::Nanos value = 0;
  for (char c : whole) {
    machine::Nanos digit = c - '0';
    if (value > (kMax - digit) / 10)
      return Fail("duration " + quoted() + " is too long");
    value = value * 10 + digit;
  }
  if (value > kMax / unit->nanos) return Fail("duration " + quoted() + " is too long");
  value *= unit->nanos;
  machine::Nanos scale = unit->nanos;
  for (char c : fraction) {
    scale /= 10;
    machine::Nanos part = (c - '0') * scale;
    if (value > kMax - part) return Fail("duration " + quoted() + " is too long");
    value += part;
  }
  return {value, ""};
}

std::string FormatDuration(machine::Nanos length) {
  // Zero divides evenly by every unit and would otherwise come out as "0h".
  if (length == 0) return "0s";
  for (auto it = std::rbegin(kUnits); it != std::rend(kUnits); ++it) {
    // 90 seconds leave a remainder for hours and minutes, so they are written "90s".
    if (length % it->nanos == 0) return std::to_string(length / it->nanos) + std::string(it->suffix);
  }
  return std::to_string(length) + "ns";
}

}  // namespace frontend
