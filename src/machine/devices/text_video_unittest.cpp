#include "machine/devices/text_video.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "machine/testing/device_bench.h"

namespace machine {
namespace {

constexpr Nanos kPoll = kMicro;      // what a port read costs the program
constexpr Nanos kTick = 54'925'493;  // one timer tick (65536 / 1.193182 MHz)

struct Rig {
  DeviceBench bench;
  MemoryBus mem;
  TextVideoAdapter video;
  Rig(DisplayAdapter kind, double hz = 59.92, int displayed = 200, int total = 262,
      TextVideoFaults faults = {})
      : video(bench.scheduler(), mem, kind, hz, displayed, total, faults) {
    if (video.memory_size() > 0) mem.MapRam(video.memory_base(), video.memory_size());
    if (kind != DisplayAdapter::kNone) bench.Map(video.port_base(), 16, video);
  }
  uint16_t crtc() const { return video.monochrome() ? 0x3B4 : 0x3D4; }
  void SetCrtc(uint8_t reg, uint8_t value) {
    bench.Out(crtc(), reg);
    bench.Out(crtc() + 1, value);
  }
  uint8_t GetCrtc(uint8_t reg) {
    bench.Out(crtc(), reg);
    return bench.In(crtc() + 1);
  }
  // A status read as a polling program makes it: it costs a microsecond.
  uint8_t PollStatus() {
    uint8_t v = bench.In(video.port_base() + TextVideoAdapter::kStatus);
    bench.RunFor(kPoll);
    return v;
  }
};

// ---- registers ----

TEST(TextVideoAdapter, PortAndMemoryPlacementFollowTheCard) {
  struct Case {
    DisplayAdapter kind;
    uint16_t ports;
    uint32_t memory;
    uint32_t size;
  };
  for (const Case& c : std::vector<Case>{{DisplayAdapter::kColour, 0x3D0, 0xB8000, 0x4000},
                                         {DisplayAdapter::kEga, 0x3D0, 0xB8000, 0x4000},
                                         {DisplayAdapter::kMonochrome, 0x3B0, 0xB0000, 0x1000},
                                         {DisplayAdapter::kNone, 0x3D0, 0xB8000, 0}}) {
    Rig rig(c.kind);
    EXPECT_EQ(rig.video.port_base(), c.ports);
    EXPECT_EQ(rig.video.memory_base(), c.memory);
    EXPECT_EQ(rig.video.memory_size(), c.size);
  }
}

TEST(TextVideoAdapter, OnlyTheCursorAddressReadsBack) {
  struct Case {
    uint8_t reg;
    uint8_t written;
    uint8_t read;
  };
  const std::vector<Case> cases = {
      {0x0E, 0xFF, 0x3F},  // cursor address high: 14-bit addresses
      {0x0F, 0xA5, 0xA5},  // cursor address low
      {0x0A, 0x06, 0x00},  // cursor start: write-only
      {0x0B, 0x07, 0x00},  // cursor end: write-only
      {0x0C, 0x12, 0x00},  // start address: write-only
      {0x0D, 0x34, 0x00},  // start address low
      {0x01, 0x50, 0x00},  // timing registers: write-only
      {0x10, 0x55, 0x00},  // light pen: no pen, and not writable
      {0x1F, 0x55, 0x00},  // no such register
  };
  for (DisplayAdapter kind : {DisplayAdapter::kColour, DisplayAdapter::kMonochrome}) {
    Rig rig(kind);
    for (const Case& c : cases) {
      rig.SetCrtc(c.reg, c.written);
      EXPECT_EQ(rig.GetCrtc(c.reg), c.read) << "register " << int(c.reg);
    }
  }
}

TEST(TextVideoAdapter, CrtcIsDecodedAtEveryEvenOddPairOfTheFirstEightPorts) {
  Rig rig(DisplayAdapter::kColour);
  for (uint16_t index_port : std::to_array<uint16_t>({0x3D0, 0x3D2, 0x3D4, 0x3D6})) {
    uint8_t value = static_cast<uint8_t>(index_port & 0xFF);
    rig.bench.Out(index_port, 0x0F);
    rig.bench.Out(index_port + 1, value);
    EXPECT_EQ(rig.GetCrtc(0x0F), value) << std::hex << index_port;
    EXPECT_EQ(rig.video.cursor_address() & 0xFF, value);
  }
  // The index register, mode control and colour select are write-only.
  for (uint16_t port : std::to_array<uint16_t>({0x3D4, 0x3D8, 0x3D9})) {
    EXPECT_EQ(rig.bench.In(port), 0xFF);
  }
}

TEST(TextVideoAdapter, BorderComesFromTheColourSelectRegister) {
  Rig colour(DisplayAdapter::kColour);
  colour.bench.Out(0x3D9, 0x1E);  // intensity bit and border 14
  EXPECT_EQ(colour.video.border(), 0x0E);

  Rig mono(DisplayAdapter::kMonochrome);
  mono.bench.Out(0x3B9, 0x0E);  // the monochrome card has no such register
  EXPECT_EQ(mono.video.border(), 0);
}

// A dead output driver takes its colour out of the picture and nothing
// else: the registers and video memory a program reaches are as before.
TEST(TextVideoAdapter, DeadColourLinesLeaveRegistersAndMemoryAlone) {
  struct Case {
    uint8_t dead;
    uint8_t lines;
  } cases[] = {{0, 0x0F},
               {TextVideoFaults::kRed, 0x0B},
               {TextVideoFaults::kGreen, 0x0D},
               {TextVideoFaults::kBlue, 0x0E},
               {TextVideoFaults::kIntensity, 0x07}};
  for (const Case& c : cases) {
    Rig rig(DisplayAdapter::kColour, 59.92, 200, 262, {c.dead});
    EXPECT_EQ(rig.video.colour_lines(), c.lines) << int(c.dead);
    rig.bench.Out(0x3D9, 0x0C);
    EXPECT_EQ(rig.video.border(), 0x0C) << "the register keeps what was written";
    rig.mem.Write(0xB8001, 0x4F);
    EXPECT_EQ(rig.mem.Read(0xB8001), 0x4F);
    EXPECT_EQ(rig.video.Cells()[1], 0x4F) << "the cells are video memory, the lines come after";
    rig.SetCrtc(TextVideoAdapter::kCursorHigh, 0x01);
    EXPECT_EQ(rig.GetCrtc(TextVideoAdapter::kCursorHigh), 0x01);
  }
  // The monochrome card has its own lines, which this fault is not about.
  Rig mono(DisplayAdapter::kMonochrome, 50.0, 350, 370, {TextVideoFaults::kRed});
  EXPECT_EQ(mono.video.colour_lines(), 0x0F);
}

TEST(TextVideoAdapter, NoAdapterShowsBlanksAndAnswersNothing) {
  Rig rig(DisplayAdapter::kNone);
  EXPECT_EQ(rig.video.Read(TextVideoAdapter::kStatus), 0xFF);
  rig.video.Write(TextVideoAdapter::kCrtcIndex, 0x0F);
  rig.video.Write(TextVideoAdapter::kCrtcData, 0x12);
  EXPECT_EQ(rig.video.Read(TextVideoAdapter::kCrtcData), 0xFF);
  const uint8_t* cells = rig.video.Cells();
  ASSERT_NE(cells, nullptr);
  for (int i = 0; i < rig.video.rows() * rig.video.columns(); ++i) {
    EXPECT_EQ(cells[2 * i], ' ');
  }
  EXPECT_FALSE(rig.video.CursorVisible());
}

// ---- screen state ----

TEST(TextVideoAdapter, ModeAndWidthFollowTheModeControlRegister) {
  struct Case {
    uint8_t mode_control;
    uint8_t mode;
    int columns;
  };
  Rig rig(DisplayAdapter::kColour);
  for (const Case& c : std::vector<Case>{
           {0x2C, 0, 40}, {0x28, 1, 40}, {0x2D, 2, 80}, {0x29, 3, 80}, {0x09, 3, 80}}) {
    rig.bench.Out(0x3D8, c.mode_control);
    EXPECT_EQ(rig.video.mode(), c.mode) << std::hex << int(c.mode_control);
    EXPECT_EQ(rig.video.columns(), c.columns);
  }
  Rig mono(DisplayAdapter::kMonochrome);
  mono.bench.Out(0x3B8, 0x29);
  EXPECT_EQ(mono.video.mode(), 7);
  EXPECT_EQ(mono.video.columns(), 80);
}

TEST(TextVideoAdapter, CellsStartAtTheDisplayStartAddress) {
  Rig rig(DisplayAdapter::kColour);
  rig.bench.Out(0x3D8, 0x29);
  EXPECT_EQ(rig.video.Cells(), rig.mem.Raw(0xB8000));
  rig.SetCrtc(0x0C, 0x08);  // page 1 of the 80-column screen: word 800h
  rig.SetCrtc(0x0D, 0x00);
  EXPECT_EQ(rig.video.Cells(), rig.mem.Raw(0xB9000));
  // A start too near the end for a whole screen never reads past the card.
  rig.SetCrtc(0x0C, 0x1F);
  rig.SetCrtc(0x0D, 0xFF);
  EXPECT_LE(rig.video.Cells() + 4000, rig.mem.Raw(0xB8000) + 0x4000);
}

TEST(TextVideoAdapter, CursorVisibility) {
  struct Case {
    const char* what;
    DisplayAdapter kind;
    uint8_t start;
    uint8_t end;
    uint16_t address;
    uint8_t mode_control;
    bool visible;
  };
  // Character cells of 8 lines (colour, R9 = 7) and 14 lines (mono, R9 = 13).
  const std::vector<Case> cases = {
      {"colour underline", DisplayAdapter::kColour, 0x06, 0x07, 0, 0x29, true},
      {"colour block", DisplayAdapter::kColour, 0x00, 0x07, 1999, 0x29, true},
      {"disabled by bit 5", DisplayAdapter::kColour, 0x26, 0x07, 0, 0x29, false},
      {"20h written to register 0Ah", DisplayAdapter::kColour, 0x20, 0x07, 0, 0x29, false},
      {"06h written back", DisplayAdapter::kColour, 0x06, 0x07, 0, 0x29, true},
      {"mono 20h written to 0Ah", DisplayAdapter::kMonochrome, 0x20, 0x0C, 0, 0x29, false},
      {"blinking mode 10", DisplayAdapter::kColour, 0x46, 0x07, 0, 0x29, true},
      {"line 15 below an 8-line cell", DisplayAdapter::kColour, 0x0F, 0x0F, 0, 0x29, false},
      {"past the last cell", DisplayAdapter::kColour, 0x06, 0x07, 2000, 0x29, false},
      {"40-column screen ends at 1000", DisplayAdapter::kColour, 0x06, 0x07, 1000, 0x28, false},
      {"video switched off", DisplayAdapter::kColour, 0x06, 0x07, 0, 0x21, false},
      {"mono underline", DisplayAdapter::kMonochrome, 0x0B, 0x0C, 0, 0x29, true},
      {"mono line 13", DisplayAdapter::kMonochrome, 0x0D, 0x0D, 0, 0x29, true},
      {"line 15 below a 14-line cell", DisplayAdapter::kMonochrome, 0x0F, 0x0F, 0, 0x29, false},
  };
  for (const Case& c : cases) {
    Rig rig(c.kind);
    rig.SetCrtc(0x09, c.kind == DisplayAdapter::kMonochrome ? 13 : 7);
    rig.SetCrtc(0x0A, c.start);
    rig.SetCrtc(0x0B, c.end);
    rig.SetCrtc(0x0E, static_cast<uint8_t>(c.address >> 8));
    rig.SetCrtc(0x0F, static_cast<uint8_t>(c.address & 0xFF));
    rig.bench.Out(rig.video.port_base() + 8, c.mode_control);
    EXPECT_EQ(rig.video.CursorVisible(), c.visible) << c.what;
    EXPECT_EQ(rig.video.CursorStart(), c.start & 0x1F) << c.what;
    EXPECT_EQ(rig.video.CursorEnd(), c.end) << c.what;
  }
}

TEST(TextVideoAdapter, BlinkOrBackgroundIntensityFollowsModeControlBitFive) {
  struct Case {
    DisplayAdapter kind;
    uint8_t mode_control;
    bool blink;
  };
  for (const Case& c : std::vector<Case>{{DisplayAdapter::kColour, 0x29, true},
                                         {DisplayAdapter::kColour, 0x09, false},
                                         {DisplayAdapter::kColour, 0x2C, true},
                                         {DisplayAdapter::kColour, 0x0C, false},
                                         {DisplayAdapter::kMonochrome, 0x29, true},
                                         {DisplayAdapter::kMonochrome, 0x09, false}}) {
    Rig rig(c.kind);
    rig.bench.Out(rig.video.port_base() + 8, c.mode_control);
    EXPECT_EQ(rig.video.blink_enabled(), c.blink) << std::hex << int(c.mode_control);
    // The bit changes how attributes look, never which mode or width it is.
    EXPECT_EQ(rig.video.columns(), (c.mode_control & 1) || c.kind == DisplayAdapter::kMonochrome
                                       ? 80
                                       : 40);
  }
}

TEST(TextVideoAdapter, FortyColumnScreenIsReadInRowsOfForty) {
  Rig rig(DisplayAdapter::kColour);
  rig.bench.Out(0x3D8, 0x2C);  // mode 0
  // Row 1, column 0 of a 40-column screen is the 41st cell of memory.
  rig.mem.Write(0xB8000 + 40 * 2, 'A');
  rig.mem.Write(0xB8000 + 40 * 2 + 1, 0x1E);
  EXPECT_EQ(rig.video.columns(), 40);
  EXPECT_EQ(rig.video.Cells()[40 * 2], 'A');
  EXPECT_EQ(rig.video.Cells()[40 * 2 + 1], 0x1E);
  // Page 1 of the 40-column screens starts at word 400h.
  rig.SetCrtc(0x0C, 0x04);
  rig.SetCrtc(0x0D, 0x00);
  EXPECT_EQ(rig.video.Cells(), rig.mem.Raw(0xB8800));
  // A cursor at 400h + 1 * 40 + 39 is at the end of the page's second row.
  rig.SetCrtc(0x0E, 0x04);
  rig.SetCrtc(0x0F, 40 + 39);
  EXPECT_EQ(rig.video.CursorRow(), 1);
  EXPECT_EQ(rig.video.CursorColumn(), 39);
}

TEST(TextVideoAdapter, CursorRowAndColumnAreRelativeToTheDisplayStart) {
  Rig rig(DisplayAdapter::kColour);
  rig.bench.Out(0x3D8, 0x29);
  rig.SetCrtc(0x0E, 0x09);  // 800h + 3 * 80 + 17 = 901h
  rig.SetCrtc(0x0F, 0x01);
  rig.SetCrtc(0x0C, 0x08);
  rig.SetCrtc(0x0D, 0x00);
  EXPECT_EQ(rig.video.CursorRow(), 3);
  EXPECT_EQ(rig.video.CursorColumn(), 17);
  rig.bench.Out(0x3D8, 0x28);  // the same address on a 40-column screen
  EXPECT_EQ(rig.video.CursorRow(), 6);
  EXPECT_EQ(rig.video.CursorColumn(), 17);
}

// ---- beam timing ----

// Ends of vertical retrace (bit 3 going 1 -> 0) seen over `span`.
int CountFrameEnds(Rig& rig, Nanos span) {
  Nanos end = rig.bench.Now() + span;
  int count = 0;
  bool last = (rig.PollStatus() & 0x08) != 0;
  while (rig.bench.Now() < end) {
    bool now = (rig.PollStatus() & 0x08) != 0;
    if (last && !now) ++count;
    last = now;
  }
  return count;
}

TEST(TextVideoAdapter, FrameEndsOverEightTimerTicks) {
  struct Case {
    double hz;
    int displayed;
    int total;
    int low;
    int high;
  };
  const std::vector<Case> cases = {
      {59.92, 200, 262, 26, 27},  // 26.3 frames in 439.4 ms
      {70.0, 400, 449, 30, 31},   // 30.8 frames
      {50.0, 350, 370, 21, 22},   // 22.0 frames
  };
  for (const Case& c : cases) {
    // Whatever the phase of the beam against the tick, the count is one of
    // the two whole numbers around the number of frames.
    for (Nanos start : {Nanos{0}, 3 * kMilli + 1, 7 * kMilli + 333, 11 * kMilli}) {
      Rig rig(DisplayAdapter::kColour, c.hz, c.displayed, c.total);
      rig.bench.RunTo(start);
      int ends = CountFrameEnds(rig, 8 * kTick);
      EXPECT_GE(ends, c.low) << c.hz << " Hz from " << start;
      EXPECT_LE(ends, c.high) << c.hz << " Hz from " << start;
    }
  }
  // From the top of the first frame at 59.92 Hz, the 27th frame has not
  // ended when the eighth tick comes.
  Rig rig(DisplayAdapter::kColour);
  EXPECT_EQ(CountFrameEnds(rig, 8 * kTick), 26);
}

// The displayed lines of one frame, counted as a program with a 1 µs port
// read does: after a retrace ends, each rise of bit 0 is a line, until the
// next retrace begins. The blank stretch before the first displayed line is
// counted with them.
int CountLines(Rig& rig) {
  while ((rig.PollStatus() & 0x08) == 0) {
  }
  while ((rig.PollStatus() & 0x08) != 0) {
  }
  int lines = 0;
  while (true) {
    uint8_t s;
    while (((s = rig.PollStatus()) & 0x09) == 0) {
    }
    if (s & 0x08) break;
    ++lines;
    while (((s = rig.PollStatus()) & 0x09) == 0x01) {
    }
    if (s & 0x08) break;
  }
  return lines;
}

TEST(TextVideoAdapter, LineCountOfOneFrame) {
  struct Case {
    double hz;
    int displayed;
    int total;
  };
  const std::vector<Case> cases = {
      {59.92, 200, 262},  // colour card: 63.7 µs lines
      {60.0, 400, 449},   // 37.1 µs lines
      {70.0, 400, 449},   // 31.8 µs lines
      {60.0, 350, 364},   // EGA-like 350-line screen
      {60.0, 480, 525},   // 31.7 µs lines
  };
  for (const Case& c : cases) {
    for (Nanos start : {Nanos{0}, 5 * kMilli + 17}) {
      Rig rig(DisplayAdapter::kColour, c.hz, c.displayed, c.total);
      rig.bench.RunTo(start);
      EXPECT_EQ(CountLines(rig), c.displayed + 1) << c.displayed << " lines at " << c.hz;
    }
  }
}

TEST(TextVideoAdapter, VerticalRetraceLiesBelowTheDisplayArea) {
  struct Case {
    double hz;
    int displayed;
    int total;
  };
  for (const Case& c : std::vector<Case>{{59.92, 200, 262}, {60.0, 400, 449}, {50, 350, 370}}) {
    Rig rig(DisplayAdapter::kColour, c.hz, c.displayed, c.total);
    Nanos frame = static_cast<Nanos>(1e9 / c.hz);
    Nanos line = frame / c.total;
    Nanos in_retrace = 0;
    // Sample a whole frame finely: retrace always shows the display as off.
    for (Nanos t = 0; t < frame; t += 250) {
      rig.bench.RunTo(t);
      uint8_t s = rig.video.Peek(TextVideoAdapter::kStatus);
      if (s & 0x08) {
        EXPECT_TRUE(s & 0x01) << "at " << t;
        in_retrace += 250;
      }
    }
    EXPECT_GE(in_retrace, 3 * line) << c.hz;
    EXPECT_LE(in_retrace, 16 * line + line) << c.hz;
  }
}

TEST(TextVideoAdapter, MonochromeStatusShowsHorizontalRetraceAndVideo) {
  Rig rig(DisplayAdapter::kMonochrome, 50.0, 350, 370);
  rig.bench.Out(0x3B8, 0x29);
  Nanos frame = 20 * kMilli;
  int hretrace_rises = 0;
  bool video_in_vblank = false;
  bool last = true;
  for (Nanos t = 0; t < frame; t += 500) {
    rig.bench.RunTo(t);
    uint8_t s = rig.bench.In(0x3BA);
    bool h = s & 0x01;
    if (h && !last) ++hretrace_rises;
    last = h;
    int line = static_cast<int>(t * 370 / frame);
    if (line >= 350 && (s & 0x08)) video_in_vblank = true;
  }
  // Horizontal sync keeps running through the vertical blank.
  EXPECT_GE(hretrace_rises, 369);
  EXPECT_LE(hretrace_rises, 370);
  EXPECT_FALSE(video_in_vblank);

  // With video switched off there is no video signal at all.
  rig.bench.Out(0x3B8, 0x21);
  bool any_video = false;
  for (Nanos t = 0; t < frame; t += 500) {
    rig.bench.RunTo(frame + t);
    any_video = any_video || (rig.bench.In(0x3BA) & 0x08);
  }
  EXPECT_FALSE(any_video);
}

TEST(TextVideoAdapter, UnusableTimingFromAProfileStillGivesAFrame) {
  // Zero and negative numbers must neither divide by zero nor hang a poll.
  Rig rig(DisplayAdapter::kColour, 0.0, 0, -5);
  int ends = CountFrameEnds(rig, 100 * kMilli);
  EXPECT_GT(ends, 0);
}

}  // namespace
}  // namespace machine
