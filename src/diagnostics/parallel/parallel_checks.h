// The three tests of one pass on the selected port: the data latch, the
// control latch and the status lines through the loopback plug, and the
// port's interrupt. Each writes its result line at column 5 of the log and
// counts it.
#pragma once

#include "diagnostics/parallel/parallel_state.h"
#include "platform/types.h"

namespace fdu {

void DataLineTest(ParallelTestState& s);
void ControlStatusLineTest(ParallelTestState& s);
// `handler` is the test's interrupt handler, placed once per entry.
void InterruptTest(ParallelTestState& s, platform::FarPtr handler);
// What the handler does when the port's interrupt arrives.
void ParallelInterruptHandler();

// The delays of the test's loops: 20 passes of an empty loop after every
// port write, and 3,000 passes of a loop of three no-operations.
void ParallelShortDelay();
void ParallelLongDelay();

}  // namespace fdu
