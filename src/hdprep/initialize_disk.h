// Menu key 3: the low-level initialization of the selected hard disk with
// the chosen interleave, and the bad track list of the tracks that fail.
#pragma once

#include <cstdint>
#include <optional>

#include "hdprep/bad_track_list.h"

namespace fdu::hdprep {

void InitializeHardDisk();

// The format pass over every track (no screen of its own): the tracks
// found bad in the order found, or none when the initialization failed.
// `too_many`: it failed on an 84th bad track.
struct FormatOutcome {
  std::optional<BadTrackList> bad_tracks;
  bool too_many = false;
};
FormatOutcome FormatEveryTrack(uint8_t drive, uint8_t interleave);

}  // namespace fdu::hdprep
