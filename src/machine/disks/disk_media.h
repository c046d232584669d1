// The recording surface of a disk: its image and its physical defects. The
// hard disk service and the diskette service both move data through it, so
// a weak or unreadable sector fails the same way whoever reads it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "machine/disks/disk_image.h"
#include "machine/disks/drive_faults.h"
#include "machine/disks/geometry.h"

namespace machine {

class DiskMedia {
 public:
  enum class Result : uint8_t {
    kOk,
    kNoSector,    // no such sector on this surface
    kUnreadable,  // the data field does not read back (a CRC error)
    kHostError,   // the image file could not be read or written
    kWriteFault,  // the write did not take; the sector is as it was
    kBadTrack,    // the track's ID fields could not be laid down
  };

  DiskMedia(std::unique_ptr<DiskImage> image, std::vector<SectorDefect> defects,
            std::vector<TrackDefect> tracks = {});

  const DiskGeometry& geometry() const { return image_->geometry(); }
  DiskImage& image() { return *image_; }

  // Reads `count` sectors of one track from `sector` on into `out`
  // (count × 512 bytes), in one read of the image. Stops at the first
  // sector that fails, which gives the result; `done` is set to the number
  // of whole sectors read, and `out` past them is left as it was.
  Result ReadTrack(uint16_t cylinder, uint8_t head, uint8_t sector, uint8_t count,
                   std::span<uint8_t> out, uint8_t* done);
  // Writes `count` sectors of one track from `sector` on, from `bytes`
  // (count × 512), in one write into the image. Stops before the first
  // sector that cannot take it (no such sector, a write fault), which gives
  // the result; `done` is set to the number of whole sectors written.
  Result WriteTrack(uint16_t cylinder, uint8_t head, uint8_t sector, uint8_t count,
                    std::span<const uint8_t> bytes, uint8_t* done);
  // Fills every byte of each sector `numbers` names with `value` (a
  // diskette's format), as WriteTrack would write it, up to the first
  // sector that cannot take it, which gives the result.
  Result FillSectors(uint16_t cylinder, uint8_t head, std::span<const uint8_t> numbers,
                     uint8_t value);

  // Lays the track down afresh (a hard disk format): the sector IDs in the
  // slot order `order` gives, every sector it names blank. Numbers that are
  // not sectors of this geometry get no data field. A track that fails
  // keeps its old IDs and data.
  Result FormatTrack(uint16_t cylinder, uint8_t head, std::span<const uint8_t> order);
  // The sector numbers of the track in the order they pass under the head.
  // The raw image has no room for ID fields, so the order is kept here for
  // the life of the machine; a track not formatted since power-on has the
  // order it left the factory with, 1, 2, 3, ...
  std::vector<uint8_t> SectorOrder(uint16_t cylinder, uint8_t head) const;

 private:
  struct Defect {
    SectorDefect what;
    uint32_t reads_failed = 0;  // weak sectors: failed reads so far
  };
  struct BadTrack {
    TrackDefect what;
    uint32_t formats_failed = 0;
  };
  Defect* Find(uint16_t cylinder, uint8_t head, uint8_t sector);
  // Why a write of `sector` would not take (kOk when it would).
  Result WriteCheck(uint16_t cylinder, uint8_t head, uint8_t sector);
  // Fills the sectors `numbers` names with `value`, one write into the image
  // per run of neighbouring sector numbers. False when the host failed.
  bool WriteFilled(uint16_t cylinder, uint8_t head, std::vector<uint8_t> numbers, uint8_t value);
  // Whether the track holds an ID for `sector` (a format can leave one out).
  bool HasId(uint16_t cylinder, uint8_t head, uint8_t sector) const;
  uint32_t TrackIndex(uint16_t cylinder, uint8_t head) const {
    return static_cast<uint32_t>(cylinder) * geometry().heads + head;
  }

  std::unique_ptr<DiskImage> image_;
  std::vector<Defect> defects_;
  std::vector<BadTrack> bad_tracks_;
  // Tracks formatted since power-on, by TrackIndex.
  std::unordered_map<uint32_t, std::vector<uint8_t>> orders_;
};

}  // namespace machine
