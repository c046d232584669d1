// Lengths of virtual time as people write them: 500ms, 12s, 2m, 1.5s.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "machine/core/scheduler.h"

namespace frontend {

// A number (whole or with up to nine decimals) directly followed by a unit:
// us, ms, s or m. Returns the length, or an explanation of what is wrong.
struct DurationResult {
  std::optional<machine::Nanos> value;
  std::string error;
};
DurationResult ParseDuration(std::string_view text);

}  // namespace frontend
