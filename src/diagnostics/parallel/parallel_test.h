// The parallel port test: its menu and one-letter command language, the
// test runs on LPT1 or LPT2, the pass/fail history and its lines in the
// error display.
#pragma once

namespace fdu {

// The component test; returns normally, or with AbortRequested set after Esc.
void ParallelPortTest();
void ListParallelErrors();

// Places the test in the system test's table.
void RegisterParallelTest();

}  // namespace fdu
