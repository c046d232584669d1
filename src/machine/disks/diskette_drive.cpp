/*
 * Works out where a drive's head stands at a given time and which diskette track lies there. Step
 * stores one movement, and CylinderAt derives the position from it on demand. MediaTrackAt turns a
 * cylinder into a diskette track.
 */
#include "machine/disks/diskette_drive.h"

#include <algorithm>

namespace machine {

DisketteDrive::DisketteDrive(uint8_t tracks, bool change_line, const DriveFaults& faults,
                             std::unique_ptr<DiskMedia> media)
    : tracks_(tracks),
      change_line_(change_line),
      no_track0_(faults.no_track0),
      media_(std::move(media)) {}

void DisketteDrive::Step(Nanos at, int direction, int steps, Nanos step_time) {
  // Taken first, because CylinderAt still needs the old movement's fields.
  from_ = CylinderAt(at);
  start_ = at;
  direction_ = direction;
  steps_ = steps;
  step_time_ = std::max<Nanos>(step_time, 1);
}

int DisketteDrive::CylinderAt(Nanos t) const {
  // From cylinder 5 in direction -1 with step_time_ 3, 7 after the start gives 2 pulses and
  // cylinder 3.
  Nanos pulses = t <= start_ ? 0 : std::min<Nanos>(steps_, (t - start_) / step_time_);
  // The head moves one way per movement, so the end stops clip it once.
  return std::clamp(from_ + direction_ * static_cast<int>(pulses), 0, end_stop());
}

std::optional<int> DisketteDrive::StepsToTrack0(Nanos t, int limit) const {
  if (no_track0_) return std::nullopt;
  int at = CylinderAt(t);
  if (at > limit) return std::nullopt;
  return at;
}

std::optional<uint16_t> DisketteDrive::MediaTrackAt(int cylinder) const {
  const DiskGeometry& g = media_->geometry();
  if (DoubleStepped()) {
    if (cylinder % 2 != 0) return std::nullopt;
    cylinder /= 2;
  }
  // For a 40-track diskette in an 80-track drive, cylinder 78 is track 39, while 80 halves to 40
  // and gives none.
  if (cylinder < 0 || cylinder >= g.cylinders) return std::nullopt;
  return static_cast<uint16_t>(cylinder);
}

uint16_t DisketteDrive::MediaRateKbps() const {
  if (DoubleStepped()) return 300;  // a 360 KB diskette in a 1.2 MB drive spins faster
  return media_->geometry().sectors >= 15 ? 500 : 250;
}

}  // namespace machine
