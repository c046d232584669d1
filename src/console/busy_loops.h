// The program's busy loops: the recovery time it leaves between two
// accesses to the same chip (CMOS index and data, interrupt controller
// masks, front panel ports), and the 65,536-pass slices of the counting
// loop its longer waits are made of.
#pragma once

#include <cstdint>

namespace fdu {

// One slice: a full pass of a 16-bit loop counter.
inline constexpr uint32_t kLoopSliceIterations = 65536;

// 10 passes of a counting loop.
void ShortDelay();
// `slices` slices of the counting loop.
void SpinSlices(uint32_t slices);

}  // namespace fdu
