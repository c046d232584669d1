// Pictures as the page's canvas takes them: bytes R, G, B, A a pixel, where
// the picture holds 0xAARRGGBB words. Pictures are opaque: A is always FFh.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace frontend {

inline void RgbaBytes(std::span<const uint32_t> pixels, std::vector<uint8_t>& rgba) {
  rgba.resize(pixels.size() * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t p = pixels[i];
    rgba[4 * i] = static_cast<uint8_t>(p >> 16);
    rgba[4 * i + 1] = static_cast<uint8_t>(p >> 8);
    rgba[4 * i + 2] = static_cast<uint8_t>(p);
    rgba[4 * i + 3] = 0xFF;
  }
}

}  // namespace frontend
