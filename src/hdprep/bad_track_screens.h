// Menu keys 1 and 4 of the preparation: typing bad tracks into the list in
// sector 0 of the selected drive, and showing that list.
#pragma once

#include "hdprep/bad_track_list.h"

namespace fdu::hdprep {

void EnterBadTracks();
void DisplayBadTrackList();

// The list as a paged table of cylinders and heads, 16 entries a page.
void ShowBadTrackList(const BadTrackList& list);

}  // namespace fdu::hdprep
