#include "hunt/random.h"

namespace hunt {

uint64_t HuntRandom::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t HuntRandom::Below(uint64_t n) {
  if (n <= 1) return 0;
  // 2^64 mod n, in 64-bit arithmetic: (2^64 - n) mod n.
  const uint64_t threshold = (0 - n) % n;
  for (;;) {
    const uint64_t r = Next();
    if (r >= threshold) return r % n;
  }
}

}  // namespace hunt
