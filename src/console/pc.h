// The machine the utility runs on: the machine of the current run.
#pragma once

#include "platform/platform.h"

namespace fdu {

platform::Platform& Pc();

}  // namespace fdu
