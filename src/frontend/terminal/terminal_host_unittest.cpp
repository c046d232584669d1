#include "frontend/terminal/terminal_host.h"

#include <gtest/gtest.h>

#include <utility>
#include <string>
#include <vector>

#include "frontend/common/testing/fake_hunt.h"
#include "frontend/common/testing/recording_machine.h"
#include "frontend/common/testing/timed_arrivals.h"
#include "frontend/terminal/curses_include.h"

namespace frontend {
namespace {

using machine::kMilli;
using machine::kNever;
using machine::kSecond;
using machine::Nanos;

TermInput Ch(int c) { return {false, c}; }
TermInput Code(int code) { return {true, code}; }

// A terminal in virtual wall time: input arrives at set moments, and a wait
// moves the clock on to the input or the timeout.
class FakePort : public TerminalPort, public TimedArrivals<TermInput> {
 public:
  int64_t WallNow() override { return wall; }
  // The pacing's sleeps are noted, not slept.
  void Sleep(int64_t ns) override { sleeps.push_back(ns); }
  void WaitReadable(int64_t timeout) override {
    ++waits;
    WaitUntilArrival(timeout);
  }
  std::vector<TermInput> ReadAvailable() override {
    ++reads;
    return TakeArrived();
  }
  bool Draw(const machine::ScreenView&, const HostOverlay& o) override {
    draw_times.push_back(wall);
    overlay = o;
    return draws_show;
  }
  void Resized() override { ++resizes; }
  void Beep() override { ++beeps; }
  bool StopRequested() override { return stop; }
  bool TooSmall() override {
    bool small = small_at_start;
    for (const auto& [at, now_small] : size_changes) {
      if (at <= wall) small = now_small;
    }
    return small;
  }

