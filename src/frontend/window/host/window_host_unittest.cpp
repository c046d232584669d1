#include "frontend/window/host/window_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "frontend/common/testing/fake_hunt.h"
#include "frontend/common/testing/recording_machine.h"
#include "frontend/common/testing/timed_arrivals.h"
#include "frontend/window/keys/usb_keys.h"

namespace frontend {
namespace {

using machine::kMilli;
using machine::kNever;
using machine::kSecond;
using machine::Nanos;

using Kind = WindowEvent::Kind;

WindowEvent Key(Kind kind, int usage, bool repeat = false) {
  WindowEvent e;
  e.kind = kind;
  e.usage = usage;
  e.repeat = repeat;
  return e;
}
WindowEvent Mouse(Kind kind, int x, int y) {
  WindowEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  return e;
}
WindowEvent Plain(Kind kind) {
  WindowEvent e;
  e.kind = kind;
  return e;
}

// A window in virtual wall time: events arrive at set moments, and a wait
// moves the clock on to the next one or the timeout.
class FakeWindow : public WindowPort, public TimedArrivals<WindowEvent> {
 public:
  void Wait(int64_t timeout_ns) override {
    waits.push_back(timeout_ns);
    WaitUntilArrival(timeout_ns);
  }
  std::vector<WindowEvent> Take() override { return TakeArrived(); }
  void OutputSize(int& w, int& h) const override {
    w = width;
    h = height;
  }
  void Present(std::span<const uint32_t> pixels, int w, int h, const Placement& p, const Rect& r,
               bool a) override {
    presents.push_back(wall);
    placement = p;
    changed = r;
    all = a;
    shown_width = w;
    shown_height = h;
    shown.assign(pixels.begin(), pixels.end());
  }
  void SetFullscreen(bool on) override {
    fullscreen.push_back(on);
    if (on) {
      windowed_width = width;
      windowed_height = height;
      width = 1920;
      height = 1080;
    } else {
      width = windowed_width;
      height = windowed_height;
    }
    arrivals.push_front({wall, {Plain(Kind::kExposed)}});
  }
  int64_t WallNow() const override { return wall; }
  void Beep() override { ++beeps; }

  int width = 1440, height = 976;  // twice the colour picture
  int windowed_width = 0, windowed_height = 0;
  std::vector<bool> fullscreen;
  int shown_width = 0, shown_height = 0;
  std::vector<uint32_t> shown;
  std::vector<int64_t> waits;
  std::vector<int64_t> presents;
  Placement placement;
  Rect changed;
  bool all = false;
  int beeps = 0;
};

class FakeMachine : public RecordingMachine {
 public:
  // Two bytes for each of 80 x 25 cells. The view refers to this storage, so a write to `cells`
  // shows in the next Screen(); resizing the vector would leave the view pointing at freed memory.
  FakeMachine() : cells(2 * 80 * 25, 0) {
    view.cells = cells.data();
    view.lcd = std::string(16, ' ');
  }
  machine::ScreenView Screen() const override { return view; }

