#include "machine/bios/post_cmos.h"
#include "machine/bios/bda.h"

#include <optional>

namespace machine {

namespace {

using C = Mc146818;

// CMOS bytes of the AT map.
constexpr uint8_t kDiagnosticStatus = 0x0E;
constexpr uint8_t kShutdownCode = 0x0F;
constexpr uint8_t kChecksummedFirst = 0x10;
constexpr uint8_t kChecksummedLast = 0x2D;
constexpr uint8_t kChecksumHigh = 0x2E;
constexpr uint8_t kChecksumLow = 0x2F;
constexpr uint8_t kBaseKbLow = 0x15;
constexpr uint8_t kBaseKbHigh = 0x16;
constexpr uint8_t kExtendedKbLow = 0x17;
constexpr uint8_t kExtendedKbHigh = 0x18;
constexpr uint8_t kFoundExtendedLow = 0x30;
constexpr uint8_t kFoundExtendedHigh = 0x31;

// Shutdown codes that skip POST after a processor reset.
constexpr uint8_t kShutdownJumpWithEoi = 0x05;
constexpr uint8_t kShutdownJump = 0x0A;

// What a clock whose battery was lost gets: 32.768 kHz with a 1024 Hz
// periodic rate, 24-hour BCD with no interrupts.
constexpr uint8_t kDefaultA = 0x26;
constexpr uint8_t kDefaultB = 0x02;
// POST leaves register B with its format bits only.
constexpr uint8_t kFormatBits = C::kDm | C::k24Hour | C::kDse;

// BIOS data area (linear).
constexpr uint32_t kResumePointer = bda::kBase + bda::kResetVector;
constexpr uint32_t kTickCount = bda::kBase + bda::kTickCount;
constexpr uint32_t kMidnight = bda::kBase + bda::kMidnight;
constexpr uint32_t kSecondsPerDay = 86400;

constexpr uint8_t kNmiOff = 0x80;
constexpr uint16_t kIndexPort = 0x70;
constexpr uint16_t kDataPort = 0x71;

uint8_t Read(PortBus& ports, uint8_t reg) {
  ports.Out(kIndexPort, reg | kNmiOff);
  return ports.In(kDataPort);
}

void Write(PortBus& ports, uint8_t reg, uint8_t value) {
  ports.Out(kIndexPort, reg | kNmiOff);
  ports.Out(kDataPort, value);
}

uint16_t Read16(PortBus& ports, uint8_t low, uint8_t high) {
  return static_cast<uint16_t>(Read(ports, low) | (Read(ports, high) << 8));
}

uint16_t MemWord(MemoryBus& mem, uint32_t at) {
  return static_cast<uint16_t>(mem.Read(at) | (mem.Read(at + 1) << 8));
}

}  // namespace

PostCmosResult PostCmos(PortBus& ports, Mc146818& rtc, MemoryBus& mem, const PostCmosInput& in) {
  PostCmosResult result;
  // The shutdown byte is looked at first and cleared before it is acted on,
  // so a second reset cannot jump again.
  result.shutdown_code = Read(ports, kShutdownCode);
  Write(ports, kShutdownCode, 0x00);
  // At power-on memory holds nothing to resume: a code left over from before
  // the power went off is not followed.
  if (!in.power_on &&
      (result.shutdown_code == kShutdownJump || result.shutdown_code == kShutdownJumpWithEoi)) {
    result.path = result.shutdown_code == kShutdownJump ? PostCmosResult::Path::kResume
                                                        : PostCmosResult::Path::kResumeAfterEoi;
    result.resume_at = {MemWord(mem, kResumePointer + 2), MemWord(mem, kResumePointer)};
    ports.Out(kIndexPort, C::kRegD);
    return result;
  }

  uint8_t status = 0;
  // Reading register D is also what sets VRT again for the next power-on.
  if (!(Read(ports, C::kRegD) & C::kVrt)) {
    // Nothing in the CMOS means anything: the status says so alone.
    status = cmos_status::kPowerLost;
    Write(ports, C::kRegA, kDefaultA);
    Write(ports, C::kRegB, kDefaultB);
  } else {
    // Bits already set stay until the setup program clears the byte.
    status = Read(ports, kDiagnosticStatus);
    uint16_t sum = 0;
    for (uint8_t reg = kChecksummedFirst; reg <= kChecksummedLast; ++reg) {
      sum = static_cast<uint16_t>(sum + Read(ports, reg));
    }
    if (sum != Read16(ports, kChecksumLow, kChecksumHigh)) status |= cmos_status::kChecksumBad;
    if (Read16(ports, kBaseKbLow, kBaseKbHigh) != in.base_kb ||
        Read16(ports, kExtendedKbLow, kExtendedKbHigh) != in.extended_kb) {
      status |= cmos_status::kMemorySizeBad;
    }
  }
  // No interrupt or frozen update is carried over into the new run.
  Write(ports, C::kRegB, Read(ports, C::kRegB) & kFormatBits);
  Read(ports, C::kRegC);

  const bool running = (Read(ports, C::kRegA) & C::kDvMask) == C::kDvRunning;
  const std::optional<RtcDateTime> now = rtc.DateTime();
  if (!running || !now) status |= cmos_status::kTimeInvalid;
  Write(ports, kDiagnosticStatus, status);
  Write(ports, kFoundExtendedLow, static_cast<uint8_t>(in.extended_kb & 0xFF));
  Write(ports, kFoundExtendedHigh, static_cast<uint8_t>(in.extended_kb >> 8));
  ports.Out(kIndexPort, C::kRegD);  // NMI on again

  // The DOS clock starts from the real time clock; without a valid time, from midnight.
  uint32_t ticks = 0;
  if (running && now) {
    const uint64_t sod = static_cast<uint64_t>(now->hour) * 3600 + now->minute * 60 + now->second;
    ticks = static_cast<uint32_t>(sod * bda::kTicksPerDay / kSecondsPerDay);
  }
  for (uint32_t i = 0; i < 4; ++i)
    mem.Write(kTickCount + i, static_cast<uint8_t>(ticks >> (8 * i)));
  mem.Write(kMidnight, 0);

  result.diagnostic_status = status;
  return result;
}

}  // namespace machine