  std::vector<int64_t> draw_times;
  HostOverlay overlay;
  int waits = 0, reads = 0, resizes = 0, beeps = 0;
  std::vector<int64_t> sleeps;
  bool stop = false;
  bool small_at_start = false;
  bool draws_show = true;  // a Draw changes the picture on the terminal
  std::vector<std::pair<int64_t, bool>> size_changes;  // wall time, too small from then on
};

// Records what the host does to the machine.
class FakeMachine : public RecordingMachine {
 public:
  machine::ScreenView Screen() const override { return {}; }
};

constexpr Nanos kVirtualNow = 7 * kSecond + 123;

TEST(TerminalHostTest, WaitingEndsAtTheKeyOrTheDeadline) {
  struct Case {
    std::string name;
    Nanos deadline;                           // from now; kNever for none
    std::vector<FakePort::Arrival> arrivals;  // wall time from the start of the wait
    Nanos returned;                           // from now
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {"nothing comes", 50 * kMilli, {}, 50 * kMilli, {}},
      {"a key before the deadline",
       50 * kMilli,
       {{20 * kMilli, {Ch('a')}}},
       20 * kMilli,
       {"down 1E", "up 1E"}},
      {"a key after the deadline waits for the next call",
       50 * kMilli,
       {{80 * kMilli, {Ch('a')}}},
       50 * kMilli,
       {}},
      {"no deadline", kNever, {{3 * kSecond, {Code(KEY_F(7))}}}, 3 * kSecond, {"down 41", "up 41"}},
      {"a key already waiting", kNever, {{0, {Ch(0x0D)}}}, 0, {"down 1C", "up 1C"}},
      {"a deadline already reached", 0, {}, 0, {}},
      {"the host menu alone does not end the wait",
       50 * kMilli,
       {{10 * kMilli, {Ch(0x1D)}}, {20 * kMilli, {Code(KEY_DOWN)}}},
       50 * kMilli,
       {}},
      {"a resize does not end the wait",
       50 * kMilli,
       {{10 * kMilli, {Code(KEY_RESIZE)}}},
       50 * kMilli,
       {}},
      {"a key after a resize",
       kNever,
       {{10 * kMilli, {Code(KEY_RESIZE)}}, {30 * kMilli, {Ch('q')}}},
       30 * kMilli,
       {"down 10", "up 10"}},
  };
  for (const Case& c : cases) {
    FakePort port;
    for (FakePort::Arrival a : c.arrivals) {
      a.at += port.wall;
      port.arrivals.push_back(a);
    }
    FakeMachine machine;
    TerminalHost host(port, KeyDecoder(true), false);
    Nanos deadline = c.deadline == kNever ? kNever : kVirtualNow + c.deadline;
    EXPECT_EQ(host.WaitInput(machine, kVirtualNow, deadline), kVirtualNow + c.returned) << c.name;
    EXPECT_EQ(machine.log, c.log) << c.name;
  }
}

TEST(TerminalHostTest, WaitDrawsOnceAndThenOnlyForTheHost) {
  FakePort port;
  FakeMachine machine;
  TerminalHost host(port, KeyDecoder(true), false);
  host.WaitInput(machine, kVirtualNow, kVirtualNow + 2 * kSecond);
  EXPECT_EQ(port.draw_times.size(), 1u);  // before blocking, not while blocked
  EXPECT_LE(port.waits, 1);

  port.arrivals.push_back({port.wall + 10 * kMilli, {Code(KEY_RESIZE)}});
  port.arrivals.push_back({port.wall + 20 * kMilli, {Ch(0x1D)}});
  host.WaitInput(machine, kVirtualNow, kVirtualNow + 100 * kMilli);
  // Once before blocking, once for the new size, once for the menu.
  EXPECT_EQ(port.draw_times.size(), 4u);
  EXPECT_EQ(port.resizes, 1);
  EXPECT_TRUE(port.overlay.menu_open);
}

TEST(TerminalHostTest, ShortWaitsKeepToTheDrawingRate) {
  FakePort port;
  FakeMachine machine;
  TerminalHost host(port, KeyDecoder(true), false);
  // A program waiting on a device that answers every 2 ms.
  for (int i = 0; i < 50; ++i) host.WaitInput(machine, kVirtualNow, kVirtualNow + 2 * kMilli);
  ASSERT_GE(port.draw_times.size(), 5u);
  for (size_t i = 1; i < port.draw_times.size(); ++i) {
    EXPECT_GE(port.draw_times[i] - port.draw_times[i - 1], TerminalHost::kDrawInterval);
  }
  // A long wait always shows the screen first, however recent the last draw.
  size_t draws = port.draw_times.size();
  host.WaitInput(machine, kVirtualNow, kVirtualNow + kSecond);
  EXPECT_EQ(port.draw_times.size(), draws + 1);
  EXPECT_EQ(port.draw_times.back(), port.wall - kSecond);
}

TEST(TerminalHostTest, BusyProgramIsPolledAndDrawnAtWallTimeIntervals) {
  FakePort port;
  FakeMachine machine;
  TerminalHost host(port, KeyDecoder(true), false);
  int64_t start = port.wall;
  port.arrivals.push_back({start + 35 * kMilli, {Ch('a')}});
  std::vector<int64_t> read_times;
  size_t log_size = 0;
  int64_t key_seen = -1;
  // Platform calls every 100 µs of wall time for 200 ms.
  for (int i = 0; i < 2000; ++i) {
    int reads = port.reads;
    host.Poll(machine, kVirtualNow + i);
    if (port.reads != reads) read_times.push_back(port.wall);
    if (machine.log.size() != log_size && key_seen < 0) key_seen = port.wall;
    log_size = machine.log.size();
    port.wall += 100 * machine::kMicro;
  }
  ASSERT_GE(read_times.size(), 2u);
  for (size_t i = 1; i < read_times.size(); ++i) {
    EXPECT_GE(read_times[i] - read_times[i - 1], TerminalHost::kInputInterval);
    EXPECT_LE(read_times[i] - read_times[i - 1], TerminalHost::kInputInterval + kMilli);
  }
  ASSERT_GE(port.draw_times.size(), 2u);
  for (size_t i = 1; i < port.draw_times.size(); ++i) {
    EXPECT_GE(port.draw_times[i] - port.draw_times[i - 1], TerminalHost::kDrawInterval);
    EXPECT_LE(port.draw_times[i] - port.draw_times[i - 1], 2 * TerminalHost::kDrawInterval);
  }
  // The key typed while the program was busy reached it within one interval.
  ASSERT_GE(key_seen, 0);
  EXPECT_LE(key_seen - (start + 35 * kMilli), TerminalHost::kInputInterval);
  EXPECT_EQ(machine.log, (std::vector<std::string>{"down 1E", "up 1E"}));
}

TEST(TerminalHostTest, HostMenu) {
  struct Case {
    std::string name;
    std::vector<std::vector<TermInput>> batches;  // each read on its own
    std::vector<std::string> log;
    bool menu_open_after;
  };
  const std::vector<Case> cases = {
      {"1 powers off", {{Ch(0x1D), Ch('1')}}, {"power off"}, false},
      {"2 resets", {{Ch(0x1D), Ch('2')}}, {"reset"}, false},
      {"3 presses pushbutton 1", {{Ch(0x1D), Ch('3')}}, {"button 1 down", "button 1 up"}, false},
      {"5 presses pushbutton 3", {{Ch(0x1D), Ch('5')}}, {"button 3 down", "button 3 up"}, false},
      {"6 presses the speed switch", {{Ch(0x1D), Ch('6')}}, {"speed switch"}, false},
      // Turbo is the host's own pacing: the machine is told nothing.
      {"7 switches turbo on and off", {{Ch(0x1D), Ch('7')}, {Ch(0x1D), Ch('7')}}, {}, false},
      {"Down and Enter", {{Ch(0x1D), Code(KEY_DOWN), Ch(0x0D)}}, {"reset"}, false},
      {"Up wraps to the last item: turbo", {{Ch(0x1D), Code(KEY_UP), Code(KEY_UP), Ch(0x0D)}},
       {}, false},
      {"Esc closes and keys go to the machine again",
       {{Ch(0x1D)}, {Ch(0x1B)}, {Ch('a')}},
       {"down 1E", "up 1E"},
       false},
      {"the host key closes it too", {{Ch(0x1D), Ch(0x1D), Ch('a')}}, {"down 1E", "up 1E"}, false},
      {"other keys stay in the open menu",
       {{Ch(0x1D), Ch('a'), Code(KEY_F(1)), Ch('9')}},
       {},
       true},
      {"a key before the host key still reaches the machine",
       {{Ch('a'), Ch(0x1D)}},
       {"down 1E", "up 1E"},
       true},
      // As where the terminal reports every key, and in the window.
      {"the host key gives up a PC key's name being typed",
       {{Ch(0x1D), Ch('8'), Ch('a')}, {Ch(0x1D)}, {Ch('2')}},
       {"reset"},
       false},
  };
  for (const Case& c : cases) {
    FakePort port;
    FakeMachine machine;
    TerminalHost host(port, KeyDecoder(true), false);
    for (const auto& batch : c.batches) {
      port.arrivals.push_back({port.wall, batch});
      host.WaitInput(machine, kVirtualNow, kVirtualNow + 10 * kMilli);
    }
    host.WaitInput(machine, kVirtualNow, kVirtualNow + kSecond);  // draws what is now so
    EXPECT_EQ(machine.log, c.log) << c.name;
    EXPECT_EQ(port.overlay.menu_open, c.menu_open_after) << c.name;
  }
}

TEST(TerminalHostTest, InAHuntTheMenuNamesTheFaultOverTheScreenAndThenShowsTheVerdict) {
  // A machine whose clock is somewhere: the answer is taken at its time.
  class ClockedMachine : public FakeMachine {
   public:
    Nanos Now() const override { return kVirtualNow; }
  };
  FakePort port;
  ClockedMachine machine;
  TerminalHost host(port, KeyDecoder(true), false);
  FakeHunt hunt;
  host.SetHunt(&hunt);
  auto type = [&](std::vector<TermInput> keys) {
    port.arrivals.push_back({port.wall, std::move(keys)});
    host.WaitInput(machine, kVirtualNow, kVirtualNow + 10 * kMilli);
  };
  type({Ch(0x1D)});
  EXPECT_TRUE(port.overlay.menu_open);
  EXPECT_EQ(port.overlay.menu_hunt, HuntItem::kNameFault);
  EXPECT_TRUE(port.overlay.dialog.rows.empty());
  // 9: the parts; R goes to "Real time clock", which takes no detail;
  // Enter, Enter: confirmed and answered. None of it reaches the machine.
  type({Ch('9')});
  EXPECT_FALSE(port.overlay.menu_open);
  EXPECT_EQ(port.overlay.dialog.title, L"Name the fault");
  type({Ch('r'), Ch(0x0D)});
  EXPECT_TRUE(hunt.answers.empty()) << "one Enter chooses, the next gives the answer";
  type({Ch(0x0D)});
  ASSERT_EQ(hunt.answers.size(), 1u);
  EXPECT_EQ(hunt.answers[0], (hunt::Answer{"Real time clock", ""}));
  EXPECT_EQ(hunt.times[0], kVirtualNow);
  EXPECT_EQ(port.overlay.dialog.title, L"The verdict");
  EXPECT_TRUE(machine.log.empty()) << machine.log.front();
  // Esc: back to the machine, whose keys are its own again.
  type({Ch(0x1B)});
  type({Ch('a')});
  EXPECT_TRUE(port.overlay.dialog.rows.empty());
  EXPECT_EQ(machine.log, (std::vector<std::string>{"down 1E", "up 1E"}));
  // The menu now shows the verdict again; the host key closes it.
  type({Ch(0x1D)});
  EXPECT_EQ(port.overlay.menu_hunt, HuntItem::kShowVerdict);
  type({Ch('9')});
  EXPECT_EQ(port.overlay.dialog.title, L"The verdict");
  type({Ch(0x1D)});
  EXPECT_TRUE(port.overlay.dialog.rows.empty());
  EXPECT_FALSE(port.overlay.menu_open);
  EXPECT_EQ(hunt.answers.size(), 1u);

  // Without a hunt the menu has no such item, and 9 chooses nothing.
  FakePort plain_port;
  TerminalHost plain(plain_port, KeyDecoder(true), false);
  plain_port.arrivals.push_back({plain_port.wall, {Ch(0x1D), Ch('9')}});
  plain.WaitInput(machine, kVirtualNow, kVirtualNow + 10 * kMilli);
  EXPECT_EQ(plain_port.overlay.menu_hunt, HuntItem::kNone);
  EXPECT_TRUE(plain_port.overlay.menu_open);
  EXPECT_TRUE(plain_port.overlay.dialog.rows.empty());
}

TEST(TerminalHostTest, TurboStartsAsTold) {
  FakePort port;
  FakeMachine machine;
  TerminalHost host(port, KeyDecoder(true), true);
  EXPECT_TRUE(host.turbo());
  port.arrivals.push_back({port.wall, {Ch(0x1D), Ch('7')}});
  host.WaitInput(machine, kVirtualNow, kVirtualNow + 10 * kMilli);
  EXPECT_TRUE(machine.log.empty());
  EXPECT_FALSE(host.turbo());
  // Busy work is paced again: virtual time 10 ms ahead of the wall clock
  // is slept off.
  host.Poll(machine, kVirtualNow);
  host.AfterTimeStep(kVirtualNow + 10 * kMilli);
  EXPECT_EQ(port.sleeps, (std::vector<int64_t>{10 * kMilli}));
  host.WaitInput(machine, kVirtualNow, kVirtualNow + kSecond);
  EXPECT_FALSE(port.overlay.turbo);
}

TEST(TerminalHostTest, SignalSwitchesTheMachineOffOnce) {
  FakePort port;
  FakeMachine machine;
  TerminalHost host(port, KeyDecoder(true), false);
  port.stop = true;
  port.arrivals.push_back({port.wall, {Ch('a')}});
  // An endless wait ends at once, and the key behind the signal is not typed.
  EXPECT_EQ(host.WaitInput(machine, kVirtualNow, kNever), kVirtualNow);
  port.wall += kSecond;
  host.Poll(machine, kVirtualNow);
  EXPECT_EQ(machine.log, (std::vector<std::string>{"power off"}));
}

TEST(TerminalHostTest, TooSmallATerminalStopsTheMachineAndDropsKeys) {
  FakePort port;
  FakeMachine machine;
  TerminalHost host(port, KeyDecoder(true), false);
  int64_t start = port.wall;
  port.small_at_start = true;
  port.arrivals.push_back({start + 10 * kMilli, {Ch('a'), Code(KEY_F(5)), Ch(0x1D)}});
  port.arrivals.push_back({start + kSecond, {Code(KEY_RESIZE)}});
  port.size_changes.push_back({start + kSecond, false});
  port.arrivals.push_back({start + kSecond + 20 * kMilli, {Ch('b')}});
  // Even a wait with a deadline long passed in wall time goes on only from
  // where the machine stood: the second behind the notice is not its time.
  EXPECT_EQ(host.WaitInput(machine, kVirtualNow, kVirtualNow + 50 * kMilli),
            kVirtualNow + 20 * kMilli);
  EXPECT_EQ(machine.log, (std::vector<std::string>{"down 30", "up 30"}));
  EXPECT_FALSE(port.overlay.menu_open);  // the host key behind the notice did nothing
  EXPECT_EQ(port.resizes, 1);
}

TEST(TerminalHostTest, TooSmallATerminalStopsABusyProgramWhereItIs) {
  FakePort port;
  FakeMachine machine;
  TerminalHost host(port, KeyDecoder(true), false);
  int64_t start = port.wall;
  port.small_at_start = true;
  port.arrivals.push_back({start + 10 * kMilli, {Ch('a')}});
  port.arrivals.push_back({start + 3 * kSecond, {Code(KEY_RESIZE)}});
  port.size_changes.push_back({start + 3 * kSecond, false});
  host.Poll(machine, kVirtualNow);
  // Poll came back only once the terminal was large again, and the machine's
  // pacing starts again from there: the three seconds it stood are not run
  // through unpaced, so virtual time 10 ms on is 10 ms ahead.
  EXPECT_EQ(port.wall, start + 3 * kSecond);
  EXPECT_TRUE(machine.log.empty());
  host.AfterTimeStep(kVirtualNow + 10 * kMilli);
  EXPECT_EQ(port.sleeps, (std::vector<int64_t>{10 * kMilli}));
  // The screen was shown again for the new size.
  ASSERT_FALSE(port.draw_times.empty());
  EXPECT_EQ(port.draw_times.back(), start + 3 * kSecond);
}

TEST(TerminalHostTest, AStopEndsAPause) {
  FakePort port;
  FakeMachine machine;
  TerminalHost host(port, KeyDecoder(true), false);
  port.small_at_start = true;
  port.stop = true;
  EXPECT_EQ(host.WaitInput(machine, kVirtualNow, kNever), kVirtualNow);
  EXPECT_EQ(machine.log, (std::vector<std::string>{"power off"}));
  EXPECT_TRUE(host.powered_off());
}

TEST(TerminalHostTest, AMachineMessageIsShownUntilAKeyAndKeptForTheEnd) {
  FakePort port;
  FakeMachine machine;
  TerminalHost host(port, KeyDecoder(true), false);
  machine.messages = {"the CMOS could not be kept (cannot create /ro/cmos.bin.tmp)"};
  host.WaitInput(machine, kVirtualNow, kVirtualNow + 10 * kMilli);
  EXPECT_EQ(port.overlay.notice, L"the CMOS could not be kept (cannot create /ro/cmos.bin.tmp)");
  host.WaitInput(machine, kVirtualNow, kVirtualNow + kSecond);
  EXPECT_FALSE(port.overlay.notice.empty());  // still there: nothing typed yet
  // A key typed at once (already on its way) does not take it away...
  port.arrivals.push_back({port.wall, {Ch('a')}});
  host.WaitInput(machine, kVirtualNow, kVirtualNow + kSecond);
  host.WaitInput(machine, kVirtualNow, kVirtualNow + kSecond);
  EXPECT_FALSE(port.overlay.notice.empty());
  // ...one typed after it has stood a while does.
  port.wall += TerminalHost::kNoticeMinimum;
  port.arrivals.push_back({port.wall, {Ch('a')}});
  host.WaitInput(machine, kVirtualNow, kVirtualNow + kSecond);
  host.WaitInput(machine, kVirtualNow, kVirtualNow + kSecond);
  EXPECT_TRUE(port.overlay.notice.empty());
  EXPECT_EQ(host.messages(), (std::vector<std::string>{
                                 "the CMOS could not be kept (cannot create /ro/cmos.bin.tmp)"}));
  EXPECT_FALSE(host.powered_off());
}

// A machine whose screen the test draws on.
class DrawingMachine : public RecordingMachine {
 public:
  machine::ScreenView Screen() const override {
    machine::ScreenView v;
    v.cells = cells.data();
    v.cursor_row = cursor_row;
    return v;
  }
  std::vector<uint8_t> cells = std::vector<uint8_t>(80 * 25 * 2, 0);
  int cursor_row = 0;
};

TEST(TerminalHostTest, TheAnswerToAKeyIsDrawnAsSoonAsTheScreenChanges) {
  FakePort port;
  DrawingMachine machine;
  TerminalHost host(port, KeyDecoder(true), false);
  port.arrivals.push_back({port.wall + 5 * kMilli, {Code(KEY_F(7))}});
  host.WaitInput(machine, kVirtualNow, kVirtualNow + kSecond);
  ASSERT_EQ(machine.log, (std::vector<std::string>{"down 41", "up 41"}));
  ASSERT_EQ(port.draw_times.size(), 1u);
  // The program takes the key and works on; until its screen changes there
  // is nothing to show.
  auto poll = [&] {
    port.wall += 100 * machine::kMicro;
    host.Poll(machine, kVirtualNow);
  };
  for (int i = 0; i < 20; ++i) poll();
  EXPECT_EQ(port.draw_times.size(), 1u);
  // Its first change goes out at the next call, inside both intervals.
  machine.cells[0] = 'F';
  poll();
  ASSERT_EQ(port.draw_times.size(), 2u);
  EXPECT_EQ(port.draw_times[1], port.wall);
  // What it draws after that keeps to the drawing rate.
  for (int i = 0; i < 500; ++i) {
    machine.cells[2 + 2 * (i % 100)] = static_cast<uint8_t>('a' + i % 26);
    poll();
  }
  ASSERT_GE(port.draw_times.size(), 4u);
  for (size_t i = 2; i < port.draw_times.size(); ++i) {
    EXPECT_GE(port.draw_times[i] - port.draw_times[i - 1], TerminalHost::kDrawInterval);
  }
}

TEST(TerminalHostTest, AChangeTheTerminalDoesNotShowIsNoAnswerYet) {
  FakePort port;
  DrawingMachine machine;
  TerminalHost host(port, KeyDecoder(true), false);
  port.arrivals.push_back({port.wall, {Ch('a')}});
  host.WaitInput(machine, kVirtualNow, kVirtualNow + kSecond);
  // The program moves its hidden cursor: drawn, but the terminal shows
  // nothing new...
  port.draws_show = false;
  machine.cursor_row = 24;
  port.wall += 100 * machine::kMicro;
  host.Poll(machine, kVirtualNow);
  ASSERT_EQ(port.draw_times.size(), 2u);
  // ...and the same screen is not drawn again...
  port.wall += 100 * machine::kMicro;
  host.Poll(machine, kVirtualNow);
  EXPECT_EQ(port.draw_times.size(), 2u);
  // ...so the change that shows, an instant later, still goes out at once.
  port.draws_show = true;
  machine.cells[1000] = 'X';
  port.wall += 100 * machine::kMicro;
  host.Poll(machine, kVirtualNow);
  ASSERT_EQ(port.draw_times.size(), 3u);
  EXPECT_EQ(port.draw_times[2], port.wall);
}

TEST(TerminalHostTest, AShortWaitAfterAKeyShowsItsAnswerFirst) {
  FakePort port;
  DrawingMachine machine;
  TerminalHost host(port, KeyDecoder(true), false);
  port.arrivals.push_back({port.wall + kMilli, {Ch('a')}});
  host.WaitInput(machine, kVirtualNow, kVirtualNow + 2 * kMilli);
  // A program that polls the keyboard and its clock between short waits
  // (the setup screen) has drawn the answer when it next waits.
  machine.cells[0] = 'X';
  const size_t draws = port.draw_times.size();
  const int64_t at = port.wall;
  host.WaitInput(machine, kVirtualNow, kVirtualNow + 2 * kMilli);
  ASSERT_EQ(port.draw_times.size(), draws + 1);
  EXPECT_EQ(port.draw_times.back(), at);
  // Without a key, the next short wait keeps to the drawing rate.
  machine.cells[2] = 'Y';
  host.WaitInput(machine, kVirtualNow, kVirtualNow + 2 * kMilli);
  EXPECT_EQ(port.draw_times.size(), draws + 1);
}

TEST(TerminalHostTest, BellReachesTheTerminal) {
  FakePort port;
  TerminalHost host(port, KeyDecoder(true), false);
  host.Bell();
  host.Bell();
  EXPECT_EQ(port.beeps, 2);
}

}  // namespace
}  // namespace frontend

