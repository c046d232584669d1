/*
 * Turns the list bytes of a sector into entries and back, and sorts, filters and merges entries in
 * memory. On a save, typed entries pass through SortBadTracks and NewEntries, then MergeBadTracks,
 * and StoreBadTrackList puts the result into the sector's bytes. Nothing here keeps state or
 * touches a disk; callers bring the sector. Reader and writer share the signature, the terminator
 * and the three-byte step, so a change to one needs the same change in the other.
 */
#include "hdprep/bad_track_list.h"

#include <algorithm>

namespace fdu::hdprep {

namespace {

constexpr uint8_t kSignature[4] = {'F', 'F', 'A', 'A'};
constexpr uint8_t kTerminator[2] = {'O', 'K'};

}  // namespace

std::optional<BadTrackList> ReadBadTrackList(std::span<const uint8_t, kDiskSectorBytes> sector) {
  if (!std::equal(std::begin(kSignature), std::end(kSignature), sector.begin() + kListAreaOffset)) {
    return std::nullopt;
  }
  BadTrackList list;
  for (size_t at = kFirstEntryOffset;; at += kEntryBytes) {
    // The end is tested before the count, so a full list passes: after 83 entries `at` is 84h + 83
    // * 3 = 17Dh, still inside the sector.
    if (sector[at] == kTerminator[0] && sector[at + 1] == kTerminator[1]) return list;
    // 83 entries and still no terminator: the walk would run out of the area.
    if (list.size() == kMaxBadTracks) return std::nullopt;
    list.push_back({static_cast<uint16_t>(sector[at] | sector[at + 1] << 8), sector[at + 2]});
  }
}

void StoreBadTrackList(std::span<uint8_t, kDiskSectorBytes> sector, const BadTrackList& list) {
  const size_t count = std::min(list.size(), kMaxBadTracks);
  std::copy(std::begin(kSignature), std::end(kSignature), sector.begin() + kListAreaOffset);
  size_t at = kFirstEntryOffset;
  for (size_t i = 0; i < count; ++i, at += kEntryBytes) {
    sector[at] = static_cast<uint8_t>(list[i].cylinder & 0xFF);
    sector[at + 1] = static_cast<uint8_t>(list[i].cylinder >> 8);
    sector[at + 2] = list[i].head;
  }
  sector[at] = kTerminator[0];
  sector[at + 1] = kTerminator[1];
}

std::array<uint8_t, kListAreaBytes> InitialListArea(const BadTrackList& list) {
  SectorBytes sector{};
  StoreBadTrackList(sector, list);
  std::array<uint8_t, kListAreaBytes> area{};
  std::copy_n(sector.begin() + kListAreaOffset, kListAreaBytes, area.begin());
  return area;
}

void SortBadTracks(BadTrackList& list) {
  // Passes of neighbour exchanges until one exchanges nothing, as the
  // program has always sorted: equal entries are never swapped.
  auto later = [](const BadTrackEntry& a, const BadTrackEntry& b) {
    // Strictly later: with >= two equal neighbours would be exchanged on every pass and the loop
    // would not end.
    return a.cylinder > b.cylinder || (a.cylinder == b.cylinder && a.head > b.head);
  };
  bool exchanged = list.size() > 1;
  while (exchanged) {
    exchanged = false;
    for (size_t i = 1; i < list.size(); ++i) {
      if (later(list[i - 1], list[i])) {
        std::swap(list[i - 1], list[i]);
        exchanged = true;
      }
    }
  }
}

BadTrackList NewEntries(const BadTrackList& typed, const BadTrackList& disk) {
  BadTrackList out;
  for (const BadTrackEntry& e : typed) {
    if (std::find(disk.begin(), disk.end(), e) == disk.end()) out.push_back(e);
  }
  return out;
}

MergedList MergeBadTracks(const BadTrackList& disk, const BadTrackList& additions) {
  MergedList merged;
  merged.list = disk;
  for (const BadTrackEntry& e : additions) {
    // The disk's entries are already in and are not dropped; with 80 of them and 5 additions, the
    // first 3 fit and the 4th sets `overflow`.
    if (merged.list.size() >= kMaxBadTracks) {
      merged.overflow = true;
      break;
    }
    merged.list.push_back(e);
  }
  SortBadTracks(merged.list);
  return merged;
}

}  // namespace fdu::hdprep
