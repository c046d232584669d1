// What a frontend gives the machine and sees of it: input events, the
// screen, the bell. The frontends know the machine only through this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/core/scheduler.h"
#include "machine/core/work_watch.h"

namespace machine {

// A physical key, named by its scan code set 1 make code: 00xxh for the
// plain keys, E0xxh for the keys sent with an E0h prefix, E11Dh for Pause.
using KeyId = uint16_t;
constexpr KeyId kKeyPause = 0xE11D;
// The modifier keys frontends press around a combination.
constexpr KeyId kKeyLeftShift = 0x2A;
constexpr KeyId kKeyLeftCtrl = 0x1D;
constexpr KeyId kKeyLeftAlt = 0x38;
constexpr KeyId kKeyPrintScreen = 0xE037;

// What the screen shows now.
struct ScreenView {
  uint8_t mode = 3;
  int columns = 80;
  int rows = 25;
  bool monochrome_adapter = false;
  const uint8_t* cells = nullptr;  // rows × columns of (character, attribute)
  bool cursor_visible = false;     // on the screen and enabled
  int cursor_row = 0;              // 0-based
  int cursor_column = 0;
  uint8_t cursor_start = 6;        // scan lines of the cursor shape
  uint8_t cursor_end = 7;
  uint8_t border = 0;              // colour of the border round the text (0..15)
  // Attribute bit 7 blinks the character; false: it brightens the background.
  bool blink = true;
  // The adapter's colour lines to the monitor that work (bit 0 blue, 1
  // green, 2 red, 3 intensity): a colour is shown as its bits AND these.
  uint8_t colour_lines = 0x0F;
  std::string lcd;                 // the front panel's 16 characters, empty without one
  bool high_speed = false;
  bool keyclick = false;
  // Long work the machine is busy with (work_watch.h), for the host's own
  // status row, title or panel: kind kNone but while it goes on.
  MachineWork work;
};

// What a host may do to the machine while the machine has called it.
class HostContext {
 public:
  virtual ~HostContext() = default;
  virtual void KeyDown(KeyId key) = 0;
  virtual void KeyUp(KeyId key) = 0;
  virtual void FrontPanelButton(int number, bool down) = 0;  // 1..3
  virtual void SpeedSwitch() = 0;
  virtual void RequestReset() = 0;     // carried out when the host call returns
  virtual void RequestPowerOff() = 0;  // likewise
  virtual ScreenView Screen() const = 0;
  virtual Nanos Now() const = 0;
  // What went wrong with the kept state since the last call (a CMOS write
  // that failed, say), one line each, for the host to show.
  virtual std::vector<std::string> TakeMessages() { return {}; }
};

class Host {
 public:
  virtual ~Host() = default;
  // An input point: the program waits for something from outside and the
  // machine has nothing to do before `deadline` (kNever: nothing at all).
  // The host delivers what input it has and returns the virtual time to go
  // on at: no earlier than `now`, no later than `deadline`.
  virtual Nanos WaitInput(HostContext& machine, Nanos now, Nanos deadline) = 0;
  // Called often while the program is busy; must be cheap.
  virtual void Poll(HostContext& machine, Nanos now) = 0;
  // After every stretch of virtual time the processor consumed, also in a
  // HLT and in POST, where no input may be given: where a host keeps
  // virtual time in step with the wall clock (wall_pacing.h). Must be cheap.
  virtual void AfterTimeStep(Nanos /*now*/) {}
  virtual void Bell() = 0;
};

}  // namespace machine
