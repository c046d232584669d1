// Lengths of virtual time as people write them: 500ms, 12s, 2m, 1.5s.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "machine/core/scheduler.h"

namespace frontend {

// A number (whole or with up to nine decimals) directly followed by a unit:
// us, ms, s, m or h, in any case. Returns the length, or an explanation of
// what is wrong.
struct DurationResult {
  std::optional<machine::Nanos> value;
  std::string error;
};
DurationResult ParseDuration(std::string_view text);

// A length as ParseDuration reads it back, in the largest unit that holds
// it whole: "10m", "90s", "1500ms"; "0s" for none.
std::string FormatDuration(machine::Nanos length);

}  // namespace frontend
