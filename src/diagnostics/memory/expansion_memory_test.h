// The expansion memory test: the memory above 1 MB, 64 KB bank by bank,
// through protected-mode block moves, pattern after pattern, iteration
// after iteration until a key or an error.
#pragma once

namespace fdu {

void ResetExpansionMemoryTest();
void ExpansionMemoryTest();
void ListExpansionMemoryErrors();
// The table of the first 16 errors.
void ShowExpansionErrorHistory();

// Places the test in the system test's table.
void RegisterExpansionMemoryTest();

}  // namespace fdu
