/*
 * Moves sectors between callers and a disk image, applying the listed surface defects on the way.
 * Writes and formats consult the defect lists before touching the image, while reads fetch the
 * data first and then let a defect cut the result short or alter it. A successful format also
 * records the track's sector order in memory, and later reads and writes find only the sectors
 * that order names. Weak sectors and tracks count their failures, so a call that fails now can
 * succeed later.
 */
#include "machine/disks/disk_media.h"

#include <algorithm>
#include <array>

namespace machine {

DiskMedia::DiskMedia(std::unique_ptr<DiskImage> image, std::vector<SectorDefect> defects,
                     std::vector<TrackDefect> tracks)
    : image_(std::move(image)) {
  for (const SectorDefect& d : defects) defects_.push_back({d, 0});
  for (const TrackDefect& t : tracks) bad_tracks_.push_back({t, 0});
}

// A track with no entry counts as holding every ID, so callers test Holds first. An entry with an
// empty order holds none.
bool DiskMedia::HasId(uint16_t cylinder, uint8_t head, uint8_t sector) const {
  if (orders_.empty()) return true;
  auto it = orders_.find(TrackIndex(cylinder, head));
  if (it == orders_.end()) return true;
  const std::vector<uint8_t>& order = it->second;
  return std::find(order.begin(), order.end(), sector) != order.end();
}

std::vector<uint8_t> DiskMedia::SectorOrder(uint16_t cylinder, uint8_t head) const {
  if (auto it = orders_.find(TrackIndex(cylinder, head)); it != orders_.end()) return it->second;
  std::vector<uint8_t> factory(geometry().sectors);
  for (size_t i = 0; i < factory.size(); ++i) factory[i] = static_cast<uint8_t>(i + 1);
  return factory;
}

DiskMedia::Result DiskMedia::FormatTrack(uint16_t cylinder, uint8_t head,
                                         std::span<const uint8_t> order) {
  const DiskGeometry& g = geometry();
  // TrackIndex does not check its range: with 4 heads, cylinder 0 head 4 would share index 4 with
  // cylinder 1 head 0.
  if (cylinder >= g.cylinders || head >= g.heads) return Result::kNoSector;
  for (BadTrack& t : bad_tracks_) {
    if (t.what.cylinder != cylinder || t.what.head != head) continue;
    if (t.what.kind == TrackDefect::Kind::kUnformattable) return Result::kBadTrack;
    // With failing_formats at 2, two calls return kBadTrack and the third goes on to blank the
    // sectors.
    if (t.formats_failed < t.what.failing_formats) {
      ++t.formats_failed;
      return Result::kBadTrack;
    }
  }
  // Each sector the table names is written blank, whatever a write defect
  // of the sector does to ordinary writes.
  static constexpr std::array<uint8_t, kSectorSize> kBlank{};
  for (uint8_t number : order) {
    if (!g.Holds(cylinder, head, number)) continue;
    if (!image_->WriteSector(g.Index(cylinder, head, number), kBlank)) return Result::kHostError;
  }
  // Stored only once the blanks are written, so a failed write leaves the previous order in force.
  orders_[TrackIndex(cylinder, head)].assign(order.begin(), order.end());
  return Result::kOk;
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
  // The cast wraps 255 + 1 to 0, which Holds rejects, so a run cannot come round to sector 1. With
  // 17 sectors, all with IDs and no defects, 4 sectors from 16 on give 2 present, then kNoSector
  // with done at 2.
  while (present < count && g.Holds(cylinder, head, static_cast<uint8_t>(sector + present)) &&
         HasId(cylinder, head, static_cast<uint8_t>(sector + present))) {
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
          // The flip is made in the caller's copy; the image keeps its byte, so every read shows
          // the same flip.
          out[static_cast<size_t>(i) * kSectorSize] ^= d->what.flipped_bits;
          break;
        case SectorDefect::Kind::kUnwritable:
          break;
      }
    }
    *done = static_cast<uint8_t>(i + 1);
  }
  return present == count ? Result::kOk : Result::kNoSector;
}

DiskMedia::Result DiskMedia::Write(uint16_t cylinder, uint8_t head, uint8_t sector,
                                   std::span<const uint8_t, kSectorSize> bytes) {
  if (!geometry().Holds(cylinder, head, sector) || !HasId(cylinder, head, sector)) {
    return Result::kNoSector;
  }
  if (!defects_.empty()) {
    // Other kinds let the write through but stay listed, so rewriting an unreadable sector does
    // not cure it.
    if (Defect* d = Find(cylinder, head, sector);
        d != nullptr && d->what.kind == SectorDefect::Kind::kUnwritable) {
      return Result::kWriteFault;
    }
  }
  if (!image_->WriteSector(geometry().Index(cylinder, head, sector), bytes)) {
    return Result::kHostError;
  }
  return Result::kOk;
}

}  // namespace machine
