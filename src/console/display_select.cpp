#include "console/display_select.h"

#include "console/pc.h"
#include "console/pc_codes.h"

namespace fdu {

namespace {

constexpr uint16_t kColourStatusPort = 0x3DA;
constexpr uint8_t kVerticalRetrace = 0x08;
constexpr uint8_t kDisplayDisabled = 0x01;
constexpr int kMeasuredTicks = 8;                  // about 440 ms
constexpr int kFewestFrameEnds = 25;
constexpr int kMostFrameEnds = 28;
constexpr uint8_t kMonochromeMode = 2;
constexpr uint8_t kColourTextMode = 3;

// A display that never ticks or never retraces would hang these loops on a
// real machine. They give up after far more polls than any working display
// needs (a poll costs about 1 µs; a tick is 55 ms, a frame 20 ms) and the
// display then counts as one the colour palette does not suit.
constexpr long kPollBudget = 4'000'000;

uint16_t TickLow() { return static_cast<uint16_t>(Pc().bios().ReadTicks().ticks & 0xFFFF); }

uint8_t Status() { return Pc().io().In(kColourStatusPort); }

bool InColourLineRange(int lines) {
  return (lines >= 160 && lines <= 204) || (lines >= 310 && lines <= 359);
}

}  // namespace

int CountFrameEnds() {
  long polls = 0;
  uint16_t tick = TickLow();
  while (TickLow() == tick) {
    if (++polls > kPollBudget) return -1;
  }
  tick = TickLow();
  int changes = 0;
  int frame_ends = 0;
  bool in_retrace = (Status() & kVerticalRetrace) != 0;
  while (changes < kMeasuredTicks) {
    const bool retrace = (Status() & kVerticalRetrace) != 0;
    if (in_retrace && !retrace) ++frame_ends;
    in_retrace = retrace;
    const uint16_t now = TickLow();
    if (now != tick) {
      tick = now;
      ++changes;
    }
    if (++polls > kPollBudget) return -1;
  }
  return frame_ends;
}

int CountDisplayedLines() {
  long polls = 0;
  auto budget_left = [&polls] { return ++polls <= kPollBudget; };
  while ((Status() & kVerticalRetrace) == 0) {
    if (!budget_left()) return -1;
  }
  while ((Status() & kVerticalRetrace) != 0) {
    if (!budget_left()) return -1;
  }
  int lines = 0;
  uint8_t status = 0;
  do {
    // Display enable drops at the end of every displayed line.
    do {
      if (!budget_left()) return -1;
      status = Status();
    } while ((status & kDisplayDisabled) == 0);
    ++lines;
    while ((status & kDisplayDisabled) != 0 && (status & kVerticalRetrace) == 0) {
      if (!budget_left()) return -1;
      status = Status();
    }
  } while ((status & kVerticalRetrace) == 0);
  return lines;
}

DisplayChoice SelectDisplay(bool terminal_mode) {
  const uint16_t equipment = Pc().bios().EquipmentWord();
  if (terminal_mode || (equipment & kEquipmentVideoMask) == kEquipmentMonochrome) {
    return {&MonochromePalette, kMonochromeCursorShape, kMonochromeMode};
  }
  DisplayChoice choice{&MonochromePalette, kColourCursorShape, kColourTextMode};
  const int frame_ends = CountFrameEnds();
  if (frame_ends < kFewestFrameEnds || frame_ends > kMostFrameEnds) return choice;
  if (InColourLineRange(CountDisplayedLines())) choice.palette = &ColourPalette;
  return choice;
}

}  // namespace fdu