  std::vector<uint8_t> cells;
  machine::ScreenView view;
};

// The host takes its renderer by value, so a test that needs the layout builds a second one here
// with the same settings.
FrameRenderer TestRenderer() {
  return FrameRenderer(LookOfAdapter(machine::DisplayAdapter::kColour, 60.0), CellFont(8, 8));
}

// Differs from the window's starting 5 s, so a mix-up of virtual and wall time shows in the
// expected results.
constexpr Nanos kVirtualNow = 7 * kSecond;
// These are USB usages, while the log shows PC key codes in hex: usage 04 is logged as 1E, E1 as
// 2A and E5 as 36.
constexpr int kUsageA = 0x04, kUsageLeftShift = 0xE1, kUsageRightShift = 0xE5, kUsageEnter = 0x28;
constexpr int kUsageDown = 0x51, kUsage4 = 0x21;

TEST(WindowHostTest, EachKeyGoesDownAndComesUpAsItselfAndTheHostsRepeatIsLeftOut) {
  FakeWindow window;
  FakeMachine machine;
  // The two flags are the 101-key keyboard and turbo pacing: here the enhanced keyboard, without
  // turbo.
  WindowHost host(window, TestRenderer(), true, false);
  window.arrivals = {
      {window.wall + 10 * kMilli, {Key(Kind::kKeyDown, kUsageLeftShift)}},
      {window.wall + 20 * kMilli, {Key(Kind::kKeyDown, kUsageLeftShift, true), Key(Kind::kKeyDown, kUsageA),
                                   Key(Kind::kKeyDown, kUsageA, true), Key(Kind::kKeyUp, kUsageA)}},
      {window.wall + 30 * kMilli, {Key(Kind::kKeyUp, kUsageLeftShift), Key(Kind::kKeyDown, kUsageRightShift)}},
  };
  EXPECT_EQ(host.WaitInput(machine, kVirtualNow, kNever), kVirtualNow + 10 * kMilli);
  EXPECT_EQ(machine.log, (std::vector<std::string>{"down 2A"}));
  // Time counts from the start of each call: the wall clock goes from 10 to 20 ms after the start,
  // and that 10 ms is added to the virtual time passed in.
  EXPECT_EQ(host.WaitInput(machine, kVirtualNow, kNever), kVirtualNow + 10 * kMilli);
  host.WaitInput(machine, kVirtualNow, kNever);
  EXPECT_EQ(machine.log,
            (std::vector<std::string>{"down 2A", "down 1E", "up 1E", "up 2A", "down 36"}));
}

TEST(WindowHostTest, TheHostKeyOpensTheHostMenuWhoseChoicesGoToTheMachineAndNotItsKeyboard) {
  FakeWindow window;
  FakeMachine machine;
  WindowHost host(window, TestRenderer(), true, false);
  window.arrivals = {
      {window.wall, {Key(Kind::kKeyDown, kUsageApplication), Key(Kind::kKeyUp, kUsageApplication)}},
      {window.wall + 10 * kMilli, {Key(Kind::kKeyDown, kUsageDown), Key(Kind::kKeyUp, kUsageDown)}},
      {window.wall + 20 * kMilli, {Key(Kind::kKeyDown, kUsage4), Key(Kind::kKeyUp, kUsage4)}},
  };
  // The menu moving is nothing for the machine: the wait goes on to the
  // deadline... then the digit 4 chooses "Pushbutton 2".
  EXPECT_EQ(host.WaitInput(machine, kVirtualNow, 15 * kMilli + kVirtualNow), kVirtualNow + 15 * kMilli);
  EXPECT_TRUE(machine.log.empty());
  // The wall clock stands at 15 ms and the digit comes at 20 ms, hence 5 ms more.
  EXPECT_EQ(host.WaitInput(machine, kVirtualNow, kNever), kVirtualNow + 5 * kMilli);
  EXPECT_EQ(machine.log, (std::vector<std::string>{"button 2 down", "button 2 up"}));

  // A key held as the menu opens still comes up at the machine.
  machine.log.clear();
  window.arrivals = {
      {window.wall, {Key(Kind::kKeyDown, kUsageA), Key(Kind::kKeyDown, kUsageApplication)}},
      {window.wall + 10 * kMilli, {Key(Kind::kKeyUp, kUsageA), Key(Kind::kKeyDown, kUsageEnter)}},
  };
  // The first wait ends as A goes down at the machine, with the menu opened in the same batch. The
  // second takes A's release, which still goes to the machine, and Enter, which goes to the menu.
  host.WaitInput(machine, kVirtualNow, kNever);
  host.WaitInput(machine, kVirtualNow, kNever);
  EXPECT_EQ(machine.log, (std::vector<std::string>{"down 1E", "up 1E", "power off"}));
  EXPECT_TRUE(host.powered_off());
}

TEST(WindowHostTest, SendAPcKeyTakesANameTypedWithTheHostsShiftAndSendsIt) {
  FakeWindow window;
  FakeMachine machine;
  WindowHost host(window, TestRenderer(), true, false);
  constexpr int kUsage8 = 0x25, kUsageK = 0x0E, kUsageP = 0x13, kUsageEquals = 0x2E;
  // Press and release together, since the menu reads the keys as typed characters.
  auto tap = [](int usage) {
    return std::vector<WindowEvent>{Key(Kind::kKeyDown, usage), Key(Kind::kKeyUp, usage)};
  };
  std::vector<WindowEvent> typed;
  // Menu key, 8: "Send a PC key"; then K P Shift+= Enter: "KP+".
  for (int usage : {kUsageApplication, kUsage8, kUsageK, kUsageP}) {
    for (const WindowEvent& e : tap(usage)) typed.push_back(e);
  }
  // Shift is held round the = key only, turning it into +.
  typed.push_back(Key(Kind::kKeyDown, kUsageLeftShift));
  for (const WindowEvent& e : tap(kUsageEquals)) typed.push_back(e);
  typed.push_back(Key(Kind::kKeyUp, kUsageLeftShift));
  for (const WindowEvent& e : tap(kUsageEnter)) typed.push_back(e);
  // One arrival holds the whole sequence, so a single WaitInput sees it all.
  window.arrivals = {{window.wall, typed}};
  host.WaitInput(machine, kVirtualNow, kNever);
  // Keypad + is key 4E. None of the typed keys, Shift included, shows up in the log.
  EXPECT_EQ(machine.log, (std::vector<std::string>{"down 4E", "up 4E"}));
}

TEST(WindowHostTest, InAHuntTheMenuNamesTheFaultOverThePictureAndThenShowsTheVerdict) {
  FakeWindow window;
  FakeMachine machine;
  WindowHost host(window, TestRenderer(), true, false);
  FakeHunt hunt;
  host.SetHunt(&hunt);
  constexpr int kUsage9 = 0x26, kUsageE = 0x08, kUsageF = 0x09, kUsage1 = 0x1E, kUsage2 = 0x1F,
                kUsage3 = 0x20, kUsageEscape = 0x29;
  auto tap = [&](std::vector<int> usages, bool shifted = false) {
    std::vector<WindowEvent> events;
    if (shifted) events.push_back(Key(Kind::kKeyDown, kUsageLeftShift));
    for (int usage : usages) {
      events.push_back(Key(Kind::kKeyDown, usage));
      events.push_back(Key(Kind::kKeyUp, usage));
    }
    if (shifted) events.push_back(Key(Kind::kKeyUp, kUsageLeftShift));
    window.arrivals.push_back({window.wall, events});
    host.WaitInput(machine, kVirtualNow, kVirtualNow + 10 * kMilli);
  };
  tap({});
  const std::vector<uint32_t> machine_only = host.picture();
  const std::vector<uint8_t> cells = machine.cells;
  // Menu key, 9: the parts; E: "Expansion memory", whose detail is typed:
  // 1, Shift+F, 1 2 3 4; Enter checks it, Enter gives it.
  tap({kUsageApplication, kUsage9});
  EXPECT_NE(host.picture(), machine_only) << "the dialogue is drawn over the picture";
  tap({kUsageE, kUsageEnter, kUsage1});
  tap({kUsageF}, /*shifted=*/true);
  tap({kUsage1, kUsage2, kUsage3, kUsage4, kUsageEnter});
  EXPECT_TRUE(hunt.answers.empty());
  tap({kUsageEnter});
  ASSERT_EQ(hunt.answers.size(), 1u);
  EXPECT_EQ(hunt.answers[0], (hunt::Answer{"Expansion memory", "1F1234h"}));
  EXPECT_TRUE(machine.log.empty()) << "no key reached the machine: " << machine.log.front();
  EXPECT_EQ(machine.cells, cells) << "nor its screen";
  // Esc closes the verdict: the machine's picture as it was, its keys its own.
  tap({kUsageEscape});
  EXPECT_EQ(host.picture(), machine_only);
  tap({kUsageA});
  EXPECT_EQ(machine.log, (std::vector<std::string>{"down 1E", "up 1E"}));
  // Then the menu shows the verdict again.
  const std::vector<uint32_t> verdict_menu_closed = host.picture();
  tap({kUsageApplication, kUsage9});
  EXPECT_NE(host.picture(), verdict_menu_closed);
  tap({kUsageApplication});  // the host key closes it
  EXPECT_EQ(host.picture(), machine_only);
  EXPECT_EQ(hunt.answers.size(), 1u);
}

TEST(WindowHostTest, APushbuttonStaysDownWhileTheMouseButtonIsHeldOnIt) {
  FakeWindow window;
  FakeMachine machine;
  WindowHost host(window, TestRenderer(), true, false);
  const FrameLayout l = TestRenderer().layout();
  // The picture is shown twice its size, centred in the window.
  const Placement p = PlaceInWindow(l, window.width, window.height);
  ASSERT_EQ(p.scale, 2);
  // Turns a picture rectangle into a window point 3 pixels inside its corner; at scale 2 that is
  // picture pixel 1, clear of the edge.
  auto at = [&](const Rect& r) { return std::pair{p.x + 2 * r.x + 3, p.y + 2 * r.y + 3}; };
  // Index 1 is the button the log calls "button 2".
  auto [bx, by] = at(l.buttons[1]);
  auto [sx, sy] = at(l.speed_switch);
  window.arrivals = {
      {window.wall + 10 * kMilli, {Mouse(Kind::kMouseDown, bx, by)}},
      {window.wall + 900 * kMilli, {Mouse(Kind::kMouseUp, bx + 200, by)}},
      {window.wall + 1000 * kMilli, {Mouse(Kind::kMouseDown, sx, sy), Mouse(Kind::kMouseUp, sx, sy)}},
      {window.wall + 1100 * kMilli, {Mouse(Kind::kMouseDown, 1, 1), Mouse(Kind::kMouseUp, 1, 1)}},
  };
  host.WaitInput(machine, kVirtualNow, kNever);
  EXPECT_EQ(machine.log, (std::vector<std::string>{"button 2 down"}));
  // The release comes 200 pixels to the right of the press and still lets the button up: what
  // counts is which button was pressed, not where the mouse is now.
  host.WaitInput(machine, kVirtualNow, kNever);
  EXPECT_EQ(machine.log, (std::vector<std::string>{"button 2 down", "button 2 up"}));
  host.WaitInput(machine, kVirtualNow, kNever);
  EXPECT_EQ(machine.log.back(), "speed switch");
  // A click beside the controls is nothing: the wait runs to its deadline.
  EXPECT_EQ(host.WaitInput(machine, kVirtualNow, kVirtualNow + 200 * kMilli), kVirtualNow + 200 * kMilli);
  // Three entries in all, so neither the speed switch's release nor the stray click added one.
  EXPECT_EQ(machine.log.size(), 3u);
}

TEST(WindowHostTest, LosingFocusLetsGoOfWhatIsHeldAndClosingTheWindowSwitchesOff) {
  FakeWindow window;
  FakeMachine machine;
  WindowHost host(window, TestRenderer(), true, false);
  window.arrivals = {
      {window.wall, {Key(Kind::kKeyDown, kUsageLeftShift), Key(Kind::kKeyDown, kUsageA)}},
      {window.wall + 10 * kMilli, {Plain(Kind::kFocusLost), Key(Kind::kKeyUp, kUsageA)}},
      {window.wall + 20 * kMilli, {Plain(Kind::kClose), Plain(Kind::kClose)}},
  };
  host.WaitInput(machine, kVirtualNow, kNever);
  host.WaitInput(machine, kVirtualNow, kNever);
  host.WaitInput(machine, kVirtualNow, kNever);
  // Losing focus brings both keys up, so A's own release afterwards adds nothing. Of the two close
  // events only one becomes a "power off".
  EXPECT_EQ(machine.log, (std::vector<std::string>{"down 2A", "down 1E", "up 1E", "up 2A", "power off"}));
  EXPECT_TRUE(host.powered_off());
}

TEST(WindowHostTest, TheHostsOwnButtonsDoWhatTheirMenuItemsDo) {
  FakeWindow window;
  FakeMachine machine;
  WindowHost host(window, TestRenderer(), true, false);
  auto action = [](HostAction a) {
    WindowEvent e;
    e.kind = Kind::kHostAction;
    e.action = a;
    return e;
  };
  window.arrivals = {
      {window.wall, {action(HostAction::kReset)}},
      {window.wall + 10 * kMilli, {action(HostAction::kTurbo)}},
      {window.wall + 20 * kMilli, {action(HostAction::kPowerOff), action(HostAction::kPowerOff)}},
  };
  // Each ends the wait, as a key for the machine does; the machine is
  // switched off once however often it is asked.
  EXPECT_EQ(host.WaitInput(machine, kVirtualNow, kNever), kVirtualNow);
  EXPECT_EQ(machine.log, (std::vector<std::string>{"reset"}));
  host.WaitInput(machine, kVirtualNow, kNever);
  EXPECT_TRUE(host.turbo());
  host.WaitInput(machine, kVirtualNow, kNever);
  EXPECT_EQ(machine.log, (std::vector<std::string>{"reset", "power off"}));
  EXPECT_TRUE(host.powered_off());
}

TEST(WindowHostTest, AnIdleWaitSleepsUntilInputOrTheNextBlinkAndDrawsOnlyWhatChanged) {
  FakeWindow window;
  FakeMachine machine;
  WindowHost host(window, TestRenderer(), true, false);
  // Nothing blinks: the window waits for input with no time limit, and the
  // picture is shown once.
  window.arrivals = {{window.wall + 3 * kSecond, {Key(Kind::kKeyDown, kUsageA)}}};
  host.WaitInput(machine, kVirtualNow, kNever);
  // One wait with a negative timeout: the host does not wake by itself while the picture stands
  // still.
  EXPECT_EQ(window.waits, (std::vector<int64_t>{-1}));
  EXPECT_EQ(window.presents.size(), 1u);

  // A cursor blinks every 8 frames: at 60 Hz the waits end each 133 ms to
  // show it, the picture changing each time.
  machine.cells[1] = 0x07;  // the cursor is drawn in the cell's grey
  machine.view.cursor_visible = true;
  // The last two lines of a cell 8 lines high.
  machine.view.cursor_start = 6;
  machine.view.cursor_end = 7;
  window.waits.clear();
  window.presents.clear();
  window.arrivals = {{window.wall + 1050 * kMilli, {Key(Kind::kKeyUp, kUsageA)}}};
  host.WaitInput(machine, kVirtualNow, kNever);
  // 1050 ms holds seven whole blinks of 133.3 ms and part of an eighth.
  ASSERT_GE(window.waits.size(), 7u);
  // The first wait is left out because it may begin partway through a blink, and the last because
  // the key ends it.
  for (size_t i = 1; i + 1 < window.waits.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(window.waits[i]), 133.3e6, 1e6) << i;
  }
  EXPECT_EQ(window.presents.size(), window.waits.size());
  EXPECT_EQ(machine.log, (std::vector<std::string>{"down 1E", "up 1E"}));
  // A blink sends only the cursor's two lines, each drawn twice.
  const FrameLayout l = TestRenderer().layout();
  EXPECT_FALSE(window.all);
  EXPECT_EQ(window.changed, (Rect{0, l.display.y + 12, l.width, 4}));

