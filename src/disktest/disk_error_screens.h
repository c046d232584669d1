// The E and H screens of the disk test: the error counts of the drives in
// the list, and the error history table.
#pragma once

namespace fdu {

void ShowErrorCounts();
void ShowErrorHistory();

}  // namespace fdu
