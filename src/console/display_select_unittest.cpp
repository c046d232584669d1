/*
 * Tests the display measurement against a simulated monitor whose clock moves only when it is
 * polled, so results do not depend on the host's speed. Attach routes the status port and the tick
 * count to one Crt, which keeps retrace, blanking and ticks on the same time line. The cases then
 * check the raw counts, the limits of the palette choice, the paths that skip measuring and the
 * ones that give up.
 */
#include "console/display_select.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "test_support/console_fixture.h"

namespace fdu {
namespace {

using test_support::ConsoleTest;

// A colour monitor seen through the status port: every poll of the port or
// of the tick count moves a virtual clock on by one microsecond.
struct Crt {
  double refresh_hz = 59.92;
  int displayed_lines = 200;
  int total_lines = 262;
  bool retrace = true;  // false: a display that never retraces
  bool ticking = true;  // false: a timer that never ticks
  double now_us = 0;

  uint8_t Status() {
    now_us += 1;
    const double frame_us = 1e6 / refresh_hz;
    const double line_us = frame_us / total_lines;
    const double in_frame = std::fmod(now_us, frame_us);
    const int line = static_cast<int>(in_frame / line_us);
    const double in_line = std::fmod(in_frame, line_us);
    uint8_t status = 0;
    // The last fifth of a displayed line is blank too. At 59.92 Hz with 262 lines a line lasts
    // about 63.7 µs, so some 12 polls fall in each gap and none is missed.
    if (line >= displayed_lines || in_line >= 0.8 * line_us) status |= 0x01;
    // Vertical sync in the middle of the blank lines, as a CRTC puts it.
    const int sync_start = displayed_lines + (total_lines - displayed_lines) / 3;
    if (retrace && line >= sync_start && line < sync_start + 3) status |= 0x08;
    return status;
  }
  // Reading the ticks must move the clock as well, because CountFrameEnds first waits for a tick
  // without touching the status port.
  uint32_t Ticks() {
    now_us += 1;
    return ticking ? static_cast<uint32_t>(now_us / 54925.4) : 0;
  }
};

class DisplaySelectTest : public ConsoleTest {
 protected:
  // Both handlers hold a reference to `crt`, so it must outlive the measurements made through
  // them.
  void Attach(Crt& crt) {
    pc_.io_.in_ = [&crt](uint16_t port) -> uint8_t {
      EXPECT_EQ(port, 0x3DA);
      return crt.Status();
    };
    pc_.bios_.ticks_ = [&crt] { return crt.Ticks(); };
  }
};

TEST_F(DisplaySelectTest, MeasuresFrameEndsAndDisplayedLines) {
  struct Case {
    double hz;
    int displayed;
    int total;
    int frame_ends_low, frame_ends_high;
  };
  // Eight ticks last about 439.4 ms: 26.3 frames at 59.92 Hz, 30.8 at 70 Hz and 22.0 at 50 Hz. The
  // starting phase decides which neighbouring whole number is counted.
  const Case cases[] = {
      {59.92, 200, 262, 26, 27},
      {70.0, 400, 449, 30, 31},
      {50.0, 200, 312, 21, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    Crt crt{c.hz, c.displayed, c.total};
    Attach(crt);
    const int frame_ends = CountFrameEnds();
    EXPECT_GE(frame_ends, c.frame_ends_low);
    EXPECT_LE(frame_ends, c.frame_ends_high);
    // The blank lines after the retrace count once, then each displayed line.
    EXPECT_EQ(CountDisplayedLines(), c.displayed + 1);
  }
}

TEST_F(DisplaySelectTest, ColourPaletteOnlyForSixtyHertzAndTwoOrThreeHundredLines) {
  struct Case {
    double hz;
    int displayed;
    int total;
    bool colour;
  };
  // The measured count is one above `displayed`: 159 gives 160 and 203 gives 204, the ends of the
  // first accepted range, while 309 and 358 give 310 and 359, the ends of the second. The 70 Hz
  // and 50 Hz rows already fail on the frame count.
  const Case cases[] = {
      {59.92, 200, 262, true},  {59.92, 350, 370, true}, {59.92, 400, 449, false},
      {70.0, 400, 449, false},  {50.0, 200, 312, false}, {59.92, 158, 262, false},
      {59.92, 159, 262, true},  {59.92, 203, 262, true}, {59.92, 204, 262, false},
      {59.92, 308, 370, false}, {59.92, 309, 370, true}, {59.92, 358, 370, true},
      {59.92, 359, 370, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hz << " Hz, " << c.displayed << " lines");
    Crt crt{c.hz, c.displayed, c.total};
    Attach(crt);
    const DisplayChoice choice = SelectDisplay(false);
    EXPECT_EQ(choice.palette, c.colour ? &ColourPalette : &MonochromePalette);
    EXPECT_EQ(choice.cursor_shape, 0x0708);
    EXPECT_EQ(choice.video_mode, 3);
  }
}

TEST_F(DisplaySelectTest, MonochromeAdapterAndTerminalAreNotMeasured) {
  struct Case {
    uint16_t equipment;
    bool terminal;
  };
  // The two middle rows lack the monochrome equipment setting, so only the terminal flag spares
  // them the measurement.
  const Case cases[] = {{0x0030, false}, {0x0020, true}, {0x0010, true}, {0x0030, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equipment);
    pc_.bios_.equipment_ = c.equipment;
    pc_.io_.reads_ = 0;
    const DisplayChoice choice = SelectDisplay(c.terminal);
    EXPECT_EQ(choice.palette, &MonochromePalette);
    EXPECT_EQ(choice.cursor_shape, 0x0C0D);
    EXPECT_EQ(choice.video_mode, 2);
    EXPECT_EQ(pc_.io_.reads_, 0);
  }
}

TEST_F(DisplaySelectTest, DeadTimerOrDisplayGivesMonochromeInsteadOfHanging) {
  Crt no_tick;
  no_tick.ticking = false;
  Crt no_retrace;
  no_retrace.retrace = false;
  // The stopped timer exhausts the poll budget and gives -1; the missing retrace gives 0 frame
  // ends. Both are below 25, so the lines are never counted, yet the colour text mode stays
  // chosen.
  for (Crt* crt : {&no_tick, &no_retrace}) {
    Attach(*crt);
    const DisplayChoice choice = SelectDisplay(false);
    EXPECT_EQ(choice.palette, &MonochromePalette);
    EXPECT_EQ(choice.video_mode, 3);
  }
}

}  // namespace
}  // namespace fdu
