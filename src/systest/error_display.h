// The error display: the counts the last test run left, one line per failing
// test or sub-test, on pages titled " Error History File ".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fdu {

// The title the pages carry in their top border.
inline constexpr std::string_view kErrorHistoryTitle = " Error History File ";
// Counted lines a page holds.
inline constexpr uint8_t kErrorLinesPerPage = 13;

// Shows the pages; returns when the user presses Esc.
void ShowErrorHistoryFile();
// Starts one counted line: a new page when this one is full, then column 5
// and the count field (five columns and a blank, six blanks for 0). The
// caller prints its text after it.
void BeginErrorLine(uint16_t count);
// The text of the line BeginErrorLine started (attribute runs allowed,
// ending in its own carriage return and line feed).
void ContinueErrorLine(std::string_view text);
// A counted line with `text` after the count, as the two above; nothing
// when the count is 0.
void ListErrorCount(uint16_t count, std::string_view text);
// A line without a count (a part found missing) at column 5: `text` brings
// its own indent. It does not count towards the page.
void ListErrorNote(std::string_view text);
// The hard disk preparation's line, when its count is not 0.
void ListHardDiskErrors();

// The lines `list` (a test's list operation) would give the error display
// now, as the screen reads them from column 5, without printing them: the
// run log's account of a run. The paging of the display is left out.
std::vector<std::string> ErrorLinesOf(void (*list)());

}  // namespace fdu
