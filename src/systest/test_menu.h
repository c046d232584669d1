// The system test menu: the tests this machine offers, each switched on or
// off, and the keys that start a run, show the errors and the help page.
#pragma once

#include <cstdint>
#include <string_view>

namespace fdu {

inline constexpr uint8_t kTestMenuEntries = 14;
// Entries 11..13: the prepared places of a test-mode field.
inline constexpr uint8_t kFirstTestModeEntry = 11;
inline constexpr uint8_t kTestModeRow12Entry = 12;
inline constexpr uint8_t kTestModeRow15Entry = 13;

// Which of the entries that depend on the machine exist, and with them the
// place of the test-mode field. Start-up calls it once; every other entry
// keeps its fixed availability.
void MarkTestEntries(bool lcd_panel, bool speed_switch_row15, bool speed_switch_row12);
bool TestEntryAvailable(uint8_t entry);
// The highlighted entry; kept between visits.
uint8_t& CurrentTestEntry();
// The target of one movement from `from` in a table, skipping entries that
// are not available.
enum class TestMenuMove : uint8_t { kNext, kPrevious, kSideways };
uint8_t MoveTarget(TestMenuMove move, uint8_t from);

// The test-mode field's value as the menu shows it (" Single Test    ").
std::string_view TestModeText();

void DrawSystemTestMenu();
// Draws the menu and runs its keys; returns when F8 asks for the main menu.
void SystemTestMenu();

}  // namespace fdu