  // A deadline sooner than the blink ends the wait at the deadline.
  window.waits.clear();
  EXPECT_EQ(host.WaitInput(machine, kVirtualNow, kVirtualNow + 5 * kMilli), kVirtualNow + 5 * kMilli);
  ASSERT_FALSE(window.waits.empty());
  EXPECT_LE(window.waits.front(), 5 * kMilli);
}

TEST(WindowHostTest, ABusyProgramIsPolledAndDrawnAtTheirRatesOnly) {
  FakeWindow window;
  FakeMachine machine;
  WindowHost host(window, TestRenderer(), true, false);
  window.arrivals = {{window.wall + 25 * kMilli, {Key(Kind::kKeyDown, kUsageA)}}};
  for (int i = 0; i < 100; ++i) {
    // Byte 1 is the first cell's attribute; its background bits run from 00 to 70, so each pass
    // differs from the one before.
    machine.cells[1] = static_cast<uint8_t>((i % 8) << 4);  // the screen changes all the time
    host.Poll(machine, kVirtualNow);
    // Poll does not wait, so the test moves the clock itself, 1 ms a pass and 100 ms in all.
    window.wall += kMilli;
  }
  // Input looked at every 10 ms and drawn no more often than each 16 ms.
  EXPECT_EQ(machine.log, (std::vector<std::string>{"down 1E"}));
  EXPECT_GE(window.presents.size(), 5u);
  // Draws at 0, 16, 32 up to 96 ms make seven; one each 20 ms would make five.
  EXPECT_LE(window.presents.size(), 7u);
}

TEST(WindowHostTest, MessagesOfTheMachineAreShownAndKept) {
  FakeWindow window;
  FakeMachine machine;
  WindowHost host(window, TestRenderer(), true, false);
  machine.messages = {"cmos.bin: cannot write it"};
  // The key gives the wait an end; with no arrival an unlimited wait would throw.
  window.arrivals = {{window.wall + kSecond, {Key(Kind::kKeyDown, kUsageA)}}};
  host.WaitInput(machine, kVirtualNow, kNever);
  // RunWindow prints this same list on standard error once the window has closed.
  EXPECT_EQ(host.messages(), (std::vector<std::string>{"cmos.bin: cannot write it"}));
}

// The window's own items: F (full screen) and S (scaling).
constexpr int kUsageFullscreenItem = 0x09, kUsageScalingItem = 0x16;

std::vector<WindowEvent> Tap(int usage) { return {Key(Kind::kKeyDown, usage), Key(Kind::kKeyUp, usage)}; }

TEST(WindowHostTest, F11AndTheHostMenuSwitchFullscreenAndF11NeverReachesTheMachine) {
  FakeWindow window;
  FakeMachine machine;
  WindowHost host(window, TestRenderer(), true, false);
  window.arrivals = {{window.wall, Tap(kUsageF11)}};
  EXPECT_EQ(host.WaitInput(machine, kVirtualNow, kVirtualNow + 50 * kMilli), kVirtualNow + 50 * kMilli);
  EXPECT_EQ(window.fullscreen, (std::vector<bool>{true}));
  EXPECT_TRUE(host.fullscreen());
  EXPECT_TRUE(machine.log.empty());
  // The picture drawn anew for the screen: twice its size, centred.
  EXPECT_TRUE(window.all);
  EXPECT_EQ(window.placement, (Placement{2, 240, 52}));
  // The menu says it, and its item F switches back.
  std::vector<WindowEvent> keys = Tap(kUsageApplication);
  window.arrivals = {{window.wall + 10 * kMilli, keys}};
  host.WaitInput(machine, kVirtualNow, kVirtualNow + 20 * kMilli);
  window.arrivals = {{window.wall + 10 * kMilli, Tap(kUsageFullscreenItem)}};
  host.WaitInput(machine, kVirtualNow, kVirtualNow + 20 * kMilli);
  EXPECT_EQ(window.fullscreen, (std::vector<bool>{true, false}));
  EXPECT_FALSE(host.fullscreen());
  EXPECT_TRUE(machine.log.empty());
  EXPECT_EQ(window.placement, (Placement{2, 0, 0}));
}

TEST(WindowHostTest, TheFillIsChosenInTheMenuKeptForTheNextRunAndClickedOnAsShown) {
  FakeWindow window;
  FakeMachine machine;
  std::vector<Scaling> kept;
  std::string refusal;
  WindowHost host(window, TestRenderer(), true, false, Scaling::kWhole, [&](Scaling s) {
    kept.push_back(s);
    return refusal;
  });
  window.arrivals = {{window.wall, Tap(kUsageApplication)}, {window.wall + kMilli, Tap(kUsageScalingItem)}};
  host.WaitInput(machine, kVirtualNow, kVirtualNow + 20 * kMilli);
  EXPECT_EQ(host.scaling(), Scaling::kFill);
  EXPECT_EQ(kept, (std::vector<Scaling>{Scaling::kFill}));
  // The window's own size at scale 1: the host scaled it.
  EXPECT_EQ(window.shown_width, window.width);
  EXPECT_EQ(window.shown_height, window.height);
  EXPECT_EQ(window.placement, (Placement{1, 0, 0}));
  const FrameLayout l = TestRenderer().layout();
  const FillPlacement f = FillWindow(l, window.width, window.height);
  // Black beside the monitor.
  ASSERT_GT(f.monitor.x, 0);
  EXPECT_EQ(window.shown[static_cast<size_t>(f.monitor.y + 5) * static_cast<size_t>(window.width)], 0xFF000000u);
  // A click on pushbutton 1 where the fill shows it.
  const Rect& b = l.buttons[0];
  const int x = f.panel.x + f.panel_scale * b.x + 2;
  const int y = f.panel.y + f.panel_scale * (b.y - l.panel.y) + 2;
  window.arrivals = {{window.wall + kMilli, {Mouse(Kind::kMouseDown, x, y)}},
                     {window.wall + 2 * kMilli, {Mouse(Kind::kMouseUp, x, y)}}};
  host.WaitInput(machine, kVirtualNow, kNever);
  host.WaitInput(machine, kVirtualNow, kNever);
  EXPECT_EQ(machine.log, (std::vector<std::string>{"button 1 down", "button 1 up"}));
  // A choice that cannot be kept is said, and the run goes on with it.
  refusal = "cannot write /s/window-scale.tmp: No space left on device";
  window.arrivals = {{window.wall, Tap(kUsageApplication)}, {window.wall + kMilli, Tap(kUsageScalingItem)}};
  host.WaitInput(machine, kVirtualNow, kVirtualNow + 20 * kMilli);
  EXPECT_EQ(host.scaling(), Scaling::kWhole);
  EXPECT_EQ(host.messages(), (std::vector<std::string>{refusal}));
}

TEST(WindowHostTest, WhatChangesInTheFilledPictureIsAllThatIsSentAgain) {
  FakeWindow window;
  FakeMachine machine;
  WindowHost host(window, TestRenderer(), true, false, Scaling::kFill);
  window.arrivals = {{window.wall + kSecond, {Key(Kind::kKeyDown, kUsageA)}}};
  host.WaitInput(machine, kVirtualNow, kNever);
  EXPECT_TRUE(window.all);
  // The first cell on a grey background: its row of text changes.
  machine.cells[1] = 0x70;
  window.arrivals = {{window.wall + kSecond, {Key(Kind::kKeyUp, kUsageA)}}};
  host.WaitInput(machine, kVirtualNow, kNever);
  // Only the window rows of that row of text, one more at each end for the
  // dots that share a window pixel with it.
  EXPECT_FALSE(window.all);
  const FrameLayout l = TestRenderer().layout();
  const FillPlacement f = FillWindow(l, window.width, window.height);
  const double fy = static_cast<double>(f.monitor.h) / l.monitor.h;
  EXPECT_EQ(window.changed.w, window.width);
  EXPECT_NEAR(window.changed.y, f.monitor.y + l.display.y * fy, 1.0);
  EXPECT_NEAR(window.changed.h, 16 * fy, 2.0);
  // What the window shows is the whole picture scaled anew.
  FillScaler scaler(l, f, window.width, window.height);
  std::vector<uint32_t> whole(window.shown.size());
  std::vector<uint32_t> picture(host.picture());
  scaler.ComposeAll(picture, whole);
  EXPECT_EQ(window.shown, whole);
}

}  // namespace
}  // namespace frontend
