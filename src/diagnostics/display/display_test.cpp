#include "diagnostics/display/display_test.h"

#include <array>
#include <string>
#include <string_view>

#include "console/console_state.h"
#include "console/keys.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/program_records.h"
#include "diagnostics/display/display_patterns.h"
#include "systest/error_display.h"
#include "systest/result_screen.h"
#include "systest/test_contract.h"

namespace fdu {

namespace {

// CRT controller index ports; the data port follows each.
constexpr uint16_t kMonochromeCrtc = 0x3B4;
constexpr uint16_t kColourCrtc = 0x3D4;
constexpr uint16_t kColourSelect = 0x3D9;  // border colour
constexpr uint8_t kCrtcCursorStart = 0x0A;
constexpr uint8_t kCrtcCursorEnd = 0x0B;
constexpr uint8_t kCursorDisabled = 0x20;  // cursor start bit 5: the cursor is off
// The colour card's own cursor lines, put back at the finish.
constexpr uint8_t kColourCursorStart = 0x06;
constexpr uint8_t kColourCursorEnd = 0x07;
// The monochrome cursor, through the BIOS.
constexpr uint16_t kMonochromeCursorType = 0x0B0C;

constexpr uint8_t kBorderBlack = 0x00;
constexpr uint8_t kBorderBrightWhite = 0x0F;

// Equipment word bits 5..4: the video mode at start-up; 11 is 80 x 25 monochrome.

constexpr uint8_t kMode40x25 = 0x00;
constexpr uint8_t kMode80x25Mono = 0x02;  // colour burst off
constexpr uint8_t kMode80x25Colour = 0x03;


// Same layout as a pattern cell: attribute in the high byte, character in the low one.
constexpr uint16_t kBlankCellWord = 0x0720;  // a blank in attribute 07h

constexpr uint8_t kPromptRow = 15;
// The prompt is 23 characters from column 5, so it ends at column 27 and the cursor stands right
// behind it.
constexpr uint8_t kPromptCursorColumn = 28;

constexpr PlacedText kTitle = {1, 34, kPalFrame, " Display Test "};

// Text alone: what a key does is set in kPatternKeys, so a changed entry has to be changed in both
// tables. The array size must follow the number of rows.
constexpr std::array<PlacedText, 36> kMenuTexts = {{
    {4, 5, kPalBody, "Enter"},
    {4, 13, kPalEmphasis, "F1"},
    {4, 18, kPalBody, "Pincushion Pattern"},
    {4, 45, kPalEmphasis, "Shift F1"},
    {4, 56, kPalBody, "Attributes display"},
    {5, 13, kPalEmphasis, "F2"},
    {5, 18, kPalBody, "Focus, Intensity,"},
    {5, 45, kPalEmphasis, "Shift F2"},
    {5, 56, kPalBody, "Reference"},
    {6, 18, kPalBody, "and Chromaticity"},
    {6, 45, kPalEmphasis, "Shift F3"},
    {6, 56, kPalBody, "Font display"},
    {7, 13, kPalEmphasis, "F3"},
    {7, 18, kPalBody, "Convergence"},
    {7, 45, kPalEmphasis, "Shift F4"},
    {7, 56, kPalBody, "Full screen red"},
    {8, 13, kPalEmphasis, "F4"},
    {8, 18, kPalBody, "Magenta convergence"},
    {8, 45, kPalEmphasis, "Shift F5"},
    {8, 56, kPalBody, "Full screen green"},
    {9, 13, kPalEmphasis, "F5"},
    {9, 18, kPalBody, "Normal intensity"},
    {9, 45, kPalEmphasis, "Shift F6"},
    {9, 56, kPalBody, "Full screen blue"},
    {10, 13, kPalEmphasis, "F6"},
    {10, 18, kPalBody, "Dim1 intensity"},
    {10, 45, kPalEmphasis, "Shift F7"},
    {10, 56, kPalBody, "80 X 25 display"},
    {11, 13, kPalEmphasis, "F7"},
    {11, 18, kPalBody, "Dim2 intensity"},
    {11, 45, kPalEmphasis, "Shift F8"},
    {11, 56, kPalBody, "40 X 25 display"},
    {12, 13, kPalEmphasis, "F8"},
    {12, 18, kPalBody, "High voltage regulation"},
    {13, 13, kPalEmphasis, "F9"},
    {13, 18, kPalBody, "16 color display"},
}};
constexpr PlacedText kPrompt = {kPromptRow, 5, kPalBody, "Enter your selection > "};

void WriteCrtc(uint16_t index_port, uint8_t reg, uint8_t value) {
  platform::Io& io = Pc().io();
  // The index port selects the register that the next write to the data port goes to, so the order
  // matters.
  io.Out(index_port, reg);
  io.Out(static_cast<uint16_t>(index_port + 1), value);
}

// Step 1 of every pass: the adapter, its memory and a cursor switched off at
// the controller, so no cursor shows through a pattern.
void SetUpVideo(DisplayTestState& s) {
  const uint16_t equipment = Pc().bios().EquipmentWord();
  if ((equipment & kEquipmentVideoMask) == kEquipmentMonochrome) {
    s.VideoSegment = kMonochromeSegment;
    WriteCrtc(kMonochromeCrtc, kCrtcCursorStart, kCursorDisabled);
  } else {
    s.VideoSegment = kColourSegment;
    // Done on each pass because a character page may have left the adapter in another mode, such
    // as 40 x 25.
    Pc().video().SetMode(kMode80x25Colour);
    // Has to follow the mode set, in which the BIOS programs the controller's registers again, the
    // cursor's among them.
    WriteCrtc(kColourCrtc, kCrtcCursorStart, kCursorDisabled);
    s.ColourFlag = true;
  }
}

void DrawMenu() {
  ShowTestFooter();
  PrintPlaced(kTitle);
  PrintPlacedTexts(kMenuTexts);
  PrintPlaced(kPrompt);
}

// Straight into display memory, a word a cell, as the adapter reads it.
void ShowImage(const PatternImage& image) {
  platform::Memory& memory = Pc().memory();
  const uint16_t segment = DisplayTestData().VideoSegment;
  for (size_t i = 0; i < image.cells().size(); ++i) {
    // Offsets are in bytes, two for each cell: the last cell, number 1999, goes to offset 3998.
    memory.WriteWord({segment, static_cast<uint16_t>(2 * i)}, image.cells()[i]);
  }
}

void ShowAndWait(const PatternImage& image) {
  ShowImage(image);
  WaitForEscape();
}

void HighVoltage() {
  // The whole screen at full beam current, a bright border round it: a poor
  // high voltage supply shows as the picture growing and shrinking.
  for (;;) {
    // Inside the loop, so a key other than Escape sets the border and draws the picture again
    // before the next wait.
    Pc().io().Out(kColourSelect, kBorderBrightWhite);
    ShowImage(HighVoltagePattern());
    if (WaitKey() == kEscape) return;
  }
}

// The 80 x 25 and 40 x 25 pages: written through DOS, so the BIOS's own
// handling of the mode's width is what is seen.
void CharacterPage(uint8_t mode, int length) {
  Pc().video().SetMode(mode);
  platform::Dos& dos = Pc().dos();
  for (int line = 0; line < kPatternRows; ++line) {
    if (line > 0) {
      dos.DirectConsoleOutput(kCarriageReturn);
      dos.DirectConsoleOutput(kLineFeed);
    }
    for (char c : CharacterPageLine(line, length)) dos.DirectConsoleOutput(static_cast<uint8_t>(c));
  }
  WaitForEscape();
}

// Ties a function key's scan code to what it shows. The entries without captures convert to plain
// function pointers, which lets the table be constexpr.
struct PatternKey {
  uint8_t scan;
  void (*run)();
};

// Scan codes 3Bh..43h are F1 to F9 and 54h..5Bh are Shift F1 to Shift F8. The pages print one
// character less than the screen is wide, 79 or 39: a full line would already move the cursor to
// the next row, and the line break would then leave an empty one. The colour flag is read when the
// key is pressed, not when the table is built.
constexpr std::array<PatternKey, 17> kPatternKeys = {{
    {0x3B, [] { ShowAndWait(PincushionPattern(DisplayTestData().ColourFlag)); }},
    {0x3C, [] { ShowAndWait(FocusPattern(DisplayTestData().ColourFlag)); }},
    {0x3D, [] { ShowAndWait(ConvergencePattern(kAttrBright)); }},
    {0x3E, [] { ShowAndWait(ConvergencePattern(kAttrMagenta)); }},
    {0x3F, [] { ShowAndWait(IntensityPattern(kAttrBright)); }},
    {0x40, [] { ShowAndWait(IntensityPattern(kAttrNormal)); }},
    {0x41, [] { ShowAndWait(IntensityPattern(kAttrDim)); }},
    {0x42, HighVoltage},
    {0x43, [] { ShowAndWait(SixteenColourPattern()); }},
    {0x54, [] { ShowAndWait(AttributesPattern()); }},
    {0x55, [] { ShowAndWait(ReferencePattern()); }},
    {0x56, [] { ShowAndWait(FontPattern()); }},
    {0x57, [] { ShowAndWait(FullScreenPattern(kAttrRed)); }},
    {0x58, [] { ShowAndWait(FullScreenPattern(kAttrGreen)); }},
    {0x59, [] { ShowAndWait(FullScreenPattern(kAttrBlue)); }},
    {0x5A, [] { CharacterPage(kMode80x25Mono, kPatternColumns - 1); }},
    {0x5B, [] { CharacterPage(kMode40x25, kPatternColumns / 2 - 1); }},
}};

void RunPattern(uint8_t scan) {
  ClearScreen();
  // Comes before the pattern runs, so HighVoltage can still set its own bright border.
  Pc().io().Out(kColourSelect, kBorderBlack);
  // A scan code that is not in the table falls through: the screen has been cleared, and
  // DisplayTest draws the menu again.
  for (const PatternKey& key : kPatternKeys) {
    if (key.scan == scan) {
      key.run();
      return;
    }
  }
}

// Step 4: a blank screen and the cursor the program uses elsewhere.
void Finish(const DisplayTestState& s) {
  platform::Memory& memory = Pc().memory();
  for (int i = 0; i < kPatternCells; ++i) {
    memory.WriteWord({s.VideoSegment, static_cast<uint16_t>(2 * i)}, kBlankCellWord);
  }
  if (s.ColourFlag) {
    // Start value 06h has bit 5 clear, so this write also switches the cursor back on after
    // SetUpVideo turned it off.
    WriteCrtc(kColourCrtc, kCrtcCursorStart, kColourCursorStart);
    WriteCrtc(kColourCrtc, kCrtcCursorEnd, kColourCursorEnd);
  } else {
    // The high byte is the cursor's first scan line, 11, and the low byte its last, 12.
    Pc().video().SetCursorShape(kMonochromeCursorType);
  }
}

}  // namespace

DisplayTestState& DisplayTestData() { return CurrentRecords().Record<DisplayTestState>(); }

void ResetDisplayErrorCount() { ErrorCounters().DisplayTestErrors = 0; }

// Each pass of the outer loop is one menu and one pattern; the inner loop waits for a key that
// means something. Enter and Escape are the way out, and both go through Finish so that the screen
// and cursor are put back.
void DisplayTest() {
  DisplayTestState& s = DisplayTestData();
  for (;;) {
    SetUpVideo(s);
    DrawMenu();
    platform::KeyStroke key;
    do {
      // Repeated for each key, since the cursor is hidden again after each read.
      SetCursor(kPromptRow, kPromptCursorColumn);
      RestoreCursorShape();
      key = Pc().keyboard().ReadKey();
      HideCursor();
      // Escape differs from Enter in this request alone; the caller finds it set after the return.
      if (key.character == kEscape) AbortRequested() = kAbort;
      if (key.character == kEscape || key.character == kEnter) {
        Finish(s);
        return;
      }
    } while (key.character != 0);
    // Reached with character code 0, which the BIOS gives for function keys, so the scan code
    // tells them apart. Ordinary characters stay in the inner loop and leave the menu as it is.
    RunPattern(key.scan);
  }
}

void ListDisplayErrors() {
  ListErrorCount(ErrorCounters().DisplayTestErrors, "            Display Test\r\n");
}

// The technician judges the pictures; the test itself never does.
bool DisplayJudged() { return false; }

void RegisterDisplayTest() {
  RegisterComponentTest(kDisplayTestEntry, {ResetDisplayErrorCount, DisplayTest, ListDisplayErrors,
                                            false, DisplayJudged});
}

}  // namespace fdu
