// Menu keys 1 and 4 of the preparation: typing bad tracks into the list in
// sector 0 of the selected drive, and showing that list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hdprep/bad_track_list.h"

namespace fdu::hdprep {

void EnterBadTracks();
void DisplayBadTrackList();

// The list as a paged table of cylinders and heads, 16 entries a page.
void ShowBadTrackList(const BadTrackList& list);

// The title of the display of the list (menu key 4).
inline constexpr std::string_view kBadTrackListTitle = "BAD TRACK LIST";
// That display's lines for `list` (sorted as it shows them), without its
// paging: the heading, a line an entry, and the total.
std::vector<std::string> BadTrackListLines(BadTrackList list);

}  // namespace fdu::hdprep
