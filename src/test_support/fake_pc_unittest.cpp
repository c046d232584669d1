// The stand-in screen against the simulated machine's video BIOS: the same
// calls leave the same cells, so a console test on the stand-in sees what
// the program would see on the machine.
#include "test_support/fake_pc.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/pc.h"
#include "test_support/machine_fixture.h"

namespace fdu::test_support {
namespace {

using Cells = std::vector<uint16_t>;  // attribute << 8 | character, row by row

// A screen where every cell differs from its neighbours, then `calls`.
void Paint(platform::Video& video) {
  for (uint8_t row = 0; row < 25; ++row) {
    video.SetCursorPosition(row, 0);
    // Fills the row with 80 copies of one letter, 'A' for row 0 to 'Y' for row 24, in attributes
    // 0x10 to 0x28, so a line moved by a scroll still tells which row it came from.
    video.WriteCharAttr(static_cast<uint8_t>('A' + row), static_cast<uint8_t>(0x10 + row), 80);
    // Marks columns 0, 7, 14 up to 77 with the last digit of the column, so a window edge that is
    // off sideways shows up too, not only a wrong row.
    for (uint8_t column = 0; column < 80; column += 7) {
      video.SetCursorPosition(row, column);
      video.WriteCharAttr(static_cast<uint8_t>('0' + column % 10), 0x4E, 1);
    }
  }
}

Cells ReadBack(platform::Video& video) {
  Cells cells;
  for (uint8_t row = 0; row < 25; ++row) {
    for (uint8_t column = 0; column < 80; ++column) {
      // The read takes the cell under the cursor, so the cursor has to be moved for each one.
      video.SetCursorPosition(row, column);
      cells.push_back(video.ReadCharAttr());
    }
  }
  return cells;
}

struct Case {
  const char* what;
  std::function<void(platform::Video&)> calls;
};

TEST(FakeVideoTest, ScrollsAndTeletypeLeaveTheCellsTheVideoBiosLeaves) {
  const Case cases[] = {
      {"up by one in a window",
       [](platform::Video& v) { v.ScrollUp(1, 0x1F, 4, 10, 12, 60); }},
      {"up by three, whole screen",
       [](platform::Video& v) { v.ScrollUp(3, 0x07, 0, 0, 24, 79); }},
      {"up by 0 clears the window", [](platform::Video& v) { v.ScrollUp(0, 0x70, 2, 2, 20, 77); }},
      {"up by more than the window clears it",
       [](platform::Video& v) { v.ScrollUp(9, 0x2A, 5, 5, 8, 30); }},
      {"down by one in a window",
       [](platform::Video& v) { v.ScrollDown(1, 0x1F, 4, 10, 12, 60); }},
      {"down by four, whole screen",
       [](platform::Video& v) { v.ScrollDown(4, 0x07, 0, 0, 24, 79); }},
      {"down by 0 clears the window",
       [](platform::Video& v) { v.ScrollDown(0, 0x30, 10, 0, 14, 79); }},
      {"a window past the edge stops there",
       [](platform::Video& v) { v.ScrollUp(2, 0x07, 20, 70, 30, 90); }},
      {"teletype past the bottom row scrolls in the cursor's colour",
       [](platform::Video& v) {
         // Five columns are left here: "wrap " fills 75 to 79, the next character goes on past the
         // bottom row, and the line feed scrolls once more before "next".
         v.SetCursorPosition(24, 75);
         for (char c : std::string("wrap and more\r\nnext")) v.Teletype(static_cast<uint8_t>(c));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePc fake;
    Paint(fake.video());
    c.calls(fake.video());
    const Cells on_fake = ReadBack(fake.video());

    Cells on_machine;
    MachineFixture fixture;
    fixture.RunCode([&](int) {
      // Sets the 80 by 25 colour text mode before painting, the size that Paint and ReadBack count
      // on.
      Pc().video().SetMode(3);
      Paint(Pc().video());
      c.calls(Pc().video());
      on_machine = ReadBack(Pc().video());
    });
    // Stops before the loop indexes on_machine, which stays empty if the body never got as far as
    // ReadBack.
    ASSERT_EQ(on_machine.size(), on_fake.size());
    for (size_t i = 0; i < on_fake.size(); ++i) {
      // Rows and columns are reported from 1: index 165 is row 3, column 6.
      ASSERT_EQ(on_fake[i], on_machine[i]) << "row " << i / 80 + 1 << " column " << i % 80 + 1;
    }
  }
}

}  // namespace
}  // namespace fdu::test_support
