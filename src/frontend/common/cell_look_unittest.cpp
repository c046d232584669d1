#include "frontend/common/cell_look.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

TEST(CellLookTest, AttributeBytes) {
  struct Case {
    uint8_t attribute;
    bool monochrome;
    CellLook look;
  };
  const Case cases[] = {
      // colour: foreground nibble, background bits 4..6, bit 7 blinks
      {0x07, false, {7, 0, false, false}},
      {0x1F, false, {15, 1, false, false}},
      {0x4E, false, {14, 4, false, false}},
      {0xF4, false, {4, 7, true, false}},
      {0x8A, false, {10, 0, true, false}},
      {0x00, false, {0, 0, false, false}},
      // monochrome
      {0x07, true, {7, 0, false, false}},
      {0x0F, true, {15, 0, false, false}},
      {0x01, true, {7, 0, false, true}},
      {0x09, true, {15, 0, false, true}},
      {0x70, true, {0, 7, false, false}},
      {0xF0, true, {0, 7, true, false}},
      {0x87, true, {7, 0, true, false}},
      {0x00, true, {0, 0, false, false}},
      {0x08, true, {0, 0, false, false}},
      {0x1E, true, {15, 0, false, false}},  // a colour background means nothing here
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LookOfAttribute(c.attribute, c.monochrome), c.look)
        << "attribute " << std::hex << static_cast<int>(c.attribute) << " mono " << c.monochrome;
  }
}

TEST(CellLookTest, WithBlinkOffBitSevenBrightensTheColourBackground) {
  struct Case {
    uint8_t attribute;
    bool monochrome;
    CellLook look;
  };
  const Case cases[] = {
      {0x8F, false, {15, 8, false, false}},   // bright white on dark grey
      {0xF4, false, {4, 15, false, false}},   // red on bright white
      {0x1E, false, {14, 1, false, false}},   // bit 7 clear: as with blink on
      {0x87, true, {7, 0, false, false}},     // the monochrome card: steady
      {0xF0, true, {0, 7, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LookOfAttribute(c.attribute, c.monochrome, false), c.look)
        << "attribute " << std::hex << static_cast<int>(c.attribute) << " mono " << c.monochrome;
  }
}

}  // namespace
}  // namespace frontend
