/*
 * Keeps the arena as a chain of blocks in emulated memory, each a one-paragraph header followed by
 * its data, with owner 0 marking a free block. Requests walk the chain from the first header, and
 * each header is checked as it is loaded, so a damaged one ends the walk with an error. Blocks are
 * changed as local copies and take effect when stored back. Freed neighbours are merged by later
 * allocations and resizes.
 */
#include "machine/dos/dos_memory.h"

#include <algorithm>

#include "machine/core/layout.h"
#include "machine/core/power.h"

namespace machine {

namespace {
constexpr uint16_t kTypeOffset = 0;
constexpr uint16_t kOwnerOffset = 1;
constexpr uint16_t kSizeOffset = 3;

DosMemoryResult Failure(DosMemoryError e, uint16_t largest = 0) {
  return {false, static_cast<uint16_t>(e), largest};
}
}  // namespace

void DosArena::Build(uint16_t end_segment, uint16_t owner) {
  end_segment_ = end_segment;
  Store({layout::kDosArenaSegment, kLast, owner,
         static_cast<uint16_t>(end_segment - layout::kDosArenaSegment - 1)});
}

// Fills `b` even when it returns false, so callers use the block only after success.
bool DosArena::Load(uint16_t header, Block& b) {
  b.header = header;
  b.type = mem_.Read8(header, kTypeOffset);
  b.owner = mem_.Read16(header, kOwnerOffset);
  b.size = mem_.Read16(header, kSizeOffset);
  if (b.type != kMiddle && b.type != kLast) return false;
  if (b.Next() > end_segment_) return false;
  // The last block ends exactly at the top of memory; a middle one cannot.
  return b.type == kLast ? b.Next() == end_segment_ : b.Next() < end_segment_;
}

void DosArena::Store(const Block& b) {
  mem_.Write8(b.header, kTypeOffset, b.type);
  mem_.Write16(b.header, kOwnerOffset, b.owner);
  mem_.Write16(b.header, kSizeOffset, b.size);
}

bool DosArena::AbsorbFreeFollowers(Block& b) {
  while (b.type == kMiddle) {
    Block next;
    if (!Load(static_cast<uint16_t>(b.Next()), next)) return false;
    if (next.owner != 0) break;
    // The follower's header paragraph becomes data too: 10 + 1 + 5 gives 16.
    b.size = static_cast<uint16_t>(b.size + 1 + next.size);
    b.type = next.type;
  }
  Store(b);
  return true;
}

void DosArena::Split(Block& b, uint16_t paragraphs) {
  if (b.size <= paragraphs) return;
  // The remainder gives up one paragraph for its header: 100 split at 40 leaves 59. It inherits
  // the old type, so the chain still ends at the top of memory.
  Block rest{static_cast<uint16_t>(b.Data() + paragraphs), b.type, 0,
             static_cast<uint16_t>(b.size - paragraphs - 1)};
  b.type = kMiddle;
  b.size = paragraphs;
  Store(rest);
  Store(b);
}

// First fit. Free runs are merged before they are measured, so `largest` counts whole runs.
DosMemoryResult DosArena::Allocate(uint16_t paragraphs, uint16_t owner) {
  uint16_t largest = 0;
  Block b;
  uint16_t header = layout::kDosArenaSegment;
  for (;;) {
    if (!Load(header, b)) return Failure(DosMemoryError::kArenaTrashed);
    if (b.owner == 0) {
      if (!AbsorbFreeFollowers(b)) return Failure(DosMemoryError::kArenaTrashed);
      if (b.size >= paragraphs) {
        Split(b, paragraphs);
        b.owner = owner;
        // Needed even after a split, which stored the block while its owner was still 0.
        Store(b);
        return {true, b.Data(), 0};
      }
      largest = std::max(largest, b.size);
    }
    if (b.type == kLast) break;
    header = static_cast<uint16_t>(b.Next());
  }
  return Failure(DosMemoryError::kNotEnoughMemory, largest);
}

DosMemoryResult DosArena::Find(uint16_t segment, Block& b) {
  uint16_t header = layout::kDosArenaSegment;
  for (;;) {
    if (!Load(header, b)) return Failure(DosMemoryError::kArenaTrashed);
    if (b.Data() == segment) return {true, segment, 0};
    // Headers ascend, so once past `segment` no later block can match.
    if (b.type == kLast || b.Data() > segment) return Failure(DosMemoryError::kBadBlock);
    header = static_cast<uint16_t>(b.Next());
  }
}

DosMemoryResult DosArena::Free(uint16_t segment) {
  Block b;
  DosMemoryResult found = Find(segment, b);
  if (!found.ok) return found;
  b.owner = 0;
  Store(b);
  return {true, segment, 0};
}

DosMemoryResult DosArena::Resize(uint16_t segment, uint16_t paragraphs) {
  Block b;
  DosMemoryResult found = Find(segment, b);
  if (!found.ok) return found;
  if (paragraphs > b.size && !AbsorbFreeFollowers(b)) {
    return Failure(DosMemoryError::kArenaTrashed);
  }
  // After a failed growth this size includes the free space just absorbed.
  if (paragraphs > b.size) return Failure(DosMemoryError::kNotEnoughMemory, b.size);
  Split(b, paragraphs);
  // What was cut off joins a free block behind it.
  if (b.type == kMiddle) {
    Block rest;
    if (Load(static_cast<uint16_t>(b.Next()), rest) && rest.owner == 0) {
      AbsorbFreeFollowers(rest);
    }
  }
  return {true, segment, 0};
}

}  // namespace machine
