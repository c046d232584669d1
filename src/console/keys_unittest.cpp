#include "console/keys.h"

#include <gtest/gtest.h>

#include "console/busy_loops.h"
#include "console/console_state.h"
#include "console/print.h"
#include "test_support/console_fixture.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

using test_support::ConsoleTest;

class KeysTest : public ConsoleTest {};

TEST_F(KeysTest, MenuKeyIsFoundByScanCodeInTheTableInForce) {
  struct Case {
    bool terminal;
    uint8_t scan;
    uint8_t character;
    uint8_t index;
  };
  const Case cases[] = {
      {false, 0x3B, 0x00, 0},  // F1
      {false, 0x3E, 0x00, 3},  // F4
      {false, 0x42, 0x00, 7},  // F8
      {false, 0x43, 0x00, 8},  // F9
      {false, 0x1E, 'a', 8},   // a letter is no menu key on a keyboard console
      {false, 0x01, 0x1B, 8},  // Esc
      {true, 0x1E, 'a', 0},    // a
      {true, 0x1E, 'A', 0},    // A
      {true, 0x1E, 0x00, 0},   // Alt-A
      {true, 0x1E, 0x01, 0},   // Ctrl-A
      {true, 0x30, 'b', 1},   {true, 0x2E, 'c', 2},  {true, 0x20, 'd', 3},
      {true, 0x12, 'e', 4},   {true, 0x21, 'f', 5},  {true, 0x22, 'g', 6},
      {true, 0x23, 'h', 7},   {true, 0x3B, 0x00, 8},  // F1 on a terminal
      {true, 0x17, 'i', 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "terminal " << c.terminal << " scan " << int(c.scan));
    SelectKeyTables(c.terminal);
    pc_.PushKey(c.scan, c.character);
    EXPECT_EQ(ReadMenuKey(), c.index);
  }
}

TEST_F(KeysTest, NavigationKeysFollowTheConsoleKind) {
  struct Case {
    bool terminal;
    uint8_t scan;
    uint8_t index;
  };
  const Case cases[] = {
      {false, 0x0F, kNavTab},     {false, 0x1C, kNavEnter},    {false, 0x39, kNavSpace},
      {false, 0x3B, kNavF1},      {false, 0x42, kNavF8},       {false, 0x47, kNavHome},
      {false, 0x48, kNavUp},      {false, 0x49, kNavPgUp},     {false, 0x4B, kNavLeft},
      {false, 0x4D, kNavRight},   {false, 0x4F, kNavEnd},      {false, 0x50, kNavDown},
      {false, 0x51, kNavPgDn},    {false, 0x1E, kNavNotFound}, {false, 0x01, kNavNotFound},
      {true, 0x1E, kNavF1},       {true, 0x23, kNavF8},        {true, 0x12, kNavF5},
      {true, 0x3B, kNavNotFound}, {true, 0x50, kNavDown},      {true, 0x0F, kNavTab},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "terminal " << c.terminal << " scan " << int(c.scan));
    SelectKeyTables(c.terminal);
    EXPECT_EQ(LookupNavigationKey(c.scan), c.index);
  }
}

TEST_F(KeysTest, WaitKeyEmptiesTypeAheadAndReadsWithoutEcho) {
  // The y is expected back, so it stands for a key typed after the flush; that a flush was
  // requested shows in the recorded function number.
  pc_.PushKey(0x15, 'y');
  EXPECT_EQ(WaitKey(), 'y');
  EXPECT_EQ(pc_.dos_.last_flush_function_, 0x07);
}

TEST_F(KeysTest, BeepGoesThroughDos) {
  Beep();
  EXPECT_EQ(pc_.dos_.bells_, 1);
}

// An extended key comes from DOS as 00h and its scan code; a scan code of
// 1Bh is read as Esc unless the wait drops it with its 00h.
TEST_F(KeysTest, WaitForEscapeDropsAnExtendedKeysScanCodeWhereAsked) {
  for (const bool dropped : {false, true}) {
    SCOPED_TRACE(dropped ? "dropped" : "read as a key");
    Reset();
    for (int character : {0x00, 0x1B, int{'x'}, 0x1B}) pc_.PushKey(0, static_cast<uint8_t>(character));
    WaitForEscape({.read_function = kDosReadRaw,
                   .type_ahead = TypeAhead::kKept,
                   .extended_keys_dropped = dropped});
    EXPECT_EQ(pc_.keyboard_.keys_.size(), dropped ? 0u : 2u);
  }
}

// The waits for Esc on the machine: a key typed while the program is busy
// (type-ahead), then the wait, then "done" and an any-key pause. The
// snapshot at the first input point after the keys shows whether they
// ended the wait.
TEST(WaitForEscapeTest, TypeAheadAsEachScreenTakesIt) {
  const EscapeWait flush_every_key = {};
  const EscapeWait flush_once = {.read_function = kDosReadNoEcho,
                                 .type_ahead = TypeAhead::kFlushedOnce,
                                 .extended_keys_dropped = false};
  const EscapeWait kept = {.read_function = kDosReadNoEcho,
                           .type_ahead = TypeAhead::kKept,
                           .extended_keys_dropped = false};
  struct Case {
    const char* what;
    EscapeWait how;
    std::string_view keys;  // delivered while the program is busy, or at the wait
    bool ended;
  };
  const Case cases[] = {
      {"Esc typed ahead is thrown away before every key", flush_every_key, "now key Esc\n", false},
      {"Esc typed ahead is thrown away when the wait starts", flush_once, "now key Esc\n", false},
      {"Esc typed ahead ends a wait that keeps it", kept, "now key Esc\n", true},
      {"other keys before Esc in the type-ahead are passed over", kept,
       "now key A\nnow key B\nnow key Esc\n", true},
      {"at the wait Esc ends it, however it reads", flush_once, "wait 2s\nkey Esc\n", true},
      {"a key that is not Esc does not", flush_every_key, "wait 2s\nkey Enter\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::MachineFixture fixture;
    const test_support::RunResult run =
        fixture.Run("wait 100ms\n" + std::string(c.keys) + "snap first\nkey Esc\nkey Esc\n", [&] {
          ClearScreen();
          SpinSlices(16);  // about a second and a half at 8 MHz
          WaitForEscape(c.how);
          PrintText("done");
          WaitKey();
        });
    EXPECT_EQ(run.Snap("first").Text(1, 1, 4), c.ended ? "done" : "    ");
  }
}

}  // namespace
}  // namespace fdu
