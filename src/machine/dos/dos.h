// The DOS services the utility runs on (INT 21h, and the default Ctrl-C
// handler INT 23h): console input and output through the keyboard and
// video BIOS, the clock, interrupt vectors, the memory arena and the
// program's PSP, and exit. DOS is only as deep as the program needs;
// functions it does not know return AL = 0.
#pragma once

#include <cstdint>
#include <optional>

#include "machine/core/processor.h"
#include "machine/core/real_mode_memory.h"
#include "machine/core/regs.h"
#include "machine/dos/dos_clock.h"
#include "machine/dos/dos_memory.h"

namespace machine {


class DosServices {
 public:
  DosServices(Processor& cpu, MemoryBus& mem);

  // After POST has set up the BIOS data area: the memory arena with the
  // program's block taking all conventional memory, the program's PSP at
  // its start, and the date from the real time clock.
  void Initialise();

  void Int21(Regs& r);
  // The default Ctrl-C handler: DOS ends the program with exit code 0.
  [[noreturn]] void Int23(Regs& r);

  // Where DOS puts the program: its PSP is the first paragraph of the first
  // block of the arena.
  uint16_t psp() const { return psp_; }

  static constexpr uint8_t kVersionMajor = 3;
  static constexpr uint8_t kVersionMinor = 30;

 private:
  // ---- the keyboard, as the console driver sees it ----
  // A key is waiting (the second byte of an extended key counts).
  bool CharacterWaiting(uint8_t* character);
  // Waits for the next character; an extended key gives 00h and then its
  // scan code. Ctrl-Break reaches DOS as Ctrl-C.
  uint8_t ReadCharacter();
  // As ReadCharacter, but Ctrl-C goes to INT 23h and the read starts again.
  uint8_t ReadCharacterChecked();
  // Output functions look for a Ctrl-C typed ahead before they write.
  void CheckForBreak();
  void Break();
  void FlushInput();
  void Teletype(uint8_t character);
  // Output of the cooked console functions (01h echo, 02h, 09h): tabs are
  // expanded. Direct console output (06h) goes to the teletype as it is.
  void ConsoleOutput(uint8_t character);

  // ---- the functions ----
  void Dispatch(uint8_t function, Regs& r);
  void DirectConsole(Regs& r);             // 06h
  void PrintString(Regs& r);               // 09h
  void BufferedInput(Regs& r);             // 0Ah
  void InputStatus(Regs& r);               // 0Bh
  void FlushAndCall(Regs& r);              // 0Ch
  void Memory(uint8_t function, Regs& r);  // 48h, 49h, 4Ah
  void BuildPsp(uint16_t end_segment);

  Processor& cpu_;
  RealModeMemory mem_;
  DosArena arena_;
  DosClock clock_;
  uint16_t psp_ = 0;
  std::optional<uint8_t> pending_scan_;  // second byte of an extended key
};

}  // namespace machine
