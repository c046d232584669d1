/*
 * Keeps the setup record's clock running on screen. ClockTick watches the DOS second; when it
 * differs from LastSecondSeen, AdvanceSetupClock moves the record on and DrawClock shows it. DOS
 * supplies only the signal that a second has passed, so the shown time can differ from DOS time.
 */
#include "setup/setup_clock_tick.h"

#include <cstdio>

#include "console/pc.h"
#include "console/print.h"
#include "setup/setup_config.h"
#include "setup/setup_field_draw.h"
#include "setup/setup_fields.h"
#include "setup/setup_texts.h"
#include "setup/typed_entry.h"

namespace fdu {

namespace {

using setup_texts::ClockText;

}  // namespace

std::string SetupTimeText() {
  const SetupConfig& config = Config();
  return ClockText(config.Hours, ':', config.Minutes, config.Seconds);
}

std::string SetupDateText() {
  const SetupConfig& config = Config();
  return ClockText(config.Month, '/', config.Day, config.Year);
}

// Each unit that overflows resets and carries into the next; the first that does not ends the
// carry. 23:59:59 on 12/31/99 becomes 00:00:00 on 1/1/00.
void AdvanceSetupClock() {
  SetupConfig& c = Config();
  if (++c.Seconds < 60) return;
  c.Seconds = 0;
  if (++c.Minutes < 60) return;
  c.Minutes = 0;
  if (++c.Hours < 24) return;
  c.Hours = 0;
  if (++c.Day <= DaysInMonth(c.Month, c.Year)) return;
  c.Day = 1;
  if (++c.Month <= 12) return;
  c.Month = 1;
  if (++c.Year > 99) c.Year = 0;
}

void ClockTick() {
  const uint8_t seconds = Pc().dos().GetTime().second;
  SetupConfig& config = Config();
  if (seconds == config.LastSecondSeen) {
    // Serves a redraw requested by a clock load without advancing the time.
    if (SetupFlags().ClockRedraw) {
      SetupFlags().ClockRedraw = false;
      DrawClock();
    }
    return;
  }
  // One second per change seen, however long the wait was: the clock only
  // has to look alive, the save writes what it shows.
  config.LastSecondSeen = seconds;
  AdvanceSetupClock();
  DrawClock();
}

void DrawClock() {
  platform::Video& video = Pc().video();
  const platform::CursorInfo cursor = video.ReadCursor();
  HideCursor();
  const bool typing = SetupFlags().Typing;
  for (uint8_t field : {kFieldTime, kFieldDate}) {
    // A field being typed into is skipped, so a tick does not redraw it mid-entry.
    if (typing && CurrentField() == field) continue;
    DrawField(field, CurrentField() == field);
  }
  video.SetCursorPosition(cursor.row, cursor.column);
  video.SetCursorShape(cursor.shape);
}

}  // namespace fdu
