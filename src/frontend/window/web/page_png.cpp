// PNG files in the web page, made by the browser: the page has no libpng,
// and the browser's canvas encodes PNG itself. The bytes are not libpng's
// (another encoder, another compression) and may change with the browser,
// but the same picture gives a valid PNG of its own size and colours: the
// pictures are opaque, so the canvas's premultiplied alpha loses nothing.
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "frontend/common/draw/png_file.h"
#include "frontend/window/web/page_calls.h"
#include "frontend/window/web/rgba_bytes.h"

namespace frontend {

std::vector<uint8_t> EncodePng(const Picture& picture) {
  const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() < count) {
    throw PngError("a picture of " + std::to_string(picture.width) + " x " +
                   std::to_string(picture.height) + " pixels makes no PNG file");
  }
  std::vector<uint8_t> rgba;
  RgbaBytes(std::span(picture.pixels).first(count), rgba);
  int size = 0;
  const std::unique_ptr<uint8_t, decltype(&std::free)> bytes(
      fdu_page_encode_png(rgba.data(), picture.width, picture.height, &size), &std::free);
  if (!bytes || size <= 0) throw PngError("the browser made no PNG file of the picture");
  return std::vector<uint8_t>(bytes.get(), bytes.get() + size);
}

}  // namespace frontend
