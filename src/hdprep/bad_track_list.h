// The bad track list and its form in physical sector 0 of a hard disk: the
// 256-byte area from 080h, "FFAA", three bytes per entry (cylinder low,
// cylinder high, head), "OK". The operating system's FDISK and FORMAT read
// the same bytes, so they are laid out exactly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace fdu::hdprep {

inline constexpr size_t kDiskSectorBytes = 512;
inline constexpr size_t kListAreaOffset = 0x080;
inline constexpr size_t kListAreaBytes = 256;
inline constexpr size_t kFirstEntryOffset = kListAreaOffset + 4;  // after "FFAA"
inline constexpr size_t kEntryBytes = 3;
inline constexpr size_t kMaxBadTracks = 83;  // the terminator then stands at 17Dh-17Eh

using SectorBytes = std::array<uint8_t, kDiskSectorBytes>;

struct BadTrackEntry {
  uint16_t cylinder = 0;
  uint8_t head = 0;
  friend bool operator==(const BadTrackEntry&, const BadTrackEntry&) = default;
};

using BadTrackList = std::vector<BadTrackEntry>;

// The list the sector holds; none when it holds no valid list. The list is
// valid when the area starts with "FFAA" and the walk from 084h, three
// bytes a step, meets "OK" at the start of a step before it has passed 83
// entries: the walk never leaves the list area, and a list that does not
// end properly is no list.
std::optional<BadTrackList> ReadBadTrackList(std::span<const uint8_t, kDiskSectorBytes> sector);

// Writes "FFAA", the entries and "OK" into the sector's list area; every
// other byte (the rest of the area too) stays as it was. At most 83 entries.
void StoreBadTrackList(std::span<uint8_t, kDiskSectorBytes> sector, const BadTrackList& list);

// The list area of a freshly initialized disk: "FFAA", the entries, "OK",
// zeros.
std::array<uint8_t, kListAreaBytes> InitialListArea(const BadTrackList& list);

// Ascending by cylinder, then head; equal entries keep their order.
void SortBadTracks(BadTrackList& list);

// The typed entries (sorted) that `disk` does not already hold, in order.
BadTrackList NewEntries(const BadTrackList& typed, const BadTrackList& disk);

// `additions` behind the disk's list, up to 83 entries in all, then sorted.
// `overflow` when some additions had to be dropped.
struct MergedList {
  BadTrackList list;
  bool overflow = false;
};
MergedList MergeBadTracks(const BadTrackList& disk, const BadTrackList& additions);

}  // namespace fdu::hdprep
