// The machine the utility runs on. The program has one machine for its
// whole run; start-up binds it before anything else runs.
#pragma once

#include "platform/platform.h"

namespace fdu {

void BindPc(platform::Platform& pc);
platform::Platform& Pc();

}  // namespace fdu
