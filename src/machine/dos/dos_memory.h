// The DOS memory arena: a chain of memory control blocks in conventional
// RAM. Each block is one paragraph of header ('M', or 'Z' for the last;
// owner PSP, 0 = free; size in paragraphs) followed by its memory. The
// chain lives in the machine's RAM, so a program that overwrites a header
// breaks the chain as it would under DOS, and the calls then say so.
#pragma once

#include <cstdint>

#include "machine/core/real_mode_memory.h"

namespace machine {


// DOS error codes of the memory calls.
enum class DosMemoryError : uint16_t {
  kArenaTrashed = 7,  // a control block in the chain is damaged
  kNotEnoughMemory = 8,
  kBadBlock = 9,  // the segment is not that of a block in the chain
};

struct DosMemoryResult {
  bool ok = true;
  uint16_t value = 0;    // the block's segment (allocate), or the error code
  uint16_t largest = 0;  // on kNotEnoughMemory: the most that could be had
};

class DosArena {
 public:
  explicit DosArena(MemoryBus& mem) : mem_(mem) {}

  // One block from the first control block up to `end_segment` (the top of
  // conventional memory), owned by `owner`, as DOS hands all memory to the
  // program it starts.
  void Build(uint16_t end_segment, uint16_t owner);

  // INT 21h AH=48h, first fit.
  DosMemoryResult Allocate(uint16_t paragraphs, uint16_t owner);
  // INT 21h AH=49h.
  DosMemoryResult Free(uint16_t segment);
  // INT 21h AH=4Ah. A block that cannot grow as far as asked is made as
  // large as it can be, as DOS does, and the call fails with that size.
  DosMemoryResult Resize(uint16_t segment, uint16_t paragraphs);

  // Header bytes, for the checks of the arena's users and tests.
  static constexpr uint8_t kMiddle = 'M';
  static constexpr uint8_t kLast = 'Z';

 private:
  struct Block {
    uint16_t header;  // segment of the control block
    uint8_t type;
    uint16_t owner;
    uint16_t size;
    uint16_t Data() const { return static_cast<uint16_t>(header + 1); }
    uint32_t Next() const { return static_cast<uint32_t>(header) + 1 + size; }
  };

  // Reads the block at `header`; false when the header is damaged or the
  // block runs past the end of the arena.
  bool Load(uint16_t header, Block& b);
  void Store(const Block& b);
  // Joins the free blocks that follow `b` into it.
  bool AbsorbFreeFollowers(Block& b);
  // Cuts `b` to `paragraphs` and makes the rest a free block behind it.
  void Split(Block& b, uint16_t paragraphs);
  // Finds the block whose memory starts at `segment`.
  DosMemoryResult Find(uint16_t segment, Block& b);

  RealModeMemory mem_;
  uint16_t end_segment_ = 0;
};

}  // namespace machine
