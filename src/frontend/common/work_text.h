// Long work the machine is busy with (machine::MachineWork), in words for
// the status row, the terminal's title and the window's panel: the disk
// test's drive, track, head and how much of the pass is done, an
// initialization's cylinder, the expansion memory test's bank, and how long
// each has gone on in virtual time.
#pragma once

#include <string>

#include "machine/host/host.h"

namespace frontend {

// "Disk C: track 412 head 3  67%  1:05", "Formatting C: cylinder 400 of 614
// 0:42", "Expansion memory: bank 1Ah  0:10"; empty for no work.
std::wstring WorkText(const machine::MachineWork& work);

// M:SS, or H:MM:SS from an hour on; whole seconds.
std::wstring ElapsedText(machine::Nanos elapsed);

}  // namespace frontend
