/*
 * Spends the pause as a fixed count on the processor Pc() gives.
 */
#include "console/io_delay.h"

#include <cstdint>

#include "console/pc.h"

namespace fdu {

namespace {
constexpr uint32_t kShortDelayIterations = 10;
}  // namespace

void ShortDelay() { Pc().cpu().Spin(kShortDelayIterations); }

}  // namespace fdu
