#include "machine/disks/disk_media.h"

namespace machine {

DiskMedia::DiskMedia(std::unique_ptr<DiskImage> image, std::vector<SectorDefect> defects)
    : image_(std::move(image)) {
  for (const SectorDefect& d : defects) defects_.push_back({d, 0});
}

DiskMedia::Defect* DiskMedia::Find(uint16_t cylinder, uint8_t head, uint8_t sector) {
  for (Defect& d : defects_) {
    if (d.what.cylinder == cylinder && d.what.head == head && d.what.sector == sector) return &d;
  }
  return nullptr;
}

DiskMedia::Result DiskMedia::ReadTrack(uint16_t cylinder, uint8_t head, uint8_t sector,
                                       uint8_t count, std::span<uint8_t> out, uint8_t* done) {
  *done = 0;
  const DiskGeometry& g = geometry();
  // The sectors that exist, read in one go; a defect then cuts the run short
  // where the controller would have stopped.
  uint8_t present = 0;
  while (present < count && g.Holds(cylinder, head, static_cast<uint8_t>(sector + present))) {
    ++present;
  }
  if (present > 0 &&
      !image_->ReadSectors(g.Index(cylinder, head, sector),
                           out.first(static_cast<size_t>(present) * kSectorSize))) {
    return Result::kHostError;
  }
  for (uint8_t i = 0; i < present; ++i) {
    Defect* d = defects_.empty() ? nullptr : Find(cylinder, head, static_cast<uint8_t>(sector + i));
    if (d != nullptr) {
      switch (d->what.kind) {
        case SectorDefect::Kind::kUnreadable:
          return Result::kUnreadable;
        case SectorDefect::Kind::kWeak:
          if (d->reads_failed < d->what.failing_reads) {
            ++d->reads_failed;
            return Result::kUnreadable;
          }
          break;
        case SectorDefect::Kind::kFlippedBits:
          out[static_cast<size_t>(i) * kSectorSize] ^= d->what.flipped_bits;
          break;
      }
    }
    *done = static_cast<uint8_t>(i + 1);
  }
  return present == count ? Result::kOk : Result::kNoSector;
}

DiskMedia::Result DiskMedia::Write(uint16_t cylinder, uint8_t head, uint8_t sector,
                                   std::span<const uint8_t, kSectorSize> bytes) {
  if (!geometry().Holds(cylinder, head, sector)) return Result::kNoSector;
  if (!image_->WriteSector(geometry().Index(cylinder, head, sector), bytes)) {
    return Result::kHostError;
  }
  return Result::kOk;
}

}  // namespace machine
