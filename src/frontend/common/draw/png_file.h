// A picture as a PNG file, through libpng. The same picture always gives
// the same bytes: no time or text chunks, zlib at a fixed level, one filter.
// A picture of at most 256 colours (every screen of the machine) is written
// with a palette in the order its colours first appear, which keeps the
// files small; others as 8-bit RGB. Alpha is not kept: pictures are opaque.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "frontend/common/draw/screen_picture.h"

namespace frontend {

struct PngError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws PngError when libpng cannot make the file (out of memory).
std::vector<uint8_t> EncodePng(const Picture& picture);

// The picture a PNG file holds, opaque; nothing when the bytes are not one.
std::optional<Picture> DecodePng(std::span<const uint8_t> bytes);

}  // namespace frontend
