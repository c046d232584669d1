// The memory map of a machine as its profile has it: RAM, display memory,
// option ROM and the BIOS ROM with its model byte.
#pragma once

namespace machine {

class MemoryBus;
struct Profile;

// Maps everything anew, all of it blank as at power-on.
void MapMemory(MemoryBus& mem, const Profile& p);

}  // namespace machine
