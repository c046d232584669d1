// One diskette drive: its head mechanics (step pulses in virtual time, the
// end stops, the track 0 sensor), its motor and the diskette in it. The
// diskette controller moves the head; the disk BIOS reads and writes the
// track under it. Both see the same drive, so a drive fault shows on the
// seek test and on the surface test alike.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "machine/core/scheduler.h"
#include "machine/disks/disk_media.h"
#include "machine/disks/drive_faults.h"

namespace machine {

class DisketteDrive {
 public:
  // `tracks`: 40 or 80, the tracks the head is built for. The head can be
  // stepped two cylinders past the last one before it meets its end stop.
  DisketteDrive(uint8_t tracks, bool change_line, const DriveFaults& faults,
                std::unique_ptr<DiskMedia> media);

  uint8_t tracks() const { return tracks_; }
  int end_stop() const { return tracks_ + 1; }
  bool change_line() const { return change_line_; }

  // Starts `steps` step pulses at `at`, one every `step_time`, towards the
  // spindle (direction +1) or the rim (-1). A movement already under way
  // stops where the head has got to.
  void Step(Nanos at, int direction, int steps, Nanos step_time);
  // Where the head is at `t`.
  int CylinderAt(Nanos t) const;
  // The track 0 sensor at `t`.
  bool Track0At(Nanos t) const { return !no_track0_ && CylinderAt(t) == 0; }
  // Step pulses from the head's place at `t` until the track 0 sensor
  // answers; none when it would not within `limit` pulses.
  std::optional<int> StepsToTrack0(Nanos t, int limit) const;

  void SetMotor(bool on) { motor_on_ = on; }
  bool motor_on() const { return motor_on_; }

  DiskMedia& media() { return *media_; }
  // The diskette's own track under the head at `cylinder`: a 40-track
  // diskette in an 80-track drive lies on the even cylinders.
  std::optional<uint16_t> MediaTrackAt(int cylinder) const;
  // The data rate the diskette was recorded at, in kbit/s.
  uint16_t MediaRateKbps() const;
  bool DoubleStepped() const { return media_->geometry().cylinders * 2 <= tracks_; }

 private:
  uint8_t tracks_;
  bool change_line_;
  bool no_track0_;
  bool motor_on_ = false;
  std::unique_ptr<DiskMedia> media_;
  // The head's last movement: from `from_` at `start_`, `steps_` pulses in
  // `direction_`, one per `step_time_`.
  int from_ = 0;
  int direction_ = 0;
  int steps_ = 0;
  Nanos start_ = 0;
  Nanos step_time_ = 1;
};

// A hard disk: its surface and where its heads stand (for seek times).
class HardDisk {
 public:
  HardDisk(uint8_t type, std::unique_ptr<DiskMedia> media) : type_(type), media_(std::move(media)) {}
  uint8_t type() const { return type_; }
  const DiskGeometry& geometry() const { return media_->geometry(); }
  DiskMedia& media() { return *media_; }
  uint16_t cylinder() const { return cylinder_; }
  void set_cylinder(uint16_t c) { cylinder_ = c; }

 private:
  uint8_t type_;
  std::unique_ptr<DiskMedia> media_;
  uint16_t cylinder_ = 0;
};

}  // namespace machine
