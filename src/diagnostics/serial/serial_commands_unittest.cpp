/*
 * Feeds typed lines, carriage return included, to the command reader and the two selectors and
 * compares what comes back. Each test walks a table; the selector tests build fresh settings for
 * every row, put a starting selection in them, run the line, then check both the message and the
 * selection left behind. The starting selection matters, because a new choice replaces the old one
 * and a fault keeps what was set ahead of it.
 */
#include "diagnostics/serial/serial_commands.h"

#include <gtest/gtest.h>

#include <string>

namespace fdu {
namespace {

TEST(SerialCommandsTest, TheFirstCharacterChoosesTheCommand) {
  struct Case {
    std::string_view line;
    SerialCommand command;
  };
  // The rest of the line is ignored: "2xyz" still means run continuously, while " T" with its
  // leading blank is no command.
  const Case cases[] = {
      {"\r", SerialCommand::kLeave},          {"T 1\r", SerialCommand::kSelectTests},
      {"t 2\r", SerialCommand::kSelectTests}, {"P\r", SerialCommand::kSelectPorts},
      {"p 1\r", SerialCommand::kSelectPorts}, {"1\r", SerialCommand::kRunOnce},
      {"2xyz\r", SerialCommand::kRunContinuously}, {"3\r", SerialCommand::kShowHistory},
      {"4 more\r", SerialCommand::kStartTesting},  {"x\r", SerialCommand::kNothing},
      {" T\r", SerialCommand::kNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line));
    EXPECT_EQ(CommandOf(c.line), c.command);
  }
}

TEST(SerialCommandsTest, TestSelectionsAndTheirMessages) {
  using Tests = std::array<bool, 4>;
  struct Case {
    std::string_view line;
    Tests before;
    Tests after;
    std::string_view message;
  };
  const Tests none{};
  const Tests all{true, true, true, true};
  // A number has one or two digits: "04" is test 4, "12" is no such test, and the third digit of
  // "023" stands where a comma or the return belongs. In "T 3,5,1" test 3 is set, 5 stops the line
  // and 1 is not reached.
  const Case cases[] = {
      {"T\r", none, all, ""},
      {"T A\r", none, all, ""},
      {"t a and more\r", none, all, ""},
      {"T 1,3\r", all, {true, false, true, false}, ""},
      {"t 2\r", none, {false, true, false, false}, ""},
      {"T 04\r", none, {false, false, false, true}, ""},
      {"T 4,1,4\r", none, {true, false, false, true}, ""},
      {"T 5\r", all, none, kNoSuchTestMessage},
      {"T 12\r", none, none, kNoSuchTestMessage},
      {"T 0\r", none, none, kNoSuchTestMessage},
      {"T1\r", all, all, kNeedSpaceMessage},  // nothing cleared without the space
      {"T 1,\r", none, {true, false, false, false}, kDigitMessage},
      {"T 2,x\r", none, {false, true, false, false}, kDigitMessage},
      {"T 1x\r", none, none, kDigitMessage},
      {"T 123\r", none, none, kNoSuchTestMessage},
      {"T 023\r", none, none, kDigitMessage},
      {"T \r", all, none, kDigitMessage},
      {"T 3,5,1\r", none, {false, false, true, false}, kNoSuchTestMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line));
    SerialTestSettings s;
    s.Tests = c.before;
    EXPECT_EQ(SelectTests(c.line, s), c.message);
    EXPECT_EQ(s.Tests, c.after);
  }
}

TEST(SerialCommandsTest, PortSelectionsAndTheirMessages) {
  using Ports = std::array<uint8_t, 2>;
  struct Case {
    std::string_view line;
    Ports after;
    std::string_view message;
  };
  const Case cases[] = {
      {"P\r", {'1', '2'}, ""},
      {"P 1\r", {'1', '0'}, ""},
      {"p 2\r", {'0', '2'}, ""},
      {"P 1,2\r", {'1', '0'}, kDigitMessage},
      {"P 3\r", {'0', '0'}, ""},
      {"P \r", {'0', '0'}, ""},
      {"P1\r", {'0', '0'}, kNeedSpaceMessage},  // the "T" text, as the program has it
      {"P 2 \r", {'0', '2'}, kDigitMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line));
    SerialTestSettings s;
    // Both ports start selected, so a '0' in the result shows that the line cleared that port.
    s.Port = {'1', '2'};
    EXPECT_EQ(SelectPorts(c.line, s), c.message);
    EXPECT_EQ(s.Port, c.after);
  }
}

}  // namespace
}  // namespace fdu
