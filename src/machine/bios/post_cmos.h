// The CMOS part of the power-on self test, as an AT BIOS does it: the
// shutdown byte first, then the battery, the checksum, the memory sizes and
// the time, the diagnostic status byte 0Eh, and the DOS clock (the BIOS tick
// count) set from the real time clock.
#pragma once

#include <cstdint>

#include "machine/core/memory_bus.h"
#include "machine/core/port_bus.h"
#include "machine/devices/mc146818.h"
#include "platform/types.h"

namespace machine {

// Diagnostic status byte 0Eh.
namespace cmos_status {
constexpr uint8_t kPowerLost = 0x80;
constexpr uint8_t kChecksumBad = 0x40;
constexpr uint8_t kEquipmentBad = 0x20;
constexpr uint8_t kMemorySizeBad = 0x10;
constexpr uint8_t kFixedDiskFailed = 0x08;
constexpr uint8_t kTimeInvalid = 0x04;
}  // namespace cmos_status

struct PostCmosInput {
  bool power_on = true;      // false: a processor reset of a running machine
  uint16_t base_kb = 0;      // conventional memory POST found
  uint16_t extended_kb = 0;  // memory above 1 MB POST found
};

struct PostCmosResult {
  enum class Path {
    kPost,            // go on with POST and start the program
    kResume,          // shutdown code 0Ah: jump through 0040:0067h, no POST
    kResumeAfterEoi,  // shutdown code 05h: flush the keyboard, EOI, then the same jump
  };
  Path path = Path::kPost;
  uint8_t shutdown_code = 0;      // as found in 0Fh (written back 00h)
  platform::FarPtr resume_at{};   // kResume*: the far pointer at 0040:0067h
  uint8_t diagnostic_status = 0;  // kPost: byte 0Eh as POST left it
};

// Talks to the chip as the ROM does, through its index and data ports 70h
// and 71h (so the NMI mask latch beside it sees every index write, and NMI
// is enabled at the end); `rtc` is looked at only for the time it keeps.
PostCmosResult PostCmos(PortBus& ports, Mc146818& rtc, MemoryBus& mem, const PostCmosInput& in);

}  // namespace machine
