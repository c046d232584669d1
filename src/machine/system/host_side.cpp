/*
 * Passes a host's keys, buttons and speed switch to the board's devices and gathers what the host
 * may see into one ScreenView. Resets and power-off are only noted as flags when asked for, and
 * become exceptions later, when the machine calls CarryOutRequests.
 */
#include "machine/system/host_side.h"

#include "machine/board/board.h"
#include "machine/core/power.h"
#include "machine/devices/clock_select.h"
#include "machine/devices/front_panel.h"
#include "machine/devices/keyboard.h"
#include "machine/devices/text_video.h"
#include "machine/firmware/firmware.h"

namespace machine {

void HostSide::KeyDown(KeyId key) {
  // The host names a key by its place on a 101-key keyboard. KeyUp must translate the same way, or
  // the key released would not be the one pressed.
  KeyboardDevice& keyboard = board_.keyboard();
  keyboard.KeyDown(keyboard.KeyAt101KeyPlace(key));
}

void HostSide::KeyUp(KeyId key) {
  KeyboardDevice& keyboard = board_.keyboard();
  keyboard.KeyUp(keyboard.KeyAt101KeyPlace(key));
}

void HostSide::FrontPanelButton(int number, bool down) {
  if (FrontPanel* panel = board_.front_panel()) panel->SetButton(number, down);
}

void HostSide::SpeedSwitch() { board_.clock_select().PressSwitch(); }

Nanos HostSide::Now() const { return board_.Now(); }

ScreenView HostSide::Screen() const {
  ScreenView v;
  const TextVideoAdapter& a = board_.video();
  v.mode = a.mode();
  v.columns = a.columns();
  v.rows = 25;
  v.monochrome_adapter = a.monochrome();
  v.cells = a.Cells();
  v.cursor_visible = a.CursorVisible();
  v.cursor_row = a.CursorRow();
  v.cursor_column = a.CursorColumn();
  v.cursor_start = a.CursorStart();
  v.cursor_end = a.CursorEnd();
  v.border = a.border();
  v.blink = a.blink_enabled();
  v.colour_lines = a.colour_lines();
  // Without a front panel the LCD text stays empty.
  if (const FrontPanel* panel = board_.front_panel()) {
    v.lcd.assign(panel->lcd().begin(), panel->lcd().end());
  }
  v.high_speed = board_.clock_select().high_selected();
  v.keyclick = firmware_.keyclick_on();
  v.work = board_.processor().work().View(board_.Now());
  return v;
}

// Power-off wins when both are pending. The flag is cleared before the throw, or the same request
// would be thrown again at the next time step.
void HostSide::ThrowRequested() {
  if (power_off_requested_) {
    power_off_requested_ = false;
    throw PowerOff{};
  }
  reset_requested_ = false;
  throw MachineReset{};
}

}  // namespace machine
