/*
 * Hands both waits to the Spin of whichever processor Pc() gives at the call; zero slices return
 * at once.
 */
#include "console/busy_loops.h"

#include "console/pc.h"

namespace fdu {

namespace {
constexpr uint32_t kShortDelayIterations = 10;
}  // namespace

void ShortDelay() { Pc().cpu().Spin(kShortDelayIterations); }

void SpinSlices(uint32_t slices) {
  for (uint32_t i = 0; i < slices; ++i) Pc().cpu().Spin(kLoopSliceIterations);
}

}  // namespace fdu
