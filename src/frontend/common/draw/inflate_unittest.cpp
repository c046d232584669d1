/*
 * Tests Gunzip on one fixed-Huffman sample and on gzip files built in memory from stored blocks.
 * The builder computes its own trailer, with a bitwise CRC that shares no code with the decoder's
 * table. The damage tests change single bytes at known offsets and expect the matching error text,
 * then sweep over cut-offs and flips.
 */
#include "frontend/common/draw/inflate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace frontend {
namespace {

// Gives "" for an error as well as for empty output, so it suits only tests that expect text.
std::string Text(const Inflated& r) { return r.data ? std::string(r.data->begin(), r.data->end()) : ""; }

// "abcabcabcabcabc hello hello hello", compressed with fixed Huffman codes
// and back references.
const std::vector<uint8_t> kFixed = {
    0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x4B, 0x4C, 0x4A, 0x4E, 0x44, 0x42, 0x0A,
    0x19, 0xA9, 0x39, 0x39, 0xF9, 0xC8, 0x24, 0x00, 0xD2, 0xD3, 0xD1, 0x1B, 0x21, 0x00, 0x00, 0x00};

uint32_t Crc(const std::string& s) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : s) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc ^ 0xFFFFFFFFu;
}

void PutWord(std::vector<uint8_t>& out, uint32_t w) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
}

// A gzip file of stored blocks, with a file name in its header.
std::vector<uint8_t> Stored(const std::string& text, size_t block) {
  std::vector<uint8_t> out = {0x1F, 0x8B, 0x08, 0x08, 0, 0, 0, 0, 0, 3, 'f', '.', 'p', 's', 'f', 0};
  size_t at = 0;
  // Runs at least once, so an empty text still gets a final block. block must be from 1 to 65535:
  // 0 would never advance, and the length field has 16 bits.
  do {
    const size_t n = std::min(block, text.size() - at);
    // The low bit marks the last block and the two type bits above it are 0. Stored data ends on a
    // byte border, so each block header starts a fresh byte.
    out.push_back(at + n == text.size() ? 1 : 0);
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(~n));
    out.push_back(static_cast<uint8_t>(~n >> 8));
    out.insert(out.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
               text.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < text.size());
  PutWord(out, Crc(text));
  PutWord(out, static_cast<uint32_t>(text.size()));
  return out;
}

TEST(InflateTest, UnpacksFixedHuffmanWithBackReferencesAndStoredBlocks) {
  EXPECT_EQ(Text(Gunzip(kFixed)), "abcabcabcabcabc hello hello hello");
  const std::string text = "a console font, stored in three blocks";
  // 38 characters in blocks of 15 make 15 + 15 + 8.
  EXPECT_EQ(Text(Gunzip(Stored(text, 15))), text);
  EXPECT_TRUE(IsGzip(kFixed));
  EXPECT_FALSE(IsGzip(std::vector<uint8_t>{0x36, 0x04}));
}

TEST(InflateTest, RefusesDamagedInputWithAReasonAndNeverReadsPastTheEnd) {
  std::vector<uint8_t> bad_crc = kFixed;
  // The trailer is the last 8 bytes: the CRC first, then the length at size - 4.
  bad_crc[bad_crc.size() - 8] ^= 1;
  EXPECT_EQ(Gunzip(bad_crc).error, "the data does not match its CRC");
  std::vector<uint8_t> bad_length = kFixed;
  bad_length[bad_length.size() - 4] ^= 1;
  EXPECT_EQ(Gunzip(bad_length).error, "the length does not match");
  std::vector<uint8_t> bad_stored = Stored("abc", 10);
  // Counts back over the trailer (8), "abc" (3) and NLEN itself (2).
  bad_stored[bad_stored.size() - 8 - 3 - 2] ^= 0xFF;  // NLEN
  EXPECT_EQ(Gunzip(bad_stored).error, "a stored block's length is damaged");
  std::vector<uint8_t> bad_type = kFixed;
  // With no optional header fields, byte 10 is the first deflate byte; its bits 1 and 2 hold the
  // type.
  bad_type[10] |= 0x06;  // block type 3
  EXPECT_EQ(Gunzip(bad_type).error, "a block of an unknown type");
  // Every cut-off and every flipped byte gives an error or the data, never
  // a crash (the sanitizer build watches the reads).
  for (size_t n = 0; n < kFixed.size(); ++n) {
    std::vector<uint8_t> cut(kFixed.begin(), kFixed.begin() + static_cast<std::ptrdiff_t>(n));
    Inflated r = Gunzip(cut);
    EXPECT_FALSE(r.data) << n;
    EXPECT_FALSE(r.error.empty()) << n;
  }
  // Starts behind the header, so each flip hits deflate data or the trailer.
  for (size_t i = 10; i < kFixed.size(); ++i) {
    for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
      std::vector<uint8_t> damaged = kFixed;
      damaged[i] ^= flip;
      Inflated r = Gunzip(damaged);
      // Holds when exactly one of data and error is set.
      EXPECT_TRUE(r.data.has_value() != !r.error.empty()) << i;
    }
  }
}

TEST(InflateTest, StopsAtTheOutputLimit) {
  const std::string text(3000, 'x');
  // The limit is inclusive: the 3000th byte fails at 2999 and passes at 3000.
  EXPECT_EQ(Gunzip(Stored(text, 1000), 2999).error, "it unpacks to more than a font can be");
  EXPECT_EQ(Text(Gunzip(Stored(text, 1000), 3000)), text);
}

}  // namespace
}  // namespace frontend
