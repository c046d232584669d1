/*
 * Checks ShownScreen as the record of the last picture: Differs compares a view with what Remember
 * last stored, and is true before anything is stored. One test alters a single property at a time
 * and expects a difference until the view is remembered again; the other alters the cell memory
 * behind an unchanged pointer.
 */
#include "frontend/terminal/shown_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace frontend {
namespace {

TEST(ShownScreenTest, AnythingTheTerminalShowsCountsAsAChange) {
  // Character and attribute bytes alternate, so index 0 is the first character and index 3999 the
  // last attribute.
  std::vector<uint8_t> cells(80 * 25 * 2, 0x07);
  machine::ScreenView base;
  base.cells = cells.data();
  base.lcd = "FIELD DIAGNOSTIC";
  struct Case {
    std::string name;
    std::function<void(machine::ScreenView&, std::vector<uint8_t>&)> change;
  };
  // Each value must differ from the one in base, or its case fails; lcd[15], for instance, turns
  // the final C of the 16 characters into S.
  const std::vector<Case> cases = {
      {"a character", [](auto&, auto& c) { c[0] = 'A'; }},
      {"the last attribute", [](auto&, auto& c) { c.back() = 0x70; }},
      {"the mode", [](auto& v, auto&) { v.mode = 1; }},
      {"the columns", [](auto& v, auto&) { v.columns = 40; }},
      {"the adapter", [](auto& v, auto&) { v.monochrome_adapter = true; }},
      {"the cursor shown", [](auto& v, auto&) { v.cursor_visible = true; }},
      {"the cursor's row", [](auto& v, auto&) { v.cursor_row = 24; }},
      {"the cursor's column", [](auto& v, auto&) { v.cursor_column = 79; }},
      {"the cursor's shape", [](auto& v, auto&) { v.cursor_start = 0; }},
      {"the cursor's end", [](auto& v, auto&) { v.cursor_end = 13; }},
      {"the border", [](auto& v, auto&) { v.border = 1; }},
      {"blink", [](auto& v, auto&) { v.blink = false; }},
      {"the LCD", [](auto& v, auto&) { v.lcd[15] = 'S'; }},
      {"the speed", [](auto& v, auto&) { v.high_speed = true; }},
      {"keyclick", [](auto& v, auto&) { v.keyclick = true; }},
      {"no cells", [](auto& v, auto&) { v.cells = nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> memory = cells;
    machine::ScreenView view = base;
    // The copied view still points at the shared cells; without this line, changes to memory would
    // go unseen.
    view.cells = memory.data();
    ShownScreen shown;
    EXPECT_TRUE(shown.Differs(view));  // nothing shown yet
    shown.Remember(view);
    EXPECT_FALSE(shown.Differs(view));
    c.change(view, memory);
    EXPECT_TRUE(shown.Differs(view));
    shown.Remember(view);
    EXPECT_FALSE(shown.Differs(view));
  }
}

TEST(ShownScreenTest, KeepsItsOwnCopyOfTheCells) {
  std::vector<uint8_t> memory(80 * 25 * 2, 0);
  machine::ScreenView view;
  view.cells = memory.data();
  ShownScreen shown;
  shown.Remember(view);
  memory[1234] = 'Z';  // the machine writes on into the same memory
  EXPECT_TRUE(shown.Differs(view));
  // With the old byte back the contents match again, though nothing was remembered in between.
  memory[1234] = 0;
  EXPECT_FALSE(shown.Differs(view));
}

}  // namespace
}  // namespace frontend
