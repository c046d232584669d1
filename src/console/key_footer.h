// The function key bar at the foot of the screens framed over rows 1..20:
// the key labels on row 21 and a two-row caption box under each of them on
// rows 22 and 23.
#pragma once

#include <cstdint>
#include <string_view>

namespace fdu {

// The frame height of a screen with the key bar: rows 1..20.
inline constexpr uint8_t kKeyFooterFrameHeight = 18;
// A caption box of a key that has nothing to do on the screen.
inline constexpr std::string_view kEmptyCaption = "        ";

// "F1".."F8" on row 21 in the key label colour; PrintText shows each as its
// letter on a terminal.
void DrawKeyLabels();
// The labels from `first_key` (0 for F1) on, for a screen whose own texts
// carry the labels of the keys before it.
void DrawKeyLabelsFrom(uint8_t first_key);
// The caption box at `column`: `top` on row 22, `bottom` on row 23.
void DrawKeyCaption(uint8_t column, std::string_view top, std::string_view bottom);
// A help screen's start: the cursor hidden, the frame over rows 1..20, the
// key labels and every caption box empty. The screen then prints its title,
// its text and the captions of the keys it uses over their boxes.
void DrawKeyFooterFrame();

}  // namespace fdu
