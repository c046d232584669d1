// The window's scaling, kept between runs in the state directory beside
// the CMOS: the file `window-scale`, one line, "whole" or "4:3". Written as
// the CMOS is, whole or not at all; a file that says anything else gives
// one message and the whole multiples, and is put right at the next choice.
#pragma once

#include <string>
#include <string_view>

#include "frontend/common/draw/frame_layout.h"

namespace frontend {

constexpr std::string_view kScalingFile = "window-scale";

struct ScalingRead {
  Scaling scaling = Scaling::kWhole;
  std::string message;  // what was wrong with the file; empty when nothing was
};

// None there (a new state, or no state directory at all): the whole
// multiples, and nothing to say.
ScalingRead ReadScaling(const std::string& state_dir);

// What went wrong, empty when it was kept.
std::string KeepScaling(const std::string& state_dir, Scaling scaling);

}  // namespace frontend
