// The machine the utility runs on: the one the current records belong to.
#pragma once

#include "platform/platform.h"

namespace fdu {

platform::Platform& Pc();

}  // namespace fdu
