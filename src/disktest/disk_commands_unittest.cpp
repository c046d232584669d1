// The disk test's command line and the commands that set it up, typed at
// the menu of a stand-in machine whose hard disk C answers every call: the
// warning's answers, continuous testing, and the values typed for D F, T,
// P and B.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "disktest/disk_errors.h"
#include "disktest/disk_test.h"
#include "disktest/disk_test_settings.h"
#include "test_support/console_fixture.h"

namespace fdu {
namespace {

constexpr uint8_t kWrite = 0x03, kRead = 0x02, kFormat = 0x05;
constexpr uint8_t kEsc = 0x1B;

class DiskCommandsTest : public test_support::ConsoleTest {
 protected:
  DiskCommandsTest() { Fresh(); }
  // A new machine and run; C has tracks 0-3, head 0 and 17 sectors (four
  // calls a pass) and answers every call.
  void Fresh() {
    Reset();
    pc_.disk_.parameters_ = [](uint8_t) {
      platform::DriveParameters p;
      p.last = {3, 17, 0};
      return p;
    };
    pc_.disk_.answer_ = [](const test_support::FakeDisk::Call&) { return test_support::FakeDisk::kDone; };
  }
  // Each character typed as it comes; "\r" is Enter, "\x1b" Esc.
  void Type(std::string_view keys) {
    for (char c : keys) pc_.PushKey(0, static_cast<uint8_t>(c));
  }
  // Runs the test on the keys typed, which must leave it waiting at the
  // menu's prompt for more. (Keys typed ahead of a run are taken by its key
  // checks, as on the machine.)
  void RunToPrompt() {
    EXPECT_THROW(DiskTest(), test_support::OutOfKeys);
    EXPECT_EQ(pc_.video_.TextAt(22, 1, 23), "Enter your selection > ");
  }
  size_t Calls(uint8_t function) const { return pc_.disk_.CallsOf(function).size(); }
};

TEST_F(DiskCommandsTest, TheWarningsAnswers) {
  struct Case {
    std::string_view what;
    std::string_view keys;  // after "D C"
    size_t writes, formats, reads;
  };
  const Case cases[] = {
      // Y runs the command; asked once per line, so F runs unasked.
      {"yes", "W,F\rY", 4, 4, 0},
      // N skips W only; F then runs without a question, and so does R.
      {"no", "W,F,R\rN", 0, 4, 4},
      // Esc ends the line: nothing of it runs, the menu is drawn.
      {"escape", "W,R\r\x1b", 0, 0, 0},
      // Any other key asks again.
      {"other key", "W\rXq Y", 4, 0, 0},
      // Operations that destroy nothing ask nothing.
      {"read only", "R,S\r", 0, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Type("D C\r");
    Type(c.keys);
    // Nothing typed ahead: the run's key checks would take it.
    RunToPrompt();
    EXPECT_EQ(Calls(kWrite), c.writes);
    EXPECT_EQ(Calls(kFormat), c.formats);
    EXPECT_EQ(Calls(kRead), c.reads);
  }
}

TEST_F(DiskCommandsTest, ContinuousTestingRepeatsTheLineUntilEscWithoutAskingAgain) {
  // Esc typed ahead is seen at the first key check of the fourth pass's
  // first call of `function`.
  int calls = 0;
  auto esc_in_fourth_pass = [&](uint8_t function) {
    Fresh();
    calls = 0;
    pc_.disk_.answer_ = [&, function](const test_support::FakeDisk::Call& call) {
      if (call.function == function && ++calls == 4 * 3 + 1) pc_.PushKey(0, kEsc);
      return test_support::FakeDisk::kDone;
    };
  };
  // The warning was answered once.
  esc_in_fourth_pass(kWrite);
  Type("D C\rL\rW\rY");
  RunToPrompt();
  EXPECT_EQ(Calls(kWrite), 13u);
  EXPECT_EQ(pc_.video_.TextAt(20, 1, 33), "Continuous test mode is selected.");

  // A command answered N stays skipped in the repetitions; the rest of the
  // line goes on round: no write at all, the reads of four passes.
  esc_in_fourth_pass(kRead);
  Type("D C\rL\rW,R\rN");
  RunToPrompt();
  EXPECT_EQ(Calls(kWrite), 0u);
  EXPECT_EQ(Calls(kRead), 13u);
}

TEST_F(DiskCommandsTest, EscAtTheBadTrackPromptEndsAContinuousLine) {
  // The line B comes back with every pass: Esc at its prompt has to end the
  // repetition, or nothing could.
  Type("L\rB\r0007\r\x1b");
  RunToPrompt();  // at the menu's prompt, not at B's again
  EXPECT_EQ(DiskSettings().SkipCount, 1);
  // In single test mode Esc ends B and the line goes on with its next command.
  Fresh();
  Type("D C\rB,R\r0002\r\x1b");
  RunToPrompt();
  // Track 2 skipped: three reads.
  EXPECT_EQ(Calls(kRead), 3u);
}

TEST_F(DiskCommandsTest, BadTrackNumbers) {
  struct Case {
    std::string_view what;
    std::string_view keys;
    std::vector<uint16_t> tracks;
  };
  const Case cases[] = {
      {"four digits each", "B\r0005\r0612\r\r", {5, 612}},
      {"Esc ends the list", "B\r0001\r\x1b", {1}},
      {"fewer digits are the number typed", "B\r5\r42\r\r", {5, 42}},
      {"not checked: low four bits", "B\rA0:1\r\r", {1101}},
      {"beyond four characters is not read", "B\r001234\r\r", {12}},
      {"B empties the list first", "B\r0003\r\rB\r0004\r\r", {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Type(c.keys);
    RunToPrompt();
    const DiskTestSettings& s = DiskSettings();
    EXPECT_EQ(std::vector<uint16_t>(s.SkipTracks.begin(), s.SkipTracks.begin() + s.SkipCount),
              c.tracks);
  }
  // The list holds twenty; numbers beyond are not taken.
  Fresh();
  Type("B\r");
  for (int i = 0; i < 25; ++i) Type("00" + std::to_string(10 + i) + "\r");
  Type("\r");
  RunToPrompt();
  EXPECT_EQ(DiskSettings().SkipCount, kMaxSkipTracks);
  EXPECT_EQ(DiskSettings().SkipTracks[19], 29);
}

TEST_F(DiskCommandsTest, HardDiskRange) {
  struct Case {
    std::string_view what;
    std::string_view keys;  // after "P\r", the P screen shown again after each
    uint16_t first_track, last_track, first_head, last_head;
  };
  // Initial range: tracks 0-611, heads 0-3.
  const Case cases[] = {
      {"both tracks", "T\r0100 0200\r", 100, 200, 0, 3},
      {"without the space", "T\r01000200\r", 100, 200, 0, 3},
      {"one number changes the first only", "T\r0007\r", 7, 611, 0, 3},
      {"heads", "h\r0001 0002\r", 0, 611, 1, 2},
      {"fewer digits are the numbers typed", "T\r5 9\r", 5, 9, 0, 3},
      {"a third number is not read", "T\r0001 0002 0003\r", 1, 2, 0, 3},
      {"Enter alone changes nothing", "T\r\r", 0, 611, 0, 3},
      {"another letter shows the screen again", "X\rT\r0004 0005\r", 4, 5, 0, 3},
      {"not compared with the drive", "T\r0900 0001\r", 900, 1, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Type("P\r");
    Type(c.keys);
    Type("\x1b");  // from the P screen back to the menu
    RunToPrompt();
    const DiskRange& r = DiskSettings().HardDiskRange;
    EXPECT_EQ(r.FirstTrack, c.first_track);
    EXPECT_EQ(r.LastTrack, c.last_track);
    EXPECT_EQ(r.FirstHead, c.first_head);
    EXPECT_EQ(r.LastHead, c.last_head);
  }
  // Esc at the values' prompt leaves what was there.
  Fresh();
  Type("P\rT\r\x1b");
  RunToPrompt();
  EXPECT_EQ(DiskSettings().HardDiskRange.LastTrack, 611);
}

TEST_F(DiskCommandsTest, MediaType) {
  struct Case {
    std::string_view what;
    std::string_view keys;
    uint8_t media_b;
  };
  // B starts with media type 1.
  const Case cases[] = {
      {"one digit", "D B\rT\r2\r", 2},
      {"more than one character: stored, and the screen again", "D B\rT\r31\r2\r", 2},
      {"Esc changes nothing", "D B\rT\r\x1b", 1},
      {"not checked: a letter as a hexadecimal digit", "D B\rT\rb\r", 0x0B},
      {"C selected last: the floppy message, nothing changes", "D BC\rT\r3\x1b", 1},
      {"no drive selected", "D X\rT\r\x1b", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Type(c.keys);
    RunToPrompt();
    EXPECT_EQ(DiskSettings().MediaType[1], c.media_b);
  }
  // Without a diskette drive selected T waits for Esc, other keys ignored.
  Fresh();
  Type("T\r3\r");
  EXPECT_THROW(DiskTest(), test_support::OutOfKeys);
  EXPECT_EQ(pc_.video_.TextAt(22, 1, 36), "Have to select a floppy drive first ");
}

TEST_F(DiskCommandsTest, FixedWord) {
  struct Case {
    std::string_view typed;
    uint16_t word;
  };
  const Case cases[] = {
      {"a5A5", 0xA5A5},
      {"12345", 0x1234},
      {"C3", 0x00C3},  // fewer digits: the number typed
      {"g0z1", 0x0031},  // not checked: above "9" the low four bits plus 9
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    Fresh();
    Type("D F\r");
    Type(c.typed);
    Type("\r");
    RunToPrompt();
    EXPECT_EQ(DiskSettings().FixDataWord, c.word);
    EXPECT_EQ(DiskSettings().DataPattern, DataPatternKind::kFixedWord);
  }
}

}  // namespace
}  // namespace fdu
