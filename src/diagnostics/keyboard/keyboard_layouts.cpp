/*
 * Holds the constant data of the three keyboard pictures and turns E0h-prefixed scan codes into
 * the codes those pictures use. The interrupt code translates a prefixed byte through PrefixedCode
 * and queues the result, while the screen code gets its picture from KeyLayout and files each key
 * under the same code. On the 84-key layout a code is the plain scan code; the enhanced layouts
 * add codes for keys that share a scan code with another key. Nothing here changes at run time, so
 * both sides read the tables without locking.
 */
#include "diagnostics/keyboard/keyboard_layouts.h"

#include <array>

namespace fdu {

namespace {

// Code page 437 arrows and line pieces in the captions: "\x1B" is a left
// arrow, "\x1A" right, "\x18" up, "\x19" down, "\xC4" a line and "\xD9" its
// corner.

constexpr KeyPicture k84Keys[] = {
    // Row 7
    {0x3B, 7, 1, "F1"}, {0x3C, 7, 5, "F2"}, {0x29, 7, 11, "`"}, {0x02, 7, 14, "1"},
    {0x03, 7, 17, "2"}, {0x04, 7, 20, "3"}, {0x05, 7, 23, "4"}, {0x06, 7, 26, "5"},
    {0x07, 7, 29, "6"}, {0x08, 7, 32, "7"}, {0x09, 7, 35, "8"}, {0x0A, 7, 38, "9"},
    {0x0B, 7, 41, "0"}, {0x0C, 7, 44, "-"}, {0x0D, 7, 47, "="}, {0x2B, 7, 50, "\\"},
    {0x0E, 7, 53, "[BS]"}, {0x01, 7, 61, "[Esc]"}, {0x45, 7, 67, "[NL]"}, {0x46, 7, 72, "[SL]"},
    {0x54, 7, 77, "[SR]"},
    // Row 9
    {0x3D, 9, 1, "F3"}, {0x3E, 9, 5, "F4"}, {0x0F, 9, 11, "[Tab]"}, {0x10, 9, 18, "Q"},
    {0x11, 9, 21, "W"}, {0x12, 9, 24, "E"}, {0x13, 9, 27, "R"}, {0x14, 9, 30, "T"},
    {0x15, 9, 33, "Y"}, {0x16, 9, 36, "U"}, {0x17, 9, 39, "I"}, {0x18, 9, 42, "O"},
    {0x19, 9, 45, "P"}, {0x1A, 9, 48, "["}, {0x1B, 9, 51, "]"}, {0x47, 9, 63, "7"},
    {0x48, 9, 68, "8"}, {0x49, 9, 73, "9"}, {0x37, 9, 78, "*"},
    // Row 11
    {0x3F, 11, 1, "F5"}, {0x40, 11, 5, "F6"}, {0x1D, 11, 11, "[Ctrl]"}, {0x1E, 11, 19, "A"},
    {0x1F, 11, 22, "S"}, {0x20, 11, 25, "D"}, {0x21, 11, 28, "F"}, {0x22, 11, 31, "G"},
    {0x23, 11, 34, "H"}, {0x24, 11, 37, "J"}, {0x25, 11, 40, "K"}, {0x26, 11, 43, "L"},
    {0x27, 11, 46, ";"}, {0x28, 11, 49, "'"}, {0x1C, 11, 52, "[Enter]"}, {0x4B, 11, 63, "4"},
    {0x4C, 11, 68, "5"}, {0x4D, 11, 73, "6"}, {0x4A, 11, 78, "-"},
    // Row 13
    {0x41, 13, 1, "F7"}, {0x42, 13, 5, "F8"}, {0x2A, 13, 11, "[Shift]"}, {0x2C, 13, 20, "Z"},
    {0x2D, 13, 23, "X"}, {0x2E, 13, 26, "C"}, {0x2F, 13, 29, "V"}, {0x30, 13, 32, "B"},
    {0x31, 13, 35, "N"}, {0x32, 13, 38, "M"}, {0x33, 13, 41, ","}, {0x34, 13, 44, "."},
    {0x35, 13, 47, "/"}, {0x36, 13, 50, "[Shift]"}, {0x4F, 13, 63, "1"}, {0x50, 13, 68, "2"},
    {0x51, 13, 73, "3"}, {0x4E, 13, 78, "+"},
    // Row 15
    {0x43, 15, 1, "F9"}, {0x44, 15, 5, "F10"}, {0x38, 15, 11, "[Alt]"}, {0x39, 15, 32, "[space]"},
    {0x3A, 15, 51, "[Caps]"}, {0x52, 15, 61, "[Ins]"}, {0x53, 15, 72, "[Del]"},
};

// Codes 54h to 56h and 59h to 64h are the ones the prefix table gives out, 65h is Pause, and the
// rest are plain scan codes: the main Enter is 1Ch, the keypad's is 55h. Each code from 1 to 65h
// needs an entry, because DrawAllKeys draws every code below the limit and would draw a missing
// one from a cleared record. Spaces in a caption widen the painted key, so the backslash key
// covers columns 46 to 50.
constexpr KeyPicture k101Keys[] = {
    // Row 5
    {0x01, 5, 1, "[Esc]"}, {0x3B, 5, 9, "F1"}, {0x3C, 5, 12, "F2"}, {0x3D, 5, 15, "F3"},
    {0x3E, 5, 18, "F4"}, {0x3F, 5, 23, "F5"}, {0x40, 5, 26, "F6"}, {0x41, 5, 29, "F7"},
    {0x42, 5, 32, "F8"}, {0x43, 5, 37, "F9"}, {0x44, 5, 40, "F10"}, {0x57, 5, 44, "F11"},
    {0x58, 5, 48, "F12"}, {0x54, 5, 54, "PS"}, {0x46, 5, 57, "SL"}, {0x65, 5, 60, "PA"},
    // Row 7
    {0x29, 7, 1, "`"}, {0x02, 7, 4, "1"}, {0x03, 7, 7, "2"}, {0x04, 7, 10, "3"},
    {0x05, 7, 13, "4"}, {0x06, 7, 16, "5"}, {0x07, 7, 19, "6"}, {0x08, 7, 22, "7"},
    {0x09, 7, 25, "8"}, {0x0A, 7, 28, "9"}, {0x0B, 7, 31, "0"}, {0x0C, 7, 34, "-"},
    {0x0D, 7, 37, "="}, {0x0E, 7, 40, "[ <-- BS ]"}, {0x63, 7, 54, "IS"}, {0x5B, 7, 57, "HM"},
    {0x5D, 7, 60, "PU"}, {0x45, 7, 65, "NL"}, {0x59, 7, 69, "/"}, {0x37, 7, 73, "*"},
    {0x4A, 7, 77, "-"},
    // Row 9
    {0x0F, 9, 1, "[Tab]"}, {0x10, 9, 9, "Q"}, {0x11, 9, 12, "W"}, {0x12, 9, 15, "E"},
    {0x13, 9, 18, "R"}, {0x14, 9, 21, "T"}, {0x15, 9, 24, "Y"}, {0x16, 9, 27, "U"},
    {0x17, 9, 30, "I"}, {0x18, 9, 33, "O"}, {0x19, 9, 36, "P"}, {0x1A, 9, 39, "["},
    {0x1B, 9, 42, "]"}, {0x2B, 9, 46, " \\   "}, {0x64, 9, 54, "DL"}, {0x60, 9, 57, "EN"},
    {0x62, 9, 60, "PD"}, {0x47, 9, 65, "7"}, {0x48, 9, 69, "8"}, {0x49, 9, 73, "9"},
    {0x4E, 9, 77, "+"},
    // Row 11
    {0x3A, 11, 1, "[Caps]"}, {0x1E, 11, 11, "A"}, {0x1F, 11, 14, "S"}, {0x20, 11, 17, "D"},
    {0x21, 11, 20, "F"}, {0x22, 11, 23, "G"}, {0x23, 11, 26, "H"}, {0x24, 11, 29, "J"},
    {0x25, 11, 32, "K"}, {0x26, 11, 35, "L"}, {0x27, 11, 38, ";"}, {0x28, 11, 41, "'"},
    {0x1C, 11, 44, "[Enter]"}, {0x4B, 11, 65, "4"}, {0x4C, 11, 69, "5"}, {0x4D, 11, 73, "6"},
    // Row 13
    {0x2A, 13, 1, "[Shift]"}, {0x2C, 13, 12, "Z"}, {0x2D, 13, 15, "X"}, {0x2E, 13, 18, "C"},
    {0x2F, 13, 21, "V"}, {0x30, 13, 24, "B"}, {0x31, 13, 27, "N"}, {0x32, 13, 30, "M"},
    {0x33, 13, 33, ","}, {0x34, 13, 36, "."}, {0x35, 13, 39, "/"}, {0x36, 13, 44, "[Shift]"},
    {0x5C, 13, 57, "UP"}, {0x4F, 13, 65, "1"}, {0x50, 13, 69, "2"}, {0x51, 13, 73, "3"},
    {0x55, 13, 76, "Enter"},
    // Row 15
    {0x1D, 15, 1, "[Ctrl]"}, {0x38, 15, 13, "[Alt]"}, {0x39, 15, 23, "[Space]"},
    {0x5A, 15, 35, "[Alt]"}, {0x56, 15, 45, "[Ctrl]"}, {0x5E, 15, 54, "LF"}, {0x61, 15, 57, "DN"},
    {0x5F, 15, 60, "RT"}, {0x52, 15, 65, "[0]"}, {0x53, 15, 71, "[.]"},
};

// Here 56h is the plain scan code of the key next to left Shift, so right Ctrl takes 66h, and 2Bh
// is the # key on row 11 instead of the backslash on row 9. Enter and two keypad keys sit on rows
// 10 and 14, between the usual odd rows. A hex escape swallows every hex digit that follows it, so
// a caption that goes on with 0-9 or A-F after one must be split into two literals.
constexpr KeyPicture k102Keys[] = {
    // Row 5
    {0x01, 5, 1, "[Esc]"}, {0x3B, 5, 9, "F1"}, {0x3C, 5, 12, "F2"}, {0x3D, 5, 15, "F3"},
    {0x3E, 5, 18, "F4"}, {0x3F, 5, 23, "F5"}, {0x40, 5, 26, "F6"}, {0x41, 5, 29, "F7"},
    {0x42, 5, 32, "F8"}, {0x43, 5, 37, "F9"}, {0x44, 5, 40, "F10"}, {0x57, 5, 44, "F11"},
    {0x58, 5, 48, "F12"}, {0x54, 5, 54, "PS"}, {0x46, 5, 57, "SL"}, {0x65, 5, 60, "PA"},
    // Row 7
    {0x29, 7, 1, "`"}, {0x02, 7, 5, "1"}, {0x03, 7, 8, "2"}, {0x04, 7, 11, "3"},
    {0x05, 7, 14, "4"}, {0x06, 7, 17, "5"}, {0x07, 7, 20, "6"}, {0x08, 7, 23, "7"},
    {0x09, 7, 26, "8"}, {0x0A, 7, 29, "9"}, {0x0B, 7, 32, "0"}, {0x0C, 7, 35, "-"},
    {0x0D, 7, 38, "="}, {0x0E, 7, 42, "[\x1B-     ]"}, {0x63, 7, 54, "IS"}, {0x5B, 7, 57, "HM"},
    {0x5D, 7, 60, "PU"}, {0x45, 7, 65, "NL"}, {0x59, 7, 69, "/"}, {0x37, 7, 73, "*"},
    {0x4A, 7, 77, "-"},
    // Row 9
    {0x0F, 9, 1, "[-\x1A ]"}, {0x10, 9, 8, "Q"}, {0x11, 9, 11, "W"}, {0x12, 9, 14, "E"},
    {0x13, 9, 17, "R"}, {0x14, 9, 20, "T"}, {0x15, 9, 23, "Y"}, {0x16, 9, 26, "U"},
    {0x17, 9, 29, "I"}, {0x18, 9, 32, "O"}, {0x19, 9, 35, "P"}, {0x1A, 9, 38, "["},
    {0x1B, 9, 41, "]"}, {0x64, 9, 54, "DL"}, {0x60, 9, 57, "EN"}, {0x62, 9, 60, "PD"},
    {0x47, 9, 65, "7"}, {0x48, 9, 69, "8"}, {0x49, 9, 73, "9"},
    // Row 10
    {0x1C, 10, 47, "<\xC4\xD9"}, {0x4E, 10, 77, "+"},
    // Row 11
    {0x3A, 11, 1, "[Caps]"}, {0x1E, 11, 10, "A"}, {0x1F, 11, 13, "S"}, {0x20, 11, 16, "D"},
    {0x21, 11, 19, "F"}, {0x22, 11, 22, "G"}, {0x23, 11, 25, "H"}, {0x24, 11, 28, "J"},
    {0x25, 11, 31, "K"}, {0x26, 11, 34, "L"}, {0x27, 11, 37, ";"}, {0x28, 11, 40, "'"},
    {0x2B, 11, 43, "#"}, {0x4B, 11, 65, "4"}, {0x4C, 11, 69, "5"}, {0x4D, 11, 73, "6"},
    // Row 13
    {0x2A, 13, 1, "[\x18  ]"}, {0x56, 13, 9, "\\"}, {0x2C, 13, 12, "Z"}, {0x2D, 13, 15, "X"},
    {0x2E, 13, 18, "C"}, {0x2F, 13, 21, "V"}, {0x30, 13, 24, "B"}, {0x31, 13, 27, "N"},
    {0x32, 13, 30, "M"}, {0x33, 13, 33, ","}, {0x34, 13, 36, "."}, {0x35, 13, 39, "/"},
    {0x36, 13, 42, "[\x18      ]"}, {0x5C, 13, 57, "\x18"}, {0x4F, 13, 65, "1"},
    {0x50, 13, 69, "2"}, {0x51, 13, 73, "3"},
    // Row 14
    {0x55, 14, 76, "Enter"},
    // Row 15
    {0x1D, 15, 1, "[Ctrl]"}, {0x38, 15, 9, "[ Alt  ]"}, {0x39, 15, 21, "[ Space  ]"},
    {0x5A, 15, 35, "[Alt Gr]"}, {0x66, 15, 45, "[Ctrl]"}, {0x5E, 15, 54, "\x1B"},
    {0x61, 15, 57, "\x19"}, {0x5F, 15, 60, "\x1A"}, {0x52, 15, 65, "[0]"}, {0x53, 15, 71, "[.]"},
};

// The keys named here are those captioned [.] and [0] in the enhanced pictures, codes 53h and 52h.
// The AT texts name the same two codes by their captions there, [Del] and [Ins].
constexpr std::string_view kEnhancedFooter25 =
    "       [Left Ctrl]-[Left Alt]-[.]  to return to system test menu";
constexpr std::string_view kEnhancedFooter24 =
    "Press  [Left Ctrl]-[Left Alt]-[0]  to go to next test";
// The trailing blanks bring the AT texts to the length of the enhanced ones, 64 characters for row
// 25 and 53 for row 24, so either version covers the other when drawn in the same place.
constexpr std::string_view kAtFooter25 =
    "       [Ctrl]-[Alt]-[Del]  to return to system test menu        ";
constexpr std::string_view kAtFooter24 = "Press  [Ctrl]-[Alt]-[Ins]  to go to next test        ";
constexpr std::string_view kPlainQuestion = "Is the keyboard OK?  (Y/N) ";
constexpr std::string_view kSelectQuestion =
    "Except for the Select  key, is the keyboard OK?  (Y/N) ";

// A ScreenItem gives the column first and then the row, the reverse of KeyPicture: this is column
// 76 of row 5.
constexpr ScreenItem kSelectMarker = {76, 5, 0x78, 4, "[SE]"};
// These are the cells of key 54h in the 84-key picture, so the marker shows only if it is drawn
// after the keys, as OfferLayout does.
constexpr ScreenItem kSysReqMarker = {77, 7, 0x78, 4, "[SR]"};

// The entries must stay in the order of KeyLayoutId, because KeyLayout uses the id as the index.
// Each limit is one more than the highest code in its picture: 54h is 84, giving 85, and 66h is
// 102, giving 103. A key added with a higher code needs a higher limit, or SetUpLayout skips it
// and the interrupt code drops it.
const std::array<KeyLayoutData, 3> kLayouts = {{
    {kLayout84, 85, k84Keys, 63, 68, 73, kSysReqMarker,
     {kAtFooter25, kAtFooter24, false, kPlainQuestion, 28}},
    {kLayout101, 102, k101Keys, 68, 65, 71, kSelectMarker,
     {kEnhancedFooter25, kEnhancedFooter24, true, kSelectQuestion, 55}},
    {kLayout102, 103, k102Keys, 68, 65, 71, kSelectMarker,
     {kEnhancedFooter25, kEnhancedFooter24, true, kPlainQuestion, 28}},
}};

// E0h followed by the scan code on the left gives the internal code on
// the right; right Ctrl differs between the 101- and 102-key layouts.
struct Prefixed {
  uint8_t scan;
  uint8_t code;
};
// The scan codes are make codes with bit 7 clear; the caller strips the break bit before the
// search and puts it back on the result.
constexpr Prefixed kPrefixedCodeTable[] = {
    {0x37, 0x54}, {0x1C, 0x55}, {0x1D, 0x56}, {0x35, 0x59}, {0x38, 0x5A},
    {0x47, 0x5B}, {0x48, 0x5C}, {0x49, 0x5D}, {0x4B, 0x5E}, {0x4D, 0x5F},
    {0x4F, 0x60}, {0x50, 0x61}, {0x51, 0x62}, {0x52, 0x63}, {0x53, 0x64},
};
constexpr uint8_t kRightCtrlScan = 0x1D;
constexpr uint8_t kRightCtrl102 = 0x66;

}  // namespace

// An id out of range falls back to the first entry, so the reference is valid for any value and
// for the whole run.
const KeyLayoutData& KeyLayout(KeyLayoutId id) { return kLayouts[id <= kLayout102 ? id : 0]; }

// For E0h 9Dh, right Ctrl released, the caller passes 1Dh; the 102-key layout gives 66h, queued as
// E6h, and the 101-key layout gives 56h, queued as D6h. The 84-key layout uses the same table, but
// its limit of 85 makes the caller drop all results above 54h.
std::optional<uint8_t> PrefixedCode(KeyLayoutId layout, uint8_t scan) {
  // This must come before the search, which would find 56h, the code of another key on this
  // layout.
  if (layout == kLayout102 && scan == kRightCtrlScan) return kRightCtrl102;
  for (const Prefixed& p : kPrefixedCodeTable) {
    if (p.scan == scan) return p.code;
  }
  return std::nullopt;
}

}  // namespace fdu
