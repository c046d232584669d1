// Physical defects of a disk drive and its media, as a profile puts them
// into the machine ([faults.fda], [faults.fdb], [faults.hdc], [faults.hdd]).
// A defect is a property of the surface or of the drive's mechanics; the
// BIOS and the diskette controller only see what it does to reads and to the
// track 0 signal.
#pragma once

#include <cstdint>
#include <vector>

namespace machine {

// One sector of the surface that does not read back as written.
struct SectorDefect {
  enum class Kind : uint8_t {
    kWeak,        // the first `failing_reads` reads fail, later ones succeed
    kUnreadable,  // every read fails
    kFlippedBits, // reads succeed, with `flipped_bits` of the first byte inverted
    kUnwritable,  // every write fails and leaves the sector as it was; reads and
                  // the format of its track still work (a fault of the write
                  // splice, not of the recording)
  };
  uint16_t cylinder = 0;
  uint8_t head = 0;
  uint8_t sector = 1;  // 1-based, as on the disk
  Kind kind = Kind::kUnreadable;
  uint32_t failing_reads = 0;
  uint8_t flipped_bits = 0;
  friend bool operator==(const SectorDefect&, const SectorDefect&) = default;
};

// One track of a hard disk whose format does not take: the ID fields cannot
// be laid down, so AH=05h fails on it (the first `failing_formats` times,
// or always).
struct TrackDefect {
  enum class Kind : uint8_t {
    kWeak,            // the first `failing_formats` formats fail, later ones succeed
    kUnformattable,   // every format fails
  };
  uint16_t cylinder = 0;
  uint8_t head = 0;
  Kind kind = Kind::kUnformattable;
  uint32_t failing_formats = 0;
  friend bool operator==(const TrackDefect&, const TrackDefect&) = default;
};

struct DriveFaults {
  std::vector<SectorDefect> sectors;
  std::vector<TrackDefect> tracks;  // hard disks only
  // Diskette drives: the track 0 sensor never reports the head at track 0.
  bool no_track0 = false;
  friend bool operator==(const DriveFaults&, const DriveFaults&) = default;
};

}  // namespace machine
