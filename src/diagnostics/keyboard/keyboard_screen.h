// What the keyboard test draws: its title, screen items, key pictures and
// lock indicators.
#pragma once

#include <cstdint>

#include "diagnostics/keyboard/keyboard_layouts.h"
#include "diagnostics/keyboard/keyboard_state.h"

namespace fdu {

// Ten double lines, " Keyboard Test ", ten more, at (1, 23) in palette index 0.
void PrintKeyboardTitle();
// Paints `width` cells with the attribute from (row, column), then writes
// the text over them by teletype.
void DrawScreenItem(const ScreenItem& item);
// A blank item: `width` cells of `attribute`.
void BlankItem(uint8_t column, uint8_t row, uint8_t attribute, uint8_t width);
// The record's attribute from its state, then its picture.
void DrawKey(KeyRecord& record);
// Fills the records of `layout` (state 0) and makes it the test's layout.
void SetUpLayout(KeyLayoutId layout);
// Every key of the layout drawn with attribute 78h.
void DrawAllKeys();
// The three lock indicators; the keyboard's LEDs follow KeyboardFlags.
void DrawLedMarkers();

}  // namespace fdu
