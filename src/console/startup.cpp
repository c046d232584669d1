/*
 * Takes the program from its entry to the main menu, and out of it again. Startup checks the model
 * byte first, so a refused machine sees no vendor call and loses no memory. It then takes the test
 * buffer, notes the cursor shape, disarms Ctrl-C and probes the vendor BIOS. The answers go into
 * Facts() and Console(), and the offered tests, the setup hooks and the display choice are worked
 * out from them, so LearnMachine has to run before those steps. Neither Startup nor ExitProgram
 * returns.
 */
#include "console/startup.h"

#include <cstdlib>
#include <string>

#include "console/console_state.h"
#include "console/display_select.h"
#include "console/main_menu.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/startup_facts.h"
#include "console/text.h"
#include "console/vendor_calls.h"

namespace fdu {

namespace {

constexpr platform::FarPtr kModelByte{0xF000, 0xFFFE};
constexpr uint8_t kRefusedModel = 0xFE;
constexpr platform::FarPtr kOptionRomSignature{0xC000, 0x0000};
constexpr uint16_t kOptionRomMagic = 0xAA55;  // bytes 55h AAh
constexpr platform::FarPtr kKeyclickByte{kBdaSegment, kBdaVendorFlags};
constexpr uint8_t kKeyclickBit = 0x80;
constexpr uint8_t kCtrlCVector = 0x23;
// What the program keeps of its block: its own image, data and stack.
constexpr uint16_t kProgramParagraphs = 0x1000;
// 1001h paragraphs are 65,552 bytes, one paragraph more than 64 KB.
constexpr uint16_t kExpansionBufferParagraphs = 0x1001;
constexpr uint32_t kNoMemoryPauseMicros = 0x003FFFFF;
constexpr uint8_t kBlack = 0;

// DOS exit and the bootstrap loader never come back, but the compiler cannot
// see that through a virtual call.
[[noreturn]] void NotReached() { std::abort(); }

[[noreturn]] void RefuseModel() {
  ClearScreen();
  PrintFieldText(Paint(kRunBright, 57) +
                 "This diagnostic diskette will run only on a Corvex system.");
  Pc().dos().Exit(0);
  NotReached();
}

// The program's own block is cut to 64 KB first, because DOS may have given it all free memory and
// would have none left to allocate. On failure ExpansionTestBuffer stays empty and start-up goes
// on.
void ReserveExpansionBuffer() {
  platform::Dos& dos = Pc().dos();
  dos.Resize(dos.GetPsp(), kProgramParagraphs);
  const platform::DosMemResult block = dos.Allocate(kExpansionBufferParagraphs);
  if (!block.carry) {
    Facts().ExpansionTestBuffer = block.value;
    return;
  }
  PrintText("\n\r--Not enough memory to run expansion memory test !\n\r");
  // Setting the display mode later wipes the warning, so this pause of about 4.2 seconds is the
  // time to read it.
  Pc().bios().Wait(kNoMemoryPauseMicros);
}

// Ctrl-C and Ctrl-Break must never end the program; DOS puts its own vector
// back when the program ends, so it is not restored at exit.
void DisarmCtrlC() {
  const platform::FarPtr handler = Pc().cpu().InstallHandler([] {});
  platform::Memory& memory = Pc().memory();
  // A vector takes four bytes, offset first: 23h * 4 puts the offset at 0:008Ch and the segment at
  // 0:008Eh.
  const uint16_t slot = kCtrlCVector * 4;
  memory.WriteWord({0, slot}, handler.offset);
  memory.WriteWord({0, static_cast<uint16_t>(slot + 2)}, handler.segment);
}

bool KeyclickBit() { return (Pc().memory().ReadByte(kKeyclickByte) & kKeyclickBit) != 0; }

// Keyclick can be offered only when the BIOS's bit follows both functions.
// The user's keyclick state is put back either way.
bool ProbeKeyclick() {
  const bool was_on = KeyclickBit();
  bool works = false;
  VendorBiosServices(kVendorKeyclickOn);
  // A bit stuck at 0 fails here; one stuck at 1 passes here and fails after the switch-off.
  if (KeyclickBit()) {
    VendorBiosServices(kVendorKeyclickOff);
    works = !KeyclickBit();
  }
  VendorBiosServices(was_on ? kVendorKeyclickOn : kVendorKeyclickOff);
  return works;
}

void LearnMachine() {
  ConsoleState& console = Console();
  StartupFacts& facts = Facts();
  console.OptionRomPresent = Pc().memory().ReadWord(kOptionRomSignature) == kOptionRomMagic;
  // A function the BIOS lacks leaves its own number in AL. Here that is 07h, not FFh, so the
  // console is a keyboard; for the front panel it is 05h, not 0, so there is no panel.
  console.TerminalMode = VendorBiosServices(kVendorConsoleKind).al() == 0xFF;
  SelectKeyTables(console.TerminalMode);
  if (VendorBiosServices(kVendorFrontPanel).al() != 0) facts.FrontPanelPresent = false;
  // AL of 00h or 01h means a fixed speed; a higher bit, as in 02h, means it can be switched.
  facts.SpeedSelectable = (VendorBiosServices(kVendorSpeedSelectable).al() & 0xFE) != 0;
  facts.KeyclickAvailable = ProbeKeyclick();
}

void OfferWhatMachineHas() {
  StartupFacts& facts = Facts();
  facts.LcdPanelTestAvailable = facts.FrontPanelPresent;
  facts.SpeedSwitchTestRow15Available = facts.FrontPanelPresent && facts.SpeedSelectable;
  facts.SpeedSwitchTestRow12Available = !facts.FrontPanelPresent && facts.SpeedSelectable;
  const StartupHooks& hooks = RegisteredStartupHooks();
  if (hooks.mark_test_entries != nullptr) {
    hooks.mark_test_entries(facts.LcdPanelTestAvailable, facts.SpeedSwitchTestRow15Available,
                            facts.SpeedSwitchTestRow12Available);
  }
  if (hooks.configure_setup_fields != nullptr) {
    hooks.configure_setup_fields(facts.FrontPanelPresent, facts.SpeedSelectable,
                                 facts.KeyclickAvailable);
  }
}

void SetUpDisplay() {
  ConsoleState& console = Console();
  const DisplayChoice choice = SelectDisplay(console.TerminalMode);
  console.Palette = choice.palette;
  console.CursorShape = choice.cursor_shape;
  Pc().video().SetMode(choice.video_mode);
  Pc().video().SetBorder(kBlack);
}

}  // namespace

void Startup() {
  if (Pc().memory().ReadByte(kModelByte) == kRefusedModel) RefuseModel();
  Facts().RestartOnExit = false;
  ReserveExpansionBuffer();
  // Read before SetUpDisplay sets the mode, so that ExitProgram can put back the shape found at
  // entry.
  Console().StartupCursorShape = Pc().video().ReadCursor().shape;
  DisarmCtrlC();
  LearnMachine();
  OfferWhatMachineHas();
  SetUpDisplay();
  if (const auto init = RegisteredStartupHooks().init_setup_config; init != nullptr) init();
  MainMenu();
}

void ExitProgram() {
  ClearScreen();
  Pc().video().SetCursorShape(Console().StartupCursorShape);
  if (Facts().RestartOnExit) Pc().bios().Bootstrap();
  Pc().dos().Exit(0);
  NotReached();
}

}  // namespace fdu
