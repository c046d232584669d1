/*
 * Turns a Picture into PNG bytes and back with libpng. For encoding, the pixels are first laid out
 * as palette indices or RGB triples, then written through callbacks into a vector; palette and
 * layout are settled before libpng starts, which keeps objects with destructors out of the frame
 * that longjmp leaves. Errors on that side end as a PngError, while decoding uses libpng's
 * simplified API and answers unusable input with an empty optional.
 */
#include "frontend/common/draw/png_file.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <string>
#include <unordered_map>

namespace frontend {

namespace {

constexpr int kZlibLevel = 9;

// The picture in the form libpng takes it: one byte per pixel (a palette
// index) or three (RGB), and the row pointers into those bytes.
struct Prepared {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int colour_type = PNG_COLOR_TYPE_RGB;
  int bit_depth = 8;
  std::array<png_color, 256> palette{};
  int palette_size = 0;
  std::vector<png_byte> bytes;
  // These point into bytes, so a copy of a Prepared would still refer to the original's pixels. A
  // move keeps the buffer and with it the pointers.
  std::vector<png_bytep> rows;
};

// The smallest PNG bit depth that can hold each index: 3 colours need 2 bits, 17 need 8. Expects
// at most 256.
int DepthFor(int colours) {
  if (colours <= 2) return 1;
  if (colours <= 4) return 2;
  if (colours <= 16) return 4;
  return 8;
}

Prepared Prepare(const Picture& picture) {
  Prepared p;
  p.width = static_cast<png_uint_32>(picture.width);
  p.height = static_cast<png_uint_32>(picture.height);
  const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  // The colours in the order they first appear: the same picture, the same
  // palette, whatever the hash table's order.
  std::unordered_map<uint32_t, uint8_t> index_of;
  std::vector<png_byte> indices(count);
  bool fits = true;
  for (size_t i = 0; i < count && fits; ++i) {
    // The top byte is ignored, so pixels that differ only there share a palette entry.
    const uint32_t rgb = picture.pixels[i] & 0xFFFFFF;
    auto [at, added] = index_of.try_emplace(rgb, static_cast<uint8_t>(p.palette_size));
    if (added) {
      // A 257th colour does not fit a one-byte index. Its entry in index_of has wrapped to 0, but
      // the loop ends before it is used and the RGB branch starts over from the pixels.
      if (p.palette_size == 256) {
        fits = false;
        break;
      }
      p.palette[static_cast<size_t>(p.palette_size++)] = {static_cast<png_byte>(rgb >> 16),
                                                          static_cast<png_byte>(rgb >> 8),
                                                          static_cast<png_byte>(rgb)};
    }
    indices[i] = at->second;
  }
  const size_t stride = fits ? p.width : 3 * static_cast<size_t>(p.width);
  if (fits) {
    p.colour_type = PNG_COLOR_TYPE_PALETTE;
    p.bit_depth = DepthFor(p.palette_size);
    p.bytes = std::move(indices);
  } else {
    p.palette_size = 0;
    p.bytes.resize(3 * count);
    for (size_t i = 0; i < count; ++i) {
      const uint32_t pixel = picture.pixels[i];
      p.bytes[3 * i] = static_cast<png_byte>(pixel >> 16);
      p.bytes[3 * i + 1] = static_cast<png_byte>(pixel >> 8);
      p.bytes[3 * i + 2] = static_cast<png_byte>(pixel);
    }
  }
  // Done last, because the addresses are final only once bytes has its buffer.
  p.rows.resize(p.height);
  for (size_t y = 0; y < p.height; ++y) p.rows[y] = p.bytes.data() + y * stride;
  return p;
}

struct Sink {
  std::vector<uint8_t>* out = nullptr;
  bool failed = false;
  // Zero-filled, and each copy stops one short of the end, so the text is always terminated.
  char message[200] = {};
};

// An exception must not pass through libpng's C frames, so running out of memory is only noted
// here. Later data is dropped and Write reports the failure at its end.
void WriteBytes(png_structp png, png_bytep data, size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (sink->failed) return;
  try {
    sink->out->insert(sink->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    sink->failed = true;
    std::strncpy(sink->message, "out of memory", sizeof sink->message - 1);
  }
}

void FlushBytes(png_structp) {}

// libpng does not allow an error handler to return; the jump lands at the setjmp in Write, which
// frees the structs.
void OnError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  std::strncpy(sink->message, message, sizeof sink->message - 1);
  std::longjmp(png_jmpbuf(png), 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Only plain values live in this frame: libpng leaves it by longjmp on an
// error, which would skip any destructor.
bool Write(Prepared& p, Sink& sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  if (png == nullptr) {
    std::strncpy(sink.message, "libpng could not start", sizeof sink.message - 1);
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // png and info get their values before setjmp and are not changed between it and a jump, so they
  // are still valid for the cleanup here.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, WriteBytes, FlushBytes);
  png_set_compression_level(png, kZlibLevel);
  png_set_compression_mem_level(png, 9);
  png_set_compression_window_bits(png, 15);
  png_set_compression_strategy(png, 0);  // Z_DEFAULT_STRATEGY
  const bool indexed = p.colour_type == PNG_COLOR_TYPE_PALETTE;
  // A palette picture compresses best unfiltered; libpng's choice among the
  // filters for RGB depends on the bytes alone, so it is as repeatable.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, indexed ? PNG_FILTER_NONE : PNG_ALL_FILTERS);
  png_set_IHDR(png, info, p.width, p.height, p.bit_depth, p.colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette has to be set before png_write_info, which writes it out.
  if (indexed) png_set_PLTE(png, info, p.palette.data(), p.palette_size);
  png_write_info(png, info);
  // The rows hold one index per byte; this makes libpng pack them to the bit depth, such as eight
  // pixels to a byte for two colours.
  if (indexed && p.bit_depth < 8) png_set_packing(png);
  png_write_image(png, p.rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return !sink.failed;
}

}  // namespace

std::vector<uint8_t> EncodePng(const Picture& picture) {
  // The signs are tested first, so the casts in the size comparison see only positive numbers.
  // Prepare relies on the pixel count matching.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
    throw PngError("cannot make a PNG file of a picture of " + std::to_string(picture.width) + " x " +
                   std::to_string(picture.height) + " pixels");
  }
  Prepared prepared = Prepare(picture);
  std::vector<uint8_t> out;
  Sink sink;
  sink.out = &out;
  if (!Write(prepared, sink)) throw PngError(std::string("cannot make a PNG file: ") + sink.message);
  return out;
}

std::optional<Picture> DecodePng(std::span<const uint8_t> bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  // Must be set before PNG_IMAGE_SIZE, which works out the buffer from it: three bytes per pixel.
  image.format = PNG_FORMAT_RGB;
  // Screens are small; anything of this size is not one of ours.
  if (image.width == 0 || image.height == 0 || image.width > 8192 || image.height > 8192) {
    png_image_free(&image);
    return std::nullopt;
  }
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, which the index 3 * i below depends on.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  Picture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    // Bytes 0x12, 0x34, 0x56 become 0xFF123456. The top byte is always 0xFF, whatever it was
    // before encoding.
    picture.pixels[i] = 0xFF000000u | static_cast<uint32_t>(rgb[3 * i]) << 16 |
                        static_cast<uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  }
  return picture;
}

}  // namespace frontend
