/*
 * Runs the setup screen's input as one loop: wait, clear the message line, read a key, dispatch
 * it. A key found in the navigation table goes to the command handler, any other is typed into the
 * highlighted field. The outcome decides whether the next pass goes through the loop top, which
 * disarms both confirmations, or skips it so that an armed one survives. Typed text is committed
 * when a command key ends it, before that key acts. The steps share the status flags, the typed
 * buffer and the current field.
 */
#include "setup/setup_keys.h"

#include "console/console_state.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "setup/setup_choices.h"
#include "setup/setup_clock_tick.h"
#include "setup/setup_config.h"
#include "setup/setup_field_draw.h"
#include "setup/setup_fields.h"
#include "setup/setup_help.h"
#include "setup/setup_screen.h"
#include "setup/typed_entry.h"

#include "setup/setup_texts.h"

namespace fdu {

namespace {

using setup_texts::kConfigErased;
using setup_texts::kMemorySizeChanged;
constexpr std::string_view kSavePrompt = "Press F5 again to save settings and reboot the system.";
constexpr std::string_view kSavePromptTerminal =
    "Press E again to save settings and reboot the system.";
constexpr std::string_view kLeavePrompt =
    "The above settings have not been saved.  Press F8 again if this is OK.";
constexpr std::string_view kLeavePromptTerminal =
    "The above settings have not been saved.  Press H again if this is OK.";


// Where a handled key sends the loop.
enum class Next {
  kLoopTop,  // disarm the confirmations, show a pending message
  kIdle,     // straight back to waiting: a confirmation stays armed
  kLeave,    // back to the main menu
};

// Shows at most one pending message a pass. If both flags are set, the erased message comes first
// and the memory message waits for the next pass through here.
void LoopTop() {
  SetupStatus& flags = SetupFlags();
  flags.SaveArmed = false;
  flags.LeaveArmed = false;
  if (flags.ConfigErased) {
    ShowMessage(kConfigErased);
    flags.ConfigErased = false;
  } else if (flags.MemorySizeChanged) {
    ShowMessage(kMemorySizeChanged);
    flags.MemorySizeChanged = false;
  }
}

// Keeps the clock running until a key is waiting.
void IdleUntilKey() {
  platform::KeyStroke waiting;
  for (;;) {
    ClockTick();
    // The key is only looked at here; SetupKeyLoop takes it with ReadKey.
    if (Pc().keyboard().KeyAvailable(&waiting)) return;
    Pc().cpu().Idle();
  }
}

void PlaceTypingCursor() {
  const SetupField& field = SetupFieldTable()[CurrentField()];
  // The cursor stands just after the typed text: four characters in the date field, which starts
  // at column 20, put it at column 24.
  SetCursor(field.value_row, static_cast<uint8_t>(field.value_column + Typed().TypedCount()));
  RestoreCursorShape();
}

void TypedCharacter(uint8_t character) {
  const SetupField& field = SetupFieldTable()[CurrentField()];
  if (!field.FieldTyped) {
    ShowMessage(kInvalidEntry);
    return;
  }
  if (!SetupFlags().Typing) StartTyping();
  TypeIntoField(character, field.typed_max);
  DrawField(CurrentField(), true);
  PlaceTypingCursor();
}

void CommitTyped() {
  const std::span<const uint8_t> text = Typed().Typed();
  switch (CurrentField()) {
    case kFieldHardDiskC:
      CommitDriveType(false, text);
      break;
    case kFieldHardDiskD:
      CommitDriveType(true, text);
      break;
    case kFieldDate:
      CommitDate(text);
      break;
    case kFieldTime:
      CommitTime(text);
      break;
    default:
      break;
  }
}

void EndTyping() {
  // With nothing left in the buffer there is no commit, so typing and then erasing it all keeps
  // the old value.
  if (Typed().TypedCount() > 0) CommitTyped();
  SetupStatus& flags = SetupFlags();
  flags.Typing = false;
  HideCursor();
  flags.ClockRedraw = true;
  // The clock redraws the date and time by itself; a drive type shows what
  // it now holds, with its geometry, whatever key comes next.
  if (CurrentField() == kFieldHardDiskC || CurrentField() == kFieldHardDiskD) {
    DrawField(CurrentField(), true);
    HideCursor();
  }
}

Next SaveSettings() {
  SetupStatus& flags = SetupFlags();
  // The second press in a row saves. The first arms and returns kIdle, since kLoopTop would disarm
  // it before the next key.
  if (flags.SaveArmed) SaveConfigAndReboot();
  flags.SaveArmed = true;
  flags.LeaveArmed = false;
  ShowMessage(Console().TerminalMode ? kSavePromptTerminal : kSavePrompt);
  return Next::kIdle;
}

Next MainMenuKey() {
  SetupStatus& flags = SetupFlags();
  // Drops a pending save, so with unsaved settings F5, F8, F5 only prompts again.
  flags.SaveArmed = false;
  if (flags.LeaveArmed || !ConfigDiffersFromCmos()) return Next::kLeave;
  flags.LeaveArmed = true;
  ShowMessage(Console().TerminalMode ? kLeavePromptTerminal : kLeavePrompt);
  return Next::kIdle;
}

Next CommandKey(uint8_t index, uint8_t character) {
  SetupStatus& flags = SetupFlags();
  if (flags.Typing) {
    // The space bar is in the key table for Next Choice, but while typing it
    // is a blank between numbers.
    if (character == kSpace) {
      TypedCharacter(character);
      return Next::kLoopTop;
    }
    EndTyping();
  }
  // A rejected date or time cancels the key that ended it, so the highlight stays on the field and
  // the format message stays up. Clearing the flag limits this to that one key.
  if (flags.EntryRejected) {
    flags.EntryRejected = false;
    return Next::kLoopTop;
  }
  switch (index) {
    case kNavTab:
      // Tab carries a character; Shift+Tab arrives with the same scan code and character 0.
      MoveHighlight(character == 0 ? Movement::kPrevious : Movement::kNext);
      break;
    case kNavEnter:
      MoveHighlight(Movement::kNext);
      break;
    case kNavSpace:
    case kNavF2:
      ApplyChoice(Choice::kNext);
      break;
    case kNavF1:
      ApplyChoice(Choice::kPrevious);
      break;
    case kNavF3:
      LoadDefaultConfig();
      DrawFields();
      break;
    case kNavF4:
      ReadCmosConfig();
      DrawFields();
      break;
    case kNavF5:
      return SaveSettings();
    case kNavF7:
      ShowSetupHelp();
      break;
    case kNavF8:
      return MainMenuKey();
    case kNavHome:
    case kNavPgUp:
      MoveHighlight(Movement::kFirst);
      break;
    case kNavUp:
      MoveHighlight(Movement::kUp);
      break;
    case kNavLeft:
      MoveHighlight(Movement::kLeft);
      break;
    case kNavRight:
      MoveHighlight(Movement::kRight);
      break;
    case kNavEnd:
    case kNavPgDn:
      MoveHighlight(Movement::kLast);
      break;
    case kNavDown:
      MoveHighlight(Movement::kDown);
      break;
    default:  // F6 has no function here
      ShowMessage(kInvalidEntry);
      break;
  }
  return Next::kLoopTop;
}

void Leave() {
  SetupStatus& flags = SetupFlags();
  const bool clock_changed = flags.ClockChanged;
  flags = SetupStatus{};
  // ClockChanged alone outlives the screen; the other flags start afresh on the next visit.
  flags.ClockChanged = clock_changed;
  Console().PaletteIndex = kPalBody;
}

}  // namespace

void SetupKeyLoop() {
  Next next = Next::kLoopTop;
  for (;;) {
    if (next == Next::kLoopTop) LoopTop();
    IdleUntilKey();
    // Cleared before the key is handled, so that a message the handler shows stays up until the
    // next key.
    ClearMessageLine();
    const platform::KeyStroke key = Pc().keyboard().ReadKey();
    const uint8_t index = LookupNavigationKey(key.scan);
    if (index != kNavNotFound) {
      next = CommandKey(index, key.character);
    } else {
      // An extended key that is not in the table has no character to type. It is refused without
      // ending an entry in progress.
      if (key.character == 0) {
        ShowMessage(kInvalidEntry);
      } else {
        TypedCharacter(key.character);
      }
      next = Next::kLoopTop;
    }
    if (next == Next::kLeave) {
      Leave();
      return;
    }
  }
}

void SystemSetup() {
  DrawSetupScreen();
  SetupKeyLoop();
}

}  // namespace fdu
