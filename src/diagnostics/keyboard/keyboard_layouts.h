// The keyboard test's layouts: the picture of each keyboard (the screen
// place and caption of every key, by internal key code), the translation of
// E0h-prefixed scan codes into internal codes, the lock indicators, the
// marker of the key that cannot be tested, and the texts that differ
// between layouts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace fdu {

enum KeyLayoutId : uint8_t {
  kLayout84 = 0,
  kLayout101 = 1,
  kLayout102 = 2,
};

// One key of a picture. The painted width is the caption's length.
struct KeyPicture {
  uint8_t code;  // internal key code
  uint8_t row;
  uint8_t column;
  std::string_view caption;
};

// An item drawn by DrawScreenItem: position, attribute, painted width, text.
struct ScreenItem {
  uint8_t column;
  uint8_t row;
  uint8_t attribute;
  uint8_t width;
  std::string_view text;
};

struct LayoutTexts {
  std::string_view footer_row25;
  std::string_view footer_row24;
  // Shown only on the enhanced layouts.
  bool select_key = false;
  // The question's text and the column the cursor waits at.
  std::string_view question;
  uint8_t question_cursor_column;
};

struct KeyLayoutData {
  KeyLayoutId id;
  uint8_t limit;  // valid internal codes are 1 .. limit - 1
  std::span<const KeyPicture> keys;  // in screen order, one per code
  // Columns of the Caps, Num and Scroll Lock indicators on row 5.
  uint8_t caps_column, num_column, scroll_column;
  // The key that cannot be tested, shown only while asking about the layout.
  ScreenItem untestable_marker;
  LayoutTexts texts;
};

const KeyLayoutData& KeyLayout(KeyLayoutId id);

// The internal code of an E0h-prefixed scan code (its make code, bit 7
// clear) on `layout`; empty for a code the test drops.
std::optional<uint8_t> PrefixedCode(KeyLayoutId layout, uint8_t scan);

// The internal code of the Pause key (E1h 1Dh 45h).
inline constexpr uint8_t kPauseCode = 0x65;

}  // namespace fdu
