// What start-up learns about the machine, kept for the whole run, and the
// hooks through which start-up tells the setup and system test code.
#pragma once

#include <cstdint>
#include <optional>

namespace fdu {

struct StartupFacts {
  bool FrontPanelPresent = true;   // LCD unit and three pushbuttons
  bool SpeedSelectable = false;    // the processor speed can be switched
  bool KeyclickAvailable = false;  // keyclick can be switched on and off
  // Segment of the 1001h-paragraph block for the expansion memory test.
  std::optional<uint16_t> ExpansionTestBuffer;
  // Restart the machine at exit instead of returning to DOS; hard disk
  // preparation sets it.
  bool RestartOnExit = false;
  // Which system test entries the machine can run.
  bool LcdPanelTestAvailable = false;
  bool SpeedSwitchTestRow15Available = false;  // with the front panel
  bool SpeedSwitchTestRow12Available = false;  // without it
};

StartupFacts& Facts();

// Filled in by the setup and system test code when it is linked in; a null
// entry is skipped.
struct StartupHooks {
  // Which setup fields exist: front panel, speed, keyclick.
  void (*configure_setup_fields)(bool front_panel_present, bool speed_selectable,
                                 bool keyclick_available) = nullptr;
  // The setup record from memory sizes, CMOS and clock.
  void (*init_setup_config)() = nullptr;
  // Which system test entries are offered.
  void (*mark_test_entries)(bool lcd_panel, bool speed_switch_row15,
                            bool speed_switch_row12) = nullptr;
};

StartupHooks& RegisteredStartupHooks();

}  // namespace fdu
