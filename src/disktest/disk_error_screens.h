// The E and H screens of the disk test: the error counts of the drives in
// the list, and the error history table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fdu {

void ShowErrorCounts();
void ShowErrorHistory();

// What the two screens show, line by line and without their blank lines
// (E: the heading, then each drive's letter and its four rows; H: the
// records under its title), for the machine's run log.
std::vector<std::string> ErrorCountLines();
std::string_view ErrorHistoryTitle();
std::vector<std::string> ErrorHistoryLines();

}  // namespace fdu
