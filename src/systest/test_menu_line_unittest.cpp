/*
 * Feeds typed characters to ReadTestMenuLine and checks the returned line, the echo on the screen,
 * the bells, the stop request and the keys left in the queue.
 */
#include "systest/test_menu_line.h"

#include <gtest/gtest.h>

#include <string>

#include "systest/test_contract.h"
#include "test_support/console_fixture.h"

namespace fdu {
namespace {

using test_support::ConsoleTest;

class TestMenuLineTest : public ConsoleTest {
 protected:
  void Type(std::string_view keys) {
    // The scan code is 0 throughout, as the line reader is tested on characters alone.
    for (char c : keys) pc_.PushKey(0, static_cast<uint8_t>(c));
  }
};

TEST_F(TestMenuLineTest, EchoesTheLineAndTakesBackspaceBackOnTheScreenToo) {
  AbortRequested() = kNoAbort;
  // The first backspace meets an empty line and is ignored, the second takes back the 3, and the 2
  // replaces it.
  Type("\bT 13\b2\r");
  std::string line = "left over";
  EXPECT_TRUE(ReadTestMenuLine(line, 9, EscapeEcho::kSilent));
  EXPECT_EQ(line, "T 12\r");
  // The backspace on the empty line wrote nothing: the echo starts at column 1.
  EXPECT_EQ(pc_.video_.TextAt(1, 1, 6), "T 12  ");
  EXPECT_EQ(pc_.dos_.bells_, 0);
  EXPECT_EQ(AbortRequested(), kNoAbort);
  EXPECT_TRUE(pc_.keyboard_.keys_.empty());
}

TEST_F(TestMenuLineTest, KeysPastTheLimitRingTheBellButTheReturnStillFits) {
  Type("abcdefghij\r");
  std::string line;
  EXPECT_TRUE(ReadTestMenuLine(line, 3, EscapeEcho::kEchoed));
  EXPECT_EQ(line, "abc\r");
  // Ten letters against a limit of three leave seven refused keys, one bell each.
  EXPECT_EQ(pc_.dos_.bells_, 7);
  EXPECT_EQ(pc_.video_.TextAt(1, 1, 5), "abc  ");
}

TEST_F(TestMenuLineTest, EscStopsTheSystemTestAndIsEchoedOnlyWhereTheMenuDoesSo) {
  for (const EscapeEcho echo : {EscapeEcho::kSilent, EscapeEcho::kEchoed}) {
    SCOPED_TRACE(echo == EscapeEcho::kEchoed ? "echoed" : "silent");
    Reset();
    AbortRequested() = kNoAbort;
    // The literal is split because c is a hex digit and would otherwise be read as part of the
    // escape.
    Type("ab\x1b" "c");
    std::string line;
    EXPECT_FALSE(ReadTestMenuLine(line, 9, echo));
    EXPECT_EQ(AbortRequested(), kAbort);
    EXPECT_EQ(pc_.video_.TextAt(1, 1, 3), echo == EscapeEcho::kEchoed ? "ab\x1b" : "ab ");
    EXPECT_EQ(pc_.keyboard_.keys_.size(), 1u);  // what follows Esc is left for later
  }
}

}  // namespace
}  // namespace fdu
