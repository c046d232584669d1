// The hunt's one source of chance: SplitMix64 (Steele, Lea and Flood,
// "Fast splittable pseudorandom number generators", 2014), written out here
// so that a seed draws the same faults with every compiler and library. The
// standard library's distributions may differ between versions and are not
// used.
#pragma once

#include <cstdint>

namespace hunt {

class HuntRandom {
 public:
  explicit HuntRandom(uint64_t seed) : state_(seed) {}

  // The next 64 bits: the state advances by 0x9E3779B97F4A7C15 and is mixed
  // by two xor-shift-multiply rounds.
  uint64_t Next();
  // A number in [0, n), every one equally likely (n > 0): draws below
  // 2^64 mod n are thrown away, so that the remainder has no bias.
  uint64_t Below(uint64_t n);
  // A number in [low, high], both included (low <= high).
  uint64_t Between(uint64_t low, uint64_t high) { return low + Below(high - low + 1); }
  bool Coin() { return Below(2) == 1; }

 private:
  uint64_t state_;
};

}  // namespace hunt
