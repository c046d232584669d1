// The bad track list reader on any sector 0: the input is the sector (cut
// at 512 bytes, zeros after a shorter one), then the list is read, stored
// back and merged with entries taken from the sector itself. Whatever the
// sector holds, the reader must stay inside it, give at most 83 entries,
// and a list it accepts must store back to the very bytes it came from.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "hdprep/bad_track_list.h"

using fdu::hdprep::BadTrackList;
using fdu::hdprep::SectorBytes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SectorBytes sector{};
  std::copy_n(data, std::min(size, sector.size()), sector.begin());
  const std::optional<BadTrackList> list = fdu::hdprep::ReadBadTrackList(sector);
  if (!list) return 0;
  if (list->size() > fdu::hdprep::kMaxBadTracks) __builtin_trap();

  SectorBytes stored = sector;
  fdu::hdprep::StoreBadTrackList(stored, *list);
  if (stored != sector) __builtin_trap();  // the list read is the list there

  // A save of some additions: never past 83, never a list the reader
  // refuses. Typed cylinders are checked against the drive's largest, which
  // the BIOS gives in 10 bits, so an entry never begins with "OK".
  BadTrackList additions;
  for (size_t i = 0; i + 2 < std::min<size_t>(size, 90); i += 3) {
    additions.push_back(
        {static_cast<uint16_t>((data[i] | data[i + 1] << 8) & 0x3FF), data[i + 2]});
  }
  fdu::hdprep::SortBadTracks(additions);
  const fdu::hdprep::MergedList merged = fdu::hdprep::MergeBadTracks(*list, additions);
  if (merged.list.size() > fdu::hdprep::kMaxBadTracks) __builtin_trap();
  fdu::hdprep::StoreBadTrackList(stored, merged.list);
  const std::optional<BadTrackList> again = fdu::hdprep::ReadBadTrackList(stored);
  if (!again || *again != merged.list) __builtin_trap();
  return 0;
}
