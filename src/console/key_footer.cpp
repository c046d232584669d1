/*
 * Draws the key bar from fixed tables of placed texts, with the labels on one row and a two-row
 * caption box under each. The order matters to callers: DrawKeyFooterFrame blanks all eight boxes,
 * so a screen's own captions have to be printed after it.
 */
#include "console/key_footer.h"

#include <array>
#include <span>

#include "console/console_state.h"
#include "console/print.h"

namespace fdu {

namespace {

constexpr uint8_t kKeyLabelRow = 21;
constexpr uint8_t kCaptionTopRow = 22;
constexpr uint8_t kCaptionBottomRow = 23;

constexpr std::array<PlacedText, 8> kKeyLabels = {{
    {kKeyLabelRow, 2, kPalKeyLabel, "F1"},
    {kKeyLabelRow, 12, kPalKeyLabel, "F2"},
    {kKeyLabelRow, 22, kPalKeyLabel, "F3"},
    {kKeyLabelRow, 32, kPalKeyLabel, "F4"},
    {kKeyLabelRow, 43, kPalKeyLabel, "F5"},
    {kKeyLabelRow, 53, kPalKeyLabel, "F6"},
    {kKeyLabelRow, 63, kPalKeyLabel, "F7"},
    {kKeyLabelRow, 73, kPalKeyLabel, "F8"},
}};

// Where the empty boxes go; F5's box starts one column left of its label.
constexpr std::array<uint8_t, 8> kEmptyBoxColumns = {2, 12, 22, 32, 42, 53, 63, 73};

}  // namespace

void DrawKeyLabels() { PrintPlacedTexts(kKeyLabels); }

void DrawKeyLabelsFrom(uint8_t first_key) {
  // A first_key of 2 prints F3 to F8. From 8 on nothing is printed, and the test also keeps
  // subspan from getting an offset beyond the array.
  if (first_key < kKeyLabels.size()) PrintPlacedTexts(std::span(kKeyLabels).subspan(first_key));
}

void DrawKeyCaption(uint8_t column, std::string_view top, std::string_view bottom) {
  PrintPlaced({kCaptionTopRow, column, kPalKeyCaption, top});
  PrintPlaced({kCaptionBottomRow, column, kPalKeyCaption, bottom});
}

void DrawKeyFooterFrame() {
  HideCursor();
  DrawFrame(kKeyFooterFrameHeight);
  DrawKeyLabels();
  for (uint8_t column : kEmptyBoxColumns) DrawKeyCaption(column, kEmptyCaption, kEmptyCaption);
}

}  // namespace fdu
