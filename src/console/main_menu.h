// The main menu: eight option boxes bound to F1..F8 (A..H on a terminal).
#pragma once

#include <cstdint>

namespace fdu {

// The functions behind the main menu's keys that live in other parts of the
// program. They register here when they are linked in; a key whose entry is
// null beeps like F4.
struct MainMenuHandlers {
  void (*system_setup)() = nullptr;  // F1: setup screen and its key loop
  // F2: resets its own count and runs the equipment check on its screen;
  // gives the number of discrepancies.
  uint16_t (*equipment_check)() = nullptr;
  void (*record_equipment_errors)(uint16_t count) = nullptr;  // into the test counters
  void (*system_test_menu)() = nullptr;                       // F2 after a clean check
  void (*disk_test)() = nullptr;                              // F3
  void (*hard_disk_preparation)() = nullptr;                  // F5
  void (*show_error_history)() = nullptr;                     // F6
};

MainMenuHandlers& RegisteredMainMenuHandlers();

void DrawMainMenu();
// Draws the menu and runs its key loop; the run leaves it only through exit.
[[noreturn]] void MainMenu();
// F2: the equipment check, then the system test menu or the discrepancy text.
void TestSystem();

}  // namespace fdu
