/*
 * Feeds typed lines straight to the two selection parsers and compares the record they leave. Both
 * tables pair a line with its verdict and the expected selections. Each case starts from a fresh
 * record in which something is then selected, so a parser that did not clear the old selection
 * first would fail. The line is traced, so a failing case names itself.
 */
#include "diagnostics/parallel/parallel_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace fdu {
namespace {

TEST(ParallelCommandsTest, TestSelection) {
  struct Case {
    std::string line;
    bool accepted;
    std::array<bool, 3> selected;
  };
  // Digits are read one at a time, so "T 13" names tests 1 and 3, not thirteen. In "T 1 2" test 1
  // is already set when the second space ends the parse.
  const Case cases[] = {
      {"T\r", true, {false, false, false}},
      {"T 1,3\r", true, {true, false, true}},
      {"T 13\r", true, {true, false, true}},
      {"T 3,,2,\r", true, {false, true, true}},
      {"T \r", true, {false, false, false}},
      {"T 4\r", false, {false, false, false}},
      // Tests named before the fault stay selected.
      {"T 2,4,1\r", false, {false, true, false}},
      {"T1\r", false, {false, false, false}},
      {"T 1 2\r", false, {true, false, false}},
      {"T 0\r", false, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ParallelTestState s;
    s.TestSelected = {true, true, true};  // every T starts from nothing
    EXPECT_EQ(ApplyTestCommand(c.line, s), c.accepted);
    EXPECT_EQ(s.TestSelected, c.selected);
  }
}

TEST(ParallelCommandsTest, PortSelectionSetsRegistersAndVector) {
  struct Case {
    std::string line;
    std::array<uint16_t, 2> table;
    bool accepted;
    uint8_t selection;
    uint16_t data_port;
    uint8_t vector;
  };
  // An LPT2 that is not listed has base 0, which makes the registers 0, 1 and 2; a control port of
  // 2 is not 37Ah, so the vector is 0Dh.
  const Case cases[] = {
      {"P 1\r", {0x378, 0}, true, '1', 0x378, 0x0F},
      {"P 2\r", {0x378, 0x278}, true, '2', 0x278, 0x0D},
      // The vector follows the base, not the BIOS's numbering.
      {"P 1\r", {0x3BC, 0x378}, true, '1', 0x3BC, 0x0D},
      {"P 2\r", {0x3BC, 0x378}, true, '2', 0x378, 0x0F},
      {"P 1\r", {0x278, 0}, true, '1', 0x278, 0x0D},
      // Characters after the digit are not looked at.
      {"P 1,2\r", {0x378, 0x278}, true, '1', 0x378, 0x0F},
      // An LPT2 the BIOS does not list is still selected; starting refuses it.
      {"P 2\r", {0x378, 0}, true, '2', 0x0000, 0x0D},
      {"P\r", {0x378, 0x278}, true, '0', 0, 0},
      {"P \r", {0x378, 0x278}, true, '0', 0, 0},
      {"P 3\r", {0x378, 0x278}, false, '0', 0, 0},
      {"P2\r", {0x378, 0x278}, false, '0', 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " " + std::to_string(c.table[0]) + "," + std::to_string(c.table[1]));
    ParallelTestState s;
    s.PortTable = {c.table[0], c.table[1], 0, 0};
    ASSERT_TRUE(ApplyPortCommand("P 1\r", s));  // something selected before
    EXPECT_EQ(ApplyPortCommand(c.line, s), c.accepted);
    EXPECT_EQ(s.PortSelection, c.selection);
    EXPECT_EQ(ParallelPortSelected(s), c.selection != '0');
    EXPECT_EQ(s.PortFlags[0], c.selection == '1');
    EXPECT_EQ(s.PortFlags[1], c.selection == '2');
    // A cleared selection leaves the registers of the earlier "P 1" in place, so they say nothing
    // about this line and are not compared.
    if (c.selection != '0') {
      EXPECT_EQ(s.DataPort, c.data_port);
      EXPECT_EQ(s.StatusPort, c.data_port + 1);
      EXPECT_EQ(s.ControlPort, c.data_port + 2);
      EXPECT_EQ(s.Vector, c.vector);
      EXPECT_EQ(SelectedLpt(s), c.selection == '2' ? 1 : 0);
    }
  }
}

}  // namespace
}  // namespace fdu
