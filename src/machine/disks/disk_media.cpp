/*
 * Applies a disk's defects and its formatted sector IDs to transfers before they reach the image.
 * Reads and writes first work out how far along the track they can go, then move that part with a
 * single image call and report why they stopped. Formats and fills gather sector numbers instead
 * and share one routine that writes them in runs. Two kinds of state outlast a call: the failure
 * counters of weak sectors and bad tracks, and the ID order of each formatted track, which later
 * reads and writes consult.
 */
#include "machine/disks/disk_media.h"

#include <algorithm>

namespace machine {

// Every defect starts with its failure count at zero, so the counts run for the life of this
// object. Nothing is added to the lists afterwards, which keeps the pointers Find returns valid.
DiskMedia::DiskMedia(std::unique_ptr<DiskImage> image, std::vector<SectorDefect> defects,
                     std::vector<TrackDefect> tracks)
    : image_(std::move(image)) {
  for (const SectorDefect& d : defects) defects_.push_back({d, 0});
  for (const TrackDefect& t : tracks) bad_tracks_.push_back({t, 0});
}

// A track without an entry counts as having every ID, even for numbers outside the geometry, so
// callers test Holds first.
bool DiskMedia::HasId(uint16_t cylinder, uint8_t head, uint8_t sector) const {
  if (orders_.empty()) return true;
  auto it = orders_.find(TrackIndex(cylinder, head));
  if (it == orders_.end()) return true;
  const std::vector<uint8_t>& order = it->second;
  return std::find(order.begin(), order.end(), sector) != order.end();
}

std::vector<uint8_t> DiskMedia::SectorOrder(uint16_t cylinder, uint8_t head) const {
  // A formatted track gives back its table exactly as it was passed in, including repeated numbers
  // and ones that are no sector of the geometry.
  if (auto it = orders_.find(TrackIndex(cylinder, head)); it != orders_.end()) return it->second;
  std::vector<uint8_t> factory(geometry().sectors);
  for (size_t i = 0; i < factory.size(); ++i) factory[i] = static_cast<uint8_t>(i + 1);
  return factory;
}

DiskMedia::Result DiskMedia::FormatTrack(uint16_t cylinder, uint8_t head,
                                         std::span<const uint8_t> order) {
  const DiskGeometry& g = geometry();
  if (cylinder >= g.cylinders || head >= g.heads) return Result::kNoSector;
  for (BadTrack& t : bad_tracks_) {
    if (t.what.cylinder != cylinder || t.what.head != head) continue;
    if (t.what.kind == TrackDefect::Kind::kUnformattable) return Result::kBadTrack;
    // With failing_formats at 2, the first two formats of the track return kBadTrack and the third
    // goes on to write it.
    if (t.formats_failed < t.what.failing_formats) {
      ++t.formats_failed;
      return Result::kBadTrack;
    }
  }
  // Each sector the table names is written blank, whatever a write defect
  // of the sector does to ordinary writes.
  std::vector<uint8_t> blank;
  for (uint8_t number : order) {
    if (g.Holds(cylinder, head, number)) blank.push_back(number);
  }
  if (!WriteFilled(cylinder, head, std::move(blank), 0)) return Result::kHostError;
  // Replaced only after the blank data is written, so a host error leaves the old IDs in force. A
  // sector number missing from the new table is kNoSector to later reads and writes.
  orders_[TrackIndex(cylinder, head)].assign(order.begin(), order.end());
  return Result::kOk;
}

// The first match wins: if a sector is listed with two defects, the second has no effect.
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
  // The sectors that exist, up to the first whose data field fails: the
  // controller stops there, so nothing after it reaches `out`.
  uint8_t present = 0;
  // Holds comes before HasId because a format table may name numbers the geometry lacks. On a
  // 17-sector track, asking for 9 sectors from 14 on gives present = 4.
  while (present < count && g.Holds(cylinder, head, static_cast<uint8_t>(sector + present)) &&
         HasId(cylinder, head, static_cast<uint8_t>(sector + present))) {
    ++present;
  }
  uint8_t good = present;
  Defect* failing = nullptr;
  // Finds the first sector that fails and cuts the read before it. Reading 8 sectors from 1 on
  // with sector 5 still weak gives good = 4, so 2,048 bytes are read.
  for (uint8_t i = 0; i < present && failing == nullptr && !defects_.empty(); ++i) {
    Defect* d = Find(cylinder, head, static_cast<uint8_t>(sector + i));
    if (d != nullptr && (d->what.kind == SectorDefect::Kind::kUnreadable ||
                         (d->what.kind == SectorDefect::Kind::kWeak &&
                          d->reads_failed < d->what.failing_reads))) {
      failing = d;
      good = i;
    }
  }
  // With nothing good there is no read at all, as the starting sector itself may not exist and
  // would have no valid index.
  if (good > 0 && !image_->ReadSectors(g.Index(cylinder, head, sector),
                                       out.first(static_cast<size_t>(good) * kSectorSize))) {
    return Result::kHostError;
  }
  // Counted only after the sectors ahead of it were read, so a host error does not use up one of
  // the weak sector's failures. A transfer that stops before the weak sector does not count
  // either.
  if (failing != nullptr && failing->what.kind == SectorDefect::Kind::kWeak) {
    ++failing->reads_failed;
  }
  for (uint8_t i = 0; i < good && !defects_.empty(); ++i) {
    Defect* d = Find(cylinder, head, static_cast<uint8_t>(sector + i));
    if (d != nullptr && d->what.kind == SectorDefect::Kind::kFlippedBits) {
      // Only the first byte of the sector in the caller's buffer changes; the image keeps the true
      // data, so each read shows the same flip.
      out[static_cast<size_t>(i) * kSectorSize] ^= d->what.flipped_bits;
    }
  }
  *done = good;
  // The failing sector lies before any missing one, so its result takes precedence over kNoSector.
  if (failing != nullptr) return Result::kUnreadable;
  return present == count ? Result::kOk : Result::kNoSector;
}

