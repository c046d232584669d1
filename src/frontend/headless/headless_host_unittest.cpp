/*
 * Steps a HeadlessHost by hand and checks what it gives the machine and what it writes. Each test
 * loads a script, then calls Wait for an input point or Poll for a moment when the program is
 * busy, at times it picks itself. Inputs gather as text in the fake machine and snapshots in a
 * string stream. The helpers that take either also empty it, so a check covers only what came
 * since the one before.
 */
#include "frontend/headless/headless_host.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sstream>

#include "frontend/headless/snapshot.h"

namespace frontend {
namespace {

using machine::kMilli;
using machine::kNever;
using machine::kSecond;
using machine::Nanos;

// Records what the host does to the machine; the screen shows one letter
// that the test can change to tell screens apart.
class FakeMachine : public machine::HostContext {
 public:
  // A blank 80 by 25 text screen of 4000 bytes: each cell is a character at an even offset and its
  // attribute at the odd one after it.
  FakeMachine() : cells_(80 * 25 * 2, 0) {
    for (size_t i = 0; i < cells_.size(); i += 2) {
      cells_[i] = ' ';
      cells_[i + 1] = 0x07;
    }
  }
  void KeyDown(machine::KeyId key) override { Log("down", key); }
  void KeyUp(machine::KeyId key) override { Log("up", key); }
  void FrontPanelButton(int number, bool down) override {
    events.push_back("button " + std::to_string(number) + (down ? " down" : " up"));
  }
  void SpeedSwitch() override { events.push_back("switch"); }
  void RequestReset() override { events.push_back("reset"); }
  // Counted apart from the events, so a test can expect no events and still see that the power-off
  // was asked for.
  void RequestPowerOff() override { ++power_off_requests; }
  // The view points into cells_ and copies nothing, so a later Show changes what an earlier view
  // shows.
  machine::ScreenView Screen() const override {
    machine::ScreenView view;
    view.cells = cells_.data();
    return view;
  }
  Nanos Now() const override { return now; }

  // Changes the character of the top left cell alone, so the first screen row of a snapshot begins
  // with this letter.
  void Show(char c) { cells_[0] = static_cast<uint8_t>(c); }
  std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

  Nanos now = 0;
  std::vector<std::string> events;
  int power_off_requests = 0;

 private:
  // %X writes upper-case hex without a prefix or leading zeros: key 2Ah pressed becomes "down 2A",
  // and key 0Fh "down F".
  void Log(const char* what, machine::KeyId key) {
    char text[16];
    std::snprintf(text, sizeof text, "%s %X", what, key);
    events.push_back(text);
  }
  std::vector<uint8_t> cells_;
};

// The host and its machine, stepped by hand as the machine would call them.
class HeadlessHostTest : public ::testing::Test {
 protected:
  // Replaces the host but keeps the machine and the output, so a test that loads a second script
  // must first take whatever it does not want to see again.
  void Load(std::string_view script) {
    host_ = std::make_unique<HeadlessHost>(ParseScript(script, "t.keys"), out_, false);
  }
  // An input point at `t` with the next machine event at `deadline`.
  Nanos Wait(Nanos t, Nanos deadline = kNever) {
    // The machine's clock is set first, so that Now() and the time argument agree. The result is
    // the time up to which the machine may run on; it equals `t` when an input was given or the
    // run is over.
    machine_.now = t;
    return host_->WaitInput(machine_, t, deadline);
  }
  void Poll(Nanos t) {
    machine_.now = t;
    host_->Poll(machine_, t);
  }
  // The headers written since the last call.
  std::vector<std::string> TakeHeaders() {
    std::vector<std::string> headers;
    std::istringstream lines(out_.str());
    for (std::string line; std::getline(lines, line);) {
      // The rows of the screen are dropped here. A test that wants them too must copy out_.str()
      // before this call, which empties the stream.
      if (line.starts_with("--- snap ")) headers.push_back(line);
    }
    out_.str("");
    return headers;
  }
  // Built from the screen as it is now by the function for real headers, so the tests pin the
  // name, time and bell count but not the header's layout.
  std::string Header(std::string_view name, Nanos t, int bells = 0) {
    return SnapshotHeader(name, t, machine_.Screen(), bells);
  }

