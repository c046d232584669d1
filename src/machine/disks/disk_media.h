// The recording surface of a disk: its image and its physical defects. The
// hard disk service and the diskette service both move data through it, so
// a weak or unreadable sector fails the same way whoever reads it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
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
  };

  DiskMedia(std::unique_ptr<DiskImage> image, std::vector<SectorDefect> defects);

  const DiskGeometry& geometry() const { return image_->geometry(); }
  DiskImage& image() { return *image_; }

  // Reads `count` sectors of one track from `sector` on into `out`
  // (count × 512 bytes). Stops at the first sector that fails; `done` is
  // set to the number of whole sectors read.
  Result ReadTrack(uint16_t cylinder, uint8_t head, uint8_t sector, uint8_t count,
                   std::span<uint8_t> out, uint8_t* done);
  // Writes one sector: a single write into the image.
  Result Write(uint16_t cylinder, uint8_t head, uint8_t sector,
               std::span<const uint8_t, kSectorSize> bytes);

 private:
  struct Defect {
    SectorDefect what;
    uint32_t reads_failed = 0;  // weak sectors: failed reads so far
  };
  Defect* Find(uint16_t cylinder, uint8_t head, uint8_t sector);

  std::unique_ptr<DiskImage> image_;
  std::vector<Defect> defects_;
};

}  // namespace machine
