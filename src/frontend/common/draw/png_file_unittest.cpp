#include "frontend/common/draw/png_file.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace frontend {
namespace {

Picture Stripes(int width, int height, int colours) {
  Picture p{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height))};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t c = static_cast<uint32_t>((x + width * y) % colours);
      p.pixels[static_cast<size_t>(y * width + x)] = 0xFF000000u | (c * 0x010307u & 0xFFFFFF);
    }
  }
  return p;
}

// The chunk types of a PNG file, in order.
std::vector<std::string> Chunks(const std::vector<uint8_t>& png) {
  std::vector<std::string> types;
  size_t at = 8;
  while (at + 8 <= png.size()) {
    const uint32_t length = static_cast<uint32_t>(png[at]) << 24 | static_cast<uint32_t>(png[at + 1]) << 16 |
                            static_cast<uint32_t>(png[at + 2]) << 8 | png[at + 3];
    types.emplace_back(reinterpret_cast<const char*>(png.data() + at + 4), 4);
    at += 12 + length;
  }
  return types;
}

struct Case {
  const char* name;
  int colours;
  const char* colour_type_chunk;  // PLTE for a palette picture, none for RGB
  int bit_depth;
};

class PngRoundTrip : public testing::TestWithParam<Case> {};

TEST_P(PngRoundTrip, GivesBackEveryPixelAndTheSameBytesEachTime) {
  const Case& c = GetParam();
  const Picture picture = Stripes(97, 31, c.colours);
  const std::vector<uint8_t> png = EncodePng(picture);
  EXPECT_EQ(EncodePng(picture), png);
  const std::optional<Picture> back = DecodePng(png);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, picture);
  // IHDR's bit depth byte: 8 (signature) + 8 (length, type) + 8 (size).
  EXPECT_EQ(png[24], c.bit_depth);
  // Nothing but the picture: no time, text or gamma chunk that would make
  // two files of the same screen differ.
  std::vector<std::string> expected = {"IHDR"};
  if (*c.colour_type_chunk) expected.push_back(c.colour_type_chunk);
  const std::vector<std::string> chunks = Chunks(png);
  ASSERT_GE(chunks.size(), expected.size() + 2);
  EXPECT_EQ(std::vector<std::string>(chunks.begin(), chunks.begin() + static_cast<ptrdiff_t>(expected.size())),
            expected);
  EXPECT_EQ(std::set<std::string>(chunks.begin() + static_cast<ptrdiff_t>(expected.size()), chunks.end() - 1),
            std::set<std::string>{"IDAT"});
  EXPECT_EQ(chunks.back(), "IEND");
}

INSTANTIATE_TEST_SUITE_P(
    Colours, PngRoundTrip,
    testing::Values(Case{"two", 2, "PLTE", 1}, Case{"sixteen", 16, "PLTE", 4},
                    Case{"seventeen", 17, "PLTE", 8}, Case{"all_256", 256, "PLTE", 8},
                    Case{"more_than_a_palette", 1000, "", 8}),
    [](const testing::TestParamInfo<Case>& c) { return c.param.name; });

TEST(Png, TheScreensOfTheMachineAreSmall) {
  // A text screen in a few colours packs into a few kilobytes, as the
  // README's pictures must.
  const Picture picture = Stripes(640, 400, 16);
  EXPECT_LT(EncodePng(picture).size(), 16u * 1024);
}

TEST(Png, RefusesWhatIsNotAPicture) {
  EXPECT_THROW(EncodePng(Picture{0, 0, {}}), PngError);
  EXPECT_THROW(EncodePng(Picture{2, 2, {1, 2, 3}}), PngError);
  const std::vector<uint8_t> garbage = {0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_FALSE(DecodePng(garbage));
  std::vector<uint8_t> cut = EncodePng(Stripes(20, 20, 5));
  cut.resize(cut.size() / 2);
  EXPECT_FALSE(DecodePng(cut));
}

}  // namespace
}  // namespace frontend
