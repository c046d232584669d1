// How a run of the utility ends. These leave the utility's stack as
// exceptions that only the application's power-on loop catches.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace machine {

// The program returned to DOS (INT 21h AH=4Ch).
struct ProgramExit {
  uint8_t code = 0;
};

// The processor was reset (far jump to FFFF:0000, 8042 pulse, Ctrl-Alt-Del,
// INT 19h): POST runs again and the utility starts anew.
struct MachineReset {};

// DOS ends the program (INT 21h AH=4Ch, INT 23h).
[[noreturn]] inline void ExitProgram(uint8_t code) { throw ProgramExit{code}; }

// A restart through POST (INT 19h, Ctrl-Alt-Del, a reset without a resume).
[[noreturn]] inline void RestartMachine() { throw MachineReset{}; }

// The machine was switched off.
struct PowerOff {};

// The machine hung (a HLT nothing can end, a resume pointer to where no code
// is) and was switched off: not the end of a run anyone asked for.
struct MachineHang {};

// The run went wrong in a way no program on the machine could have caused
// (a key script that never gets an input point again, for example).
struct HostError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace machine
