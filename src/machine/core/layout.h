// Where things live in the machine's memory.
#pragma once

#include <cstdint>

namespace machine::layout {

constexpr uint16_t kBdaSegment = 0x0040;        // BIOS data area
constexpr uint16_t kDosScratchSegment = 0x0070;  // DOS call buffers of the platform calls (to 0EFFh)
constexpr uint16_t kDosScratchSize = 0x0800;
constexpr uint16_t kProgramCodeSegment = 0x00F0;  // routines the program installs
constexpr uint16_t kProgramNativeBase = 0x0010;   // first offset for them
constexpr uint16_t kDosArenaSegment = 0x0100;    // first DOS memory control block
constexpr uint16_t kBiosSegment = 0xF000;        // ROM BIOS
constexpr uint16_t kBiosNativeBase = 0x1000;     // first offset for firmware routines
constexpr uint32_t kModelByteAddress = 0xFFFFE;  // F000:FFFEh
constexpr uint32_t kOptionRomAddress = 0xC0000;  // C000:0000
constexpr uint32_t kMonoDisplayMemory = 0xB0000;
constexpr uint32_t kColourDisplayMemory = 0xB8000;
constexpr uint32_t kExtendedMemoryBase = 0x100000;

}  // namespace machine::layout
