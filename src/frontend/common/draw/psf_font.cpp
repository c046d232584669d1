/*
 * Turns the bytes of a console font, gzip-packed or plain, into glyph bitmaps and a map from
 * characters to glyph numbers. LoadPsfFile collects a file's bytes for ParsePsf, which unpacks
 * them if needed and picks the version 1 or version 2 parser by the leading bytes. Both parsers
 * check the sizes in the header before ReadGlyphs copies a bitmap, then walk the Unicode table if
 * the flags announce one, counting glyphs by its separators. A failure comes back as a PsfResult
 * with a reason and no font.
 */
#include "frontend/common/draw/psf_font.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "frontend/common/draw/inflate.h"

namespace frontend {

namespace {

constexpr uint8_t kPsf1Magic0 = 0x36;
constexpr uint8_t kPsf1Magic1 = 0x04;
constexpr uint8_t kPsf1Mode512 = 0x01;     // 512 glyphs instead of 256
constexpr uint8_t kPsf1ModeTable = 0x02;   // a Unicode table follows the glyphs
constexpr uint8_t kPsf1ModeSeq = 0x04;     // ...with sequences
constexpr uint16_t kPsf1Separator = 0xFFFF;  // ends one glyph's entries
constexpr uint16_t kPsf1StartSeq = 0xFFFE;   // sequences follow, up to the separator
constexpr uint32_t kPsf2Magic = 0x864AB572;
constexpr uint32_t kPsf2HasTable = 0x01;
constexpr uint8_t kPsf2Separator = 0xFF;
constexpr uint8_t kPsf2StartSeq = 0xFE;

// Console fonts are small; a header that says otherwise is damaged.
constexpr uint32_t kMaxGlyphs = 65536;
// In dots. It keeps a version 2 glyph to at most 8 bytes x 64 rows = 512 bytes.
constexpr uint32_t kMaxSide = 64;

// Little-endian. The caller makes sure that four bytes are there from `at` on; each byte is
// widened before its shift so that the top one cannot reach a sign bit.
uint32_t Word32(std::span<const uint8_t> d, size_t at) {
  return static_cast<uint32_t>(d[at]) | static_cast<uint32_t>(d[at + 1]) << 8 |
         static_cast<uint32_t>(d[at + 2]) << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

PsfResult Error(std::string text) {
  PsfResult r;
  r.error = std::move(text);
  return r;
}

// Copies the bitmaps out, so the font does not depend on `d` afterwards. There is no bounds check
// here: the parsers first prove that `count` glyphs fit after `at`.
void ReadGlyphs(PsfFont& font, std::span<const uint8_t> d, size_t at, uint32_t count,
                size_t bytes_per_glyph) {
  font.glyphs.resize(count);
  for (uint32_t g = 0; g < count; ++g) {
    auto first = d.begin() + static_cast<std::ptrdiff_t>(at + g * bytes_per_glyph);
    font.glyphs[g].assign(first, first + static_cast<std::ptrdiff_t>(bytes_per_glyph));
  }
}

// The first glyph named for a character wins: a font lists a character
// once, and a damaged one must not change what was already read.
void Name(PsfFont& font, char32_t c, uint32_t glyph) {
  font.glyph_of.emplace(c, static_cast<int>(glyph));
}

PsfResult ParsePsf1(std::span<const uint8_t> d) {
  if (d.size() < 4) return Error("the PSF header ends early");
  PsfFont font;
  const uint8_t mode = d[2];
  font.width = 8;
  font.height = d[3];
  font.bytes_per_row = 1;
  if (font.height == 0 || font.height > static_cast<int>(kMaxSide))
    return Error("a PSF font with glyphs " + std::to_string(font.height) + " rows high");
  const uint32_t count = (mode & kPsf1Mode512) ? 512 : 256;
  const size_t bytes_per_glyph = static_cast<size_t>(font.height);
  if (d.size() < 4 + count * bytes_per_glyph) return Error("the glyphs end early");
  ReadGlyphs(font, d, 4, count, bytes_per_glyph);
  // Either flag means that a table follows. A table that stops early is no error: the glyphs it
  // did not reach keep their bitmaps and just get no names.
  if (mode & (kPsf1ModeTable | kPsf1ModeSeq)) {
    size_t at = 4 + count * bytes_per_glyph;
    uint32_t glyph = 0;
    bool in_sequence = false;
    while (glyph < count && at + 2 <= d.size()) {
      uint16_t value = static_cast<uint16_t>(d[at] | d[at + 1] << 8);
      at += 2;
      if (value == kPsf1Separator) {
        ++glyph;
        in_sequence = false;
      } else if (value == kPsf1StartSeq) {
        in_sequence = true;
      } else if (!in_sequence) {
        // Characters inside a sequence are skipped, since together they describe one combined sign
        // and none of them alone is this glyph.
        Name(font, value, glyph);
      }
    }
  }
  PsfResult r;
  r.font = std::move(font);
  return r;
}

// One UTF-8 character at `at`; false when the bytes are not one.
bool DecodeUtf8(std::span<const uint8_t> d, size_t& at, size_t end, char32_t& c) {
  uint8_t b = d[at];
  // The lead byte tells how many bytes follow, -1 for one that cannot start a character. `at` must
  // be below `end` on entry and moves only on success.
  int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (more < 0 || at + 1 + static_cast<size_t>(more) > end) return false;
  // Keeps the lead byte's payload bits. For E2 96 BA, `more` is 2 and the mask 0x0F, which leaves
  // 2; the two following bytes make it 0x96 and then 0x25BA.
  c = more == 0 ? b : b & (0x3F >> more);
  for (int i = 1; i <= more; ++i) {
    uint8_t next = d[at + static_cast<size_t>(i)];
    if ((next & 0xC0) != 0x80) return false;
    c = (c << 6) | (next & 0x3F);
  }
  at += 1 + static_cast<size_t>(more);
  return true;
}

PsfResult ParsePsf2(std::span<const uint8_t> d) {
  if (d.size() < 32) return Error("the PSF header ends early");
  const uint32_t header_size = Word32(d, 8);
  const uint32_t flags = Word32(d, 12);
  const uint32_t count = Word32(d, 16);
  const uint32_t bytes_per_glyph = Word32(d, 20);
  const uint32_t height = Word32(d, 24);
  const uint32_t width = Word32(d, 28);
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
    return Error("a PSF font with glyphs of " + std::to_string(width) + " x " +
                 std::to_string(height));
  if (count == 0 || count > kMaxGlyphs) return Error("a PSF font of " + std::to_string(count) + " glyphs");
  PsfFont font;
  font.width = static_cast<int>(width);
  font.height = static_cast<int>(height);
  // Rows are padded to whole bytes: 10 dots take (10 + 7) / 8 = 2 bytes.
  font.bytes_per_row = static_cast<int>((width + 7) / 8);
  if (bytes_per_glyph != static_cast<uint32_t>(font.bytes_per_row) * height)
    return Error("the glyph size does not match the glyph's width and height");
  // Dividing the room left avoids a product that could overflow. The divisor is not zero, as it
  // equals a row size times a height already checked. With 17 bytes left and 6 a glyph, 2 fit, so
  // a count of 3 is refused.
  if (header_size < 32 || header_size > d.size() ||
      (d.size() - header_size) / bytes_per_glyph < count)
    return Error("the glyphs end early");
  ReadGlyphs(font, d, header_size, count, bytes_per_glyph);
  if (flags & kPsf2HasTable) {
    size_t at = header_size + static_cast<size_t>(count) * bytes_per_glyph;
    uint32_t glyph = 0;
    bool in_sequence = false;
    while (glyph < count && at < d.size()) {
      uint8_t b = d[at];
      // 0xFF and 0xFE never occur in UTF-8, so both markers can be told from characters by one
      // byte.
      if (b == kPsf2Separator) {
        ++glyph;
        ++at;
        in_sequence = false;
      } else if (b == kPsf2StartSeq) {
        in_sequence = true;
        ++at;
      } else {
        char32_t c = 0;
        if (!DecodeUtf8(d, at, d.size(), c)) return Error("the Unicode table is damaged");
        if (!in_sequence) Name(font, c, glyph);
      }
    }
  }
  PsfResult r;
  r.font = std::move(font);
  return r;
}

}  // namespace

PsfResult ParsePsf(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> unpacked;
  if (IsGzip(bytes)) {
    Inflated inflated = Gunzip(bytes);
    if (!inflated.data) return Error("cannot unpack it: " + inflated.error);
    unpacked = std::move(*inflated.data);
    // `bytes` now views `unpacked`, which therefore has to live until the parser returns.
    bytes = unpacked;
  }
  if (bytes.size() >= 2 && bytes[0] == kPsf1Magic0 && bytes[1] == kPsf1Magic1) return ParsePsf1(bytes);
  if (bytes.size() >= 4 && Word32(bytes, 0) == kPsf2Magic) return ParsePsf2(bytes);
  return Error("not a PSF console font");
}

PsfResult LoadPsfFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Error(path + ": " + std::strerror(errno));
  // Console fonts are a few kilobytes; anything larger is not one.
  constexpr std::streamsize kMaxFile = 1 << 20;
  std::vector<uint8_t> bytes;
  char buffer[4096];
  // The last block is usually short, which makes read() fail although bytes arrived; gcount()
  // keeps that tail from being lost.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + file.gcount());
    if (static_cast<std::streamsize>(bytes.size()) > kMaxFile) return Error(path + ": larger than a console font");
  }
  if (file.bad()) return Error(path + ": cannot read it");
  PsfResult r = ParsePsf(bytes);
  if (!r.font) r.error = path + ": " + r.error;
  return r;
}

}  // namespace frontend