DiskMedia::Result DiskMedia::WriteCheck(uint16_t cylinder, uint8_t head, uint8_t sector) {
  if (!geometry().Holds(cylinder, head, sector) || !HasId(cylinder, head, sector)) {
    return Result::kNoSector;
  }
  // Only kUnwritable stops a write. Weak, unreadable and bit-flipping sectors take new data, but
  // the defect stays and still affects later reads.
  if (!defects_.empty()) {
    if (Defect* d = Find(cylinder, head, sector);
        d != nullptr && d->what.kind == SectorDefect::Kind::kUnwritable) {
      return Result::kWriteFault;
    }
  }
  return Result::kOk;
}

DiskMedia::Result DiskMedia::WriteTrack(uint16_t cylinder, uint8_t head, uint8_t sector,
                                        uint8_t count, std::span<const uint8_t> bytes,
                                        uint8_t* done) {
  *done = 0;
  // The sectors that take the write, as one run; the first that does not
  // ends the transfer where the controller would have stopped.
  Result stop = Result::kOk;
  uint8_t run = 0;
  // stop holds the last check's result, so it is still kOk when the loop ends on count. With
  // sector 6 unwritable, 17 sectors from 1 on give run = 5 and kWriteFault.
  while (run < count &&
         (stop = WriteCheck(cylinder, head, static_cast<uint8_t>(sector + run))) == Result::kOk) {
    ++run;
  }
  if (run > 0) {
    uint64_t written = 0;
    const bool ok = image_->WriteSectors(geometry().Index(cylinder, head, sector),
                                         bytes.first(static_cast<size_t>(run) * kSectorSize),
                                         &written);
    *done = static_cast<uint8_t>(written);
    // A host error outranks the reason the run ended; done is already set, so the caller still
    // learns how many sectors reached the file.
    if (!ok) return Result::kHostError;
  }
  return stop;
}

DiskMedia::Result DiskMedia::FillSectors(uint16_t cylinder, uint8_t head,
                                         std::span<const uint8_t> numbers, uint8_t value) {
  Result stop = Result::kOk;
  std::vector<uint8_t> take;
  // Checked in table order, not numeric order. For 1, 7, 13, 2, 8, 14, 3 with 8 unwritable,
  // sectors 1, 7, 13 and 2 are still filled, while 14 and 3 are not.
  for (uint8_t number : numbers) {
    if ((stop = WriteCheck(cylinder, head, number)) != Result::kOk) break;
    take.push_back(number);
  }
  if (!WriteFilled(cylinder, head, std::move(take), value)) return Result::kHostError;
  return stop;
}

bool DiskMedia::WriteFilled(uint16_t cylinder, uint8_t head, std::vector<uint8_t> numbers,
                            uint8_t value) {
  // The order a table names the sectors in is the order on the track, not
  // in the image: what ends up in the image is the same in any order.
  std::sort(numbers.begin(), numbers.end());
  // A repeated number would break the run test below, which expects each number to be one above
  // the last, and would have its sector written twice.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  std::vector<uint8_t> fill;
  // Sorted numbers 1, 2, 7, 13 become three writes: 1,024 bytes at sector 1, then 512 each at 7
  // and 13. An empty list writes nothing and succeeds.
  for (size_t i = 0; i < numbers.size();) {
    size_t end = i + 1;
    while (end < numbers.size() && numbers[end] == numbers[end - 1] + 1) ++end;
    fill.assign((end - i) * kSectorSize, value);
    // Runs written before a failure stay in the image.
    if (!image_->WriteSectors(geometry().Index(cylinder, head, numbers[i]), fill)) return false;
    i = end;
  }
  return true;
}

}  // namespace machine