  std::ostringstream out_;
  FakeMachine machine_;
  // Declared last and so destroyed first, while the stream it was given still exists.
  std::unique_ptr<HeadlessHost> host_;
};

using Events = std::vector<std::string>;

// Shift+Tab is one input although it makes four events: Shift (2A) goes down around Tab (F) and
// comes up last. The six directives use up six input points, and the seventh finds the script
// empty.
TEST_F(HeadlessHostTest, EachInputPointGetsOneInputAndTheUsedUpScriptEndsTheRun) {
  Load("key Shift+Tab\ndown LCtrl\nup LCtrl\nbutton 2 down\nbutton 2 up\nswitch speed\n");
  const Events expected[] = {
      {"down 2A", "down F", "up F", "up 2A"},
      {"down 1D"},
      {"up 1D"},
      {"button 2 down"},
      {"button 2 up"},
      {"switch"},
  };
  Nanos t = 0;
  for (const Events& e : expected) {
    EXPECT_EQ(Wait(t), t);
    EXPECT_EQ(machine_.TakeEvents(), e);
    EXPECT_EQ(machine_.power_off_requests, 0);
    t += kSecond;
  }
  EXPECT_EQ(Wait(t), t);
  EXPECT_TRUE(machine_.TakeEvents().empty());
  EXPECT_EQ(machine_.power_off_requests, 1);
  EXPECT_TRUE(host_->ended());
  EXPECT_EQ(TakeHeaders(), std::vector<std::string>{Header("end", t)});
  // Should the program wait once more before the power-off takes hold, the
  // end is not written twice.
  Wait(t + kSecond);
  EXPECT_TRUE(TakeHeaders().empty());
  // The power-off is asked for again at each further input point; only the header is held back.
  EXPECT_EQ(machine_.power_off_requests, 2);
}

// A snapshot does not use up an input point: the first Wait takes "first" and goes on to F1, the
// second takes two snapshots and then F2.
TEST_F(HeadlessHostTest, SnapshotsShowTheScreenAtTheirInputPoint) {
  Load("snap first\nkey F1\nsnap second\nsnap third\nkey F2\n");
  machine_.Show('A');
  Wait(0);
  EXPECT_EQ(machine_.TakeEvents(), (Events{"down 3B", "up 3B"}));
  // The header ends at the first newline, so the character after it is the top left cell.
  EXPECT_EQ(out_.str().substr(out_.str().find('\n') + 1, 1), "A");
  EXPECT_EQ(TakeHeaders(), std::vector<std::string>{Header("first", 0)});
  machine_.Show('B');
  Wait(kSecond);
  EXPECT_EQ(machine_.TakeEvents(), (Events{"down 3C", "up 3C"}));
  std::string out = out_.str();
  EXPECT_EQ(TakeHeaders(),
            (std::vector<std::string>{Header("second", kSecond), Header("third", kSecond)}));
  // Only B may begin a row now: the screen is read when the snapshot is taken, not kept from the
  // earlier point.
  EXPECT_NE(out.find("\nB "), std::string::npos);
  EXPECT_EQ(out.find("\nA "), std::string::npos);
}

// The slash is one plain key (35), while the capital B needs Shift (2A) held around its key (30).
TEST_F(HeadlessHostTest, TextTypesOneCharacterPerInputPoint) {
  Load("text \"a/B\"\n");
  const Events expected[] = {
      {"down 1E", "up 1E"},
      {"down 35", "up 35"},
      {"down 2A", "down 30", "up 30", "up 2A"},
  };
  for (const Events& e : expected) {
    // The time stands still at 0, so it is the number of input points that moves the text on, not
    // the clock.
    Wait(0);
    EXPECT_EQ(machine_.TakeEvents(), e);
  }
  EXPECT_EQ(machine_.power_off_requests, 0);
  Wait(kSecond);
  EXPECT_EQ(machine_.power_off_requests, 1);
}

TEST_F(HeadlessHostTest, WaitLetsTheProgramRunOnFromTheInputBeforeIt) {
  Load("key F1\nwait 5s\nwait 1s\nkey F2\n");
  EXPECT_EQ(Wait(2 * kSecond), 2 * kSecond);
  EXPECT_EQ(machine_.TakeEvents(), (Events{"down 3B", "up 3B"}));
  // The waits count from the F1 at 2 s: F2 is due at 8 s. Until then each
  // input point runs on to its next event or the end of the wait.
  EXPECT_EQ(Wait(3 * kSecond, 4 * kSecond), 4 * kSecond);
  EXPECT_EQ(Wait(4 * kSecond, kNever), 8 * kSecond);
  // One nanosecond early F2 is still held back, and the host answers with the end of the wait at 8
  // s, not the machine's event at 9 s.
  EXPECT_EQ(Wait(8 * kSecond - 1, 9 * kSecond), 8 * kSecond);
  EXPECT_TRUE(machine_.TakeEvents().empty());
  // At exactly 8 s the wait counts as over.
  EXPECT_EQ(Wait(8 * kSecond, 9 * kSecond), 8 * kSecond);
  EXPECT_EQ(machine_.TakeEvents(), (Events{"down 3C", "up 3C"}));
}

// With no input before it the wait starts at time 0. Counted from the first input point at 1 s, it
// would end at 3 s instead of 2 s.
TEST_F(HeadlessHostTest, AWaitAtTheTopCountsFromTheStart) {
  Load("wait 2s\nsnap later\n");
  EXPECT_EQ(Wait(kSecond), 2 * kSecond);
  EXPECT_TRUE(TakeHeaders().empty());
  Wait(2 * kSecond);
  EXPECT_EQ(TakeHeaders(),
            (std::vector<std::string>{Header("later", 2 * kSecond), Header("end", 2 * kSecond)}));
}

TEST_F(HeadlessHostTest, TheNextDirectiveWaitsUntilTheInputHasArrived) {
  Load("key Enter\nsnap after\n");
  Wait(0);
  machine_.TakeEvents();
  // The keyboard still has bytes on the way (an event 1 ms on): the program
  // is not done with the key yet.
  EXPECT_EQ(Wait(0, kMilli), kMilli);
  EXPECT_TRUE(TakeHeaders().empty());
  EXPECT_EQ(Wait(2 * kMilli, 3 * kMilli), 3 * kMilli);
  EXPECT_TRUE(TakeHeaders().empty());
  // Nothing more due soon: the screen is the program's answer.
  machine_.Show('Z');
  // The next event is 52 ms away, too far off to belong to the key, so the snapshot is taken now.
  // The script is then used up, which gives the second header.
  Wait(3 * kMilli, 55 * kMilli);
  std::vector<std::string> headers = TakeHeaders();
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[0], Header("after", 3 * kMilli));
  // And however busy the machine stays, the settling time is bounded.
  Load("key Enter\nkey Esc\n");
  Wait(0);
  machine_.TakeEvents();
  // One nanosecond before the bound an event close ahead still holds Esc back; at the bound itself
  // Esc is given although another event is due a nanosecond later.
  EXPECT_EQ(Wait(HeadlessHost::kInputSettle - 1, HeadlessHost::kInputSettle),
            HeadlessHost::kInputSettle);
  EXPECT_TRUE(machine_.TakeEvents().empty());
  Wait(HeadlessHost::kInputSettle, HeadlessHost::kInputSettle + 1);
  EXPECT_EQ(machine_.TakeEvents(), (Events{"down 1", "up 1"}));
}

TEST_F(HeadlessHostTest, NowDirectivesAreCarriedOutWhileTheProgramIsBusy) {
  Load("key Enter\nwait 3s\nnow key Esc\nnow snap busy\nnow button 1 down\nsnap idle\n");
  Wait(kSecond);
  machine_.TakeEvents();
  // Enter went in at 1 s, so the wait of 3 s ends at 4 s; the polls at 2 s and one nanosecond
  // before 4 s must do nothing.
  Poll(2 * kSecond);
  Poll(4 * kSecond - 1);
  EXPECT_TRUE(machine_.TakeEvents().empty());
  Poll(4 * kSecond);
  EXPECT_EQ(machine_.TakeEvents(), (Events{"down 1", "up 1"}));
  // Each of these polls carries out one directive: the snapshot after Esc bears the time of this
  // poll, not that of the one before.
  Poll(4 * kSecond + kMilli);
  EXPECT_EQ(TakeHeaders(), std::vector<std::string>{Header("busy", 4 * kSecond + kMilli)});
  Poll(4 * kSecond + 2 * kMilli);
  EXPECT_EQ(machine_.TakeEvents(), (Events{"button 1 down"}));
  // What is not marked "now" still waits for an input point.
  Poll(5 * kSecond);
  EXPECT_TRUE(TakeHeaders().empty());
  Wait(6 * kSecond);
  EXPECT_EQ(TakeHeaders(),
            (std::vector<std::string>{Header("idle", 6 * kSecond), Header("end", 6 * kSecond)}));
}

TEST_F(HeadlessHostTest, ANowDirectiveReachedAtAnInputPointIsCarriedOutThere) {
  Load("wait 1s\nnow key Esc\n");
  Poll(kSecond / 2);
  EXPECT_EQ(Wait(kSecond / 2), kSecond);
  EXPECT_TRUE(machine_.TakeEvents().empty());
  // No poll came after the wait ended, so the input point itself must carry out the "now"
  // directive or the script would stick there.
  Wait(kSecond);
  EXPECT_EQ(machine_.TakeEvents(), (Events{"down 1", "up 1"}));
}

// Each snapshot takes the count and starts it again at zero: the two early bells go to "one", none
// are left for "two", and the bell after the first input point goes to "three".
TEST_F(HeadlessHostTest, BellsAreCountedSinceThePreviousSnapshot) {
  Load("snap one\nsnap two\nkey F1\nsnap three\n");
  host_->Bell();
  host_->Bell();
  Wait(0);
  host_->Bell();
  Wait(kSecond);
  EXPECT_EQ(TakeHeaders(),
            (std::vector<std::string>{Header("one", 0, 2), Header("two", 0, 0),
                                      Header("three", kSecond, 1), Header("end", kSecond, 0)}));
}

TEST_F(HeadlessHostTest, AnEndedProgramGetsItsPendingSnapshotsWithTheLastScreen) {
  Load("key F1\nsnap a\nwait 5s\nnow snap b\nkey F2\nsnap c\n");
  Wait(0);
  machine_.Show('L');
  host_->Bell();
  // The snapshots still in the script are written in order, all at 7 s, passing over the wait and
  // F2 between them.
  host_->Finish(machine_.Screen(), 7 * kSecond);
  std::string out = out_.str();
  EXPECT_EQ(TakeHeaders(),
            (std::vector<std::string>{Header("a", 7 * kSecond, 1), Header("b", 7 * kSecond, 0),
                                      Header("c", 7 * kSecond, 0)}));
  // The first newline of the output is the one right before the L, so even the first snapshot
  // shows the last screen.
  EXPECT_EQ(out.find("\nL "), out.find('\n'));
  EXPECT_FALSE(host_->ended());
  EXPECT_EQ(machine_.power_off_requests, 0);
}

TEST_F(HeadlessHostTest, ASignalStopsTheRunAtTheNextCallWithNothingMoreGivenOrWritten) {
  Load("key F1\nwait 100h\nkey F2\nsnap late\nwait 1s\nnow key Esc\n");
  // Must exist before the signal is raised: by default SIGTERM would end the test process.
  SignalWatch signals;
  host_->StopOnSignal(&signals);
  Wait(0);
  EXPECT_EQ(machine_.TakeEvents(), (Events{"down 3B", "up 3B"}));
  // Busy, or waiting out the script's wait: the signal is taken at whichever
  // call comes first, and the power-off asked for once.
  std::raise(SIGTERM);
  Poll(kSecond);
  EXPECT_EQ(machine_.power_off_requests, 1);
  EXPECT_TRUE(host_->stopped_by_signal());
  Poll(2 * kSecond);
  // A stopped host returns at once with the time it was given (3 s), not the deadline of 4 s, and
  // does not ask for the power-off again.
  EXPECT_EQ(Wait(3 * kSecond, 4 * kSecond), 3 * kSecond);
  EXPECT_TRUE(machine_.TakeEvents().empty());
  EXPECT_EQ(machine_.power_off_requests, 1);
  host_->Finish(machine_.Screen(), 3 * kSecond);
  EXPECT_TRUE(TakeHeaders().empty());
  EXPECT_FALSE(host_->ended());
}

TEST_F(HeadlessHostTest, AnInputPointTakesTheSignalToo) {
  Load("wait 100h\nkey F2\n");
  SignalWatch signals;
  host_->StopOnSignal(&signals);
  // Before the signal the wait of 100 hours is running, so the host lets the machine go on to its
  // deadline; after the signal the same kind of call returns its own time.
  EXPECT_EQ(Wait(0, kSecond), kSecond);
  std::raise(SIGHUP);
  EXPECT_EQ(Wait(kSecond, 2 * kSecond), kSecond);
  EXPECT_EQ(machine_.power_off_requests, 1);
  EXPECT_TRUE(machine_.TakeEvents().empty());
}

}  // namespace
}  // namespace frontend