namespace frontend {
namespace {

std::vector<TermInput> Seq(std::string_view text) {
  std::vector<TermInput> items;
  for (char c : text) items.push_back(Ch(static_cast<unsigned char>(c)));
  return items;
}

TEST(TerminalHostTest, WithTheEnhancementEveryKeyIsItsOwnMakeAndBreak) {
  FakePort port;
  FakeMachine machine;
  TerminalHost host(port, KeyDecoder(true), false, /*enhanced=*/true);
  // Left Shift held alone, then released; Ctrl-] opens the menu while Ctrl
  // is down, and Ctrl's release still reaches the machine; Esc closes it.
  port.arrivals.push_back({port.wall, Seq("\x1B[57441;2u")});
  port.arrivals.push_back({port.wall + 1, Seq("\x1B[57441;1:3u")});
  port.arrivals.push_back({port.wall + 2, Seq("\x1B[57442;5u\x1B[93;5u\x1B[93;5:3u")});
  port.arrivals.push_back({port.wall + 3, Seq("\x1B[57442;1:3u\x1B[27u\x1B[27;1:3u\x1B[97u")});
  for (int i = 0; i < 4; ++i) host.WaitInput(machine, kVirtualNow, kVirtualNow + 10 * kMilli);
  EXPECT_EQ(machine.log,
            (std::vector<std::string>{"down 2A", "up 2A", "down 1D", "up 1D", "up 01", "down 1E"}));
  EXPECT_FALSE(port.overlay.menu_open);
  EXPECT_FALSE(port.overlay.keys_as_presses);
}

TEST(TerminalHostTest, WithTheEnhancementTheHuntsDialogueTakesTheMakesAndTheMachineTheBreaks) {
  FakePort port;
  FakeMachine machine;
  TerminalHost host(port, KeyDecoder(true), false, /*enhanced=*/true);
  FakeHunt hunt;
  host.SetHunt(&hunt);
  // Ctrl-], then 9, R, Enter, Enter, each pressed and released.
  port.arrivals.push_back({port.wall, Seq("\x1B[57442;5u\x1B[93;5u\x1B[93;5:3u\x1B[57442;1:3u")});
  port.arrivals.push_back({port.wall + 1, Seq("\x1B[57u\x1B[57;1:3u\x1B[114u\x1B[114;1:3u")});
  port.arrivals.push_back({port.wall + 2, Seq("\x1B[13u\x1B[13;1:3u\x1B[13u\x1B[13;1:3u")});
  for (int i = 0; i < 3; ++i) host.WaitInput(machine, kVirtualNow, kVirtualNow + 10 * kMilli);
  host.WaitInput(machine, kVirtualNow, kVirtualNow + kSecond);  // draws what is now so
  ASSERT_EQ(hunt.answers.size(), 1u);
  EXPECT_EQ(hunt.answers[0].part, "Real time clock");
  EXPECT_EQ(port.overlay.dialog.title, L"The verdict");
  // Of the keys after the host key only the releases reached the machine,
  // which mean nothing to a key that is up; Ctrl went down before it.
  ASSERT_FALSE(machine.log.empty());
  EXPECT_EQ(machine.log[0], "down 1D");
  for (size_t i = 1; i < machine.log.size(); ++i) {
    EXPECT_TRUE(machine.log[i].starts_with("up ")) << machine.log[i];
  }
}

TEST(TerminalHostTest, WithoutTheEnhancementAnyPcKeyIsSentByName) {
  struct Case {
    const char* typed;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"down LShift", {"down 2A"}},
      {"up RCtrl", {"up E01D"}},
      {"SysReq", {"down 54", "up 54"}},
      {"Ctrl+Alt+KP0", {"down 1D", "down 38", "down 52", "up 52", "up 38", "up 1D"}},
      {"NoSuchKey", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FakePort port;
    FakeMachine machine;
    TerminalHost host(port, KeyDecoder(true), false);
    std::vector<TermInput> keys = {Ch(0x1D), Ch('8')};
    for (char ch : std::string(c.typed)) keys.push_back(Ch(static_cast<unsigned char>(ch)));
    keys.push_back(Ch(0x0D));
    port.arrivals.push_back({port.wall, keys});
    host.WaitInput(machine, kVirtualNow, kVirtualNow + 10 * kMilli);
    EXPECT_EQ(machine.log, c.log);
    EXPECT_TRUE(port.overlay.keys_as_presses);
    EXPECT_EQ(port.overlay.notice.find(L"No PC key") == 0, c.log.empty());
  }
}

TEST(TerminalHostTest, KeysNoticeIsOnTheStatusRowForAWhileThenTheFactsAgain) {
  // A program waiting for a key with nothing typed: the row must change
  // back when the notice's time is up, not at the next key.
  FakePort port;
  FakeMachine machine;
  TerminalHost host(port, KeyDecoder(true), false);
  const int64_t start = port.wall;
  port.arrivals.push_back({start + 30 * kSecond, {Ch('a')}});
  host.WaitInput(machine, kVirtualNow, kNever);
  EXPECT_EQ(machine.log, (std::vector<std::string>{"down 1E", "up 1E"}));
  // The first picture at the start, one when the time was up, and none
  // in between.
  ASSERT_GE(port.draw_times.size(), 2u);
  EXPECT_EQ(port.draw_times[0], start);
  EXPECT_EQ(port.draw_times[1], start + TerminalHost::kKeysNoticeTime);
  EXPECT_FALSE(port.overlay.keys_notice);
  EXPECT_TRUE(port.overlay.keys_as_presses);  // the host menu still says it
}

TEST(TerminalHostTest, KeysNoticeOnlyWhereTheTerminalReportsPressesAlone) {
  for (bool enhanced : {false, true}) {
    SCOPED_TRACE(enhanced ? "enhanced" : "presses");
    FakePort port;
    FakeMachine machine;
    TerminalHost host(port, KeyDecoder(true), false, enhanced);
    const int64_t start = port.wall;
    // Each wait draws as it begins and ends at a key typed then; the
    // notice stays until its time is up, however busy the user is.
    struct Step {
      int64_t at;  // wall time from the first picture
      bool shown;
    };
    for (Step step : {Step{0, true}, Step{TerminalHost::kKeysNoticeTime - kMilli, true},
                      Step{TerminalHost::kKeysNoticeTime, false}}) {
      port.wall = start + step.at;
      port.arrivals.push_back({port.wall, enhanced ? Seq("\x1B[97u") : std::vector{Ch('a')}});
      host.WaitInput(machine, kVirtualNow, kVirtualNow + kSecond);
      EXPECT_EQ(port.overlay.keys_notice, step.shown && !enhanced) << step.at;
      EXPECT_EQ(port.overlay.keys_as_presses, !enhanced);
    }
    EXPECT_EQ(machine.log.size(), enhanced ? 3u : 6u);
  }
}

}  // namespace
}  // namespace frontend
