// Saving typed bad tracks into sector 0: the one write that can lose the
// list the disk already holds, so a write that fails is checked and the
// old sector put back where it has to be.
#pragma once

#include "hdprep/bad_track_list.h"
#include "hdprep/list_sector.h"

namespace fdu::hdprep {

// Merges `additions` into the sector's list, writes the sector and says
// how it went; waits for Esc.
void SaveBadTracks(const ListSector& sector, const BadTrackList& additions);

}  // namespace fdu::hdprep
