/*
 * Loads a layout into the per-key records and paints keys, markers and title on the screen.
 * SetUpLayout has to run before DrawAllKeys and DrawLedMarkers, which rely on the limit and layout
 * it stores. Keys, markers and blanked areas all go through DrawScreenItem.
 */
#include "diagnostics/keyboard/keyboard_screen.h"

#include <string>

#include "console/console_state.h"
#include "console/pc.h"
#include "console/print.h"
#include "console/text.h"
#include "diagnostics/keyboard/keyboard_hardware.h"

namespace fdu {

namespace {
constexpr uint8_t kMarkerRow = 5;
constexpr uint8_t kMarkerAttribute = 0x0F;
}  // namespace

void PrintKeyboardTitle() {
  static const std::string kTitle =
      Repeat(kBoxHorizontal, 10) + " Keyboard Test " + Repeat(kBoxHorizontal, 10);
  PrintPlaced({1, 23, kPalFrame, kTitle});
}

void DrawScreenItem(const ScreenItem& item) {
  platform::Video& video = Pc().video();
  // Items count rows and columns from 1, the video calls from 0.
  video.SetCursorPosition(static_cast<uint8_t>(item.row - 1), static_cast<uint8_t>(item.column - 1));
  // The blanks lay the attribute over the full width first; the text typed over them keeps it and
  // leaves the cursor behind its last character.
  video.WriteCharAttr(' ', item.attribute, item.width);
  for (char c : item.text) video.Teletype(static_cast<uint8_t>(c));
}

void BlankItem(uint8_t column, uint8_t row, uint8_t attribute, uint8_t width) {
  DrawScreenItem({column, row, attribute, width, ""});
}

void DrawKey(KeyRecord& record) {
  record.attribute = KeyStateAttributes[record.state & 7];
  DrawScreenItem({record.column, record.row, record.attribute, record.width, record.caption});
}

void SetUpLayout(KeyLayoutId layout) {
  KeyboardTestState& s = KeyboardTestData();
  const KeyLayoutData& data = KeyLayout(layout);
  s.KeyLayout = layout;
  s.Limit = data.limit;
  // Clearing first keeps keys of the layout shown before from surviving in the records.
  s.Records = {};
  for (const KeyPicture& key : data.keys) {
    if (key.code == 0 || key.code >= data.limit) continue;
    // Codes start at 1 and records at 0, so Esc, code 1, is Records[0].
    KeyRecord& r = s.Records[key.code - 1];
    r.column = key.column;
    r.row = key.row;
    r.width = static_cast<uint8_t>(key.caption.size());
    r.caption = key.caption;
  }
}

void DrawAllKeys() {
  KeyboardTestState& s = KeyboardTestData();
  for (uint8_t code = 1; code < s.Limit; ++code) {
    KeyRecord& r = s.Records[code - 1];
    r.state = 0;
    DrawKey(r);
  }
}

void DrawLedMarkers() {
  KeyboardTestState& s = KeyboardTestData();
  const KeyLayoutData& data = KeyLayout(s.KeyLayout);
  auto marker = [](uint8_t column, uint8_t character) {
    const char text[1] = {static_cast<char>(character)};
    DrawScreenItem({column, kMarkerRow, kMarkerAttribute, 1, std::string_view(text, 1)});
  };
  marker(data.caps_column, s.CapsMarker);
  marker(data.num_column, s.NumMarker);
  marker(data.scroll_column, s.ScrollMarker);
  // The keyboard is sent a command only when the lock flags and the recorded LED bits differ:
  // flags of 40h want 04h.
  if (WantedLedByte() != (s.KeyboardLedState & kLedBits)) SetKeyboardLeds();
}

}  // namespace fdu
