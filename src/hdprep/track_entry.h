// One typed bad track, "cylinder,head", checked against the drive's limits
// and the tracks typed before it in the same operation.
#pragma once

#include <cstdint>
#include <string_view>

#include "hdprep/bad_track_list.h"

namespace fdu::hdprep {

// The limits of the selected drive (INT 13h AH=08h): largest cylinder and
// largest head number. Before the first answer, and after a failed query,
// those of the most common drive.
struct DriveGeometry {
  uint16_t LargestCylinder = 611;
  uint8_t LargestHead = 3;
};

enum class TrackEntryCheck : uint8_t {
  kAccepted,
  kBadCylinder,    // no digit, or beyond the largest cylinder
  kBadData,        // no comma after the cylinder, or more after the head
  kBadHead,        // no digit, or beyond the largest head
  kAlreadyEntered, // the same track is in the typed list
};

struct TrackEntryResult {
  TrackEntryCheck check = TrackEntryCheck::kAccepted;
  BadTrackEntry entry;
};

// Checks `line` (without its Enter) in the program's order: the cylinder
// and its limit, the comma, the head and its limit, the typed list, and
// that nothing but spaces follows the head.
TrackEntryResult CheckTrackEntry(std::string_view line, const DriveGeometry& limits,
                                 const BadTrackList& typed);

// The message a check shows; empty for an accepted entry.
std::string_view TrackEntryMessage(TrackEntryCheck check);

}  // namespace fdu::hdprep
