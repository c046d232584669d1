#include "hdprep/prep_buffers.h"

#include "console/pc.h"
#include "console/program_records.h"

namespace fdu::hdprep {

namespace {
// The same stretch of the program's block as the disk test's data area and
// the system test's buffers: the three are never in use at once, and
// nothing the preparation keeps between operations lives here.
constexpr uint16_t kBuffersParagraphsFromPsp = 0x0600;
}  // namespace

const PrepBuffers& PlacePrepBuffers() {
  PrepBuffers& b = CurrentRecords().Record<PrepBuffers>();
  const uint16_t segment = static_cast<uint16_t>(Pc().dos().GetPsp() + kBuffersParagraphsFromPsp);
  b.SectorImage = {segment, 0x0000};
  b.WriteBuffer = {segment, 0x0200};
  b.FormatBuffer = {segment, 0x0400};
  return b;
}

SectorBytes LoadSector(platform::FarPtr at) {
  SectorBytes bytes{};
  platform::Memory& memory = Pc().memory();
  for (size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = memory.ReadByte({at.segment, static_cast<uint16_t>(at.offset + i)});
  }
  return bytes;
}

void PutSector(platform::FarPtr at, std::span<const uint8_t, kDiskSectorBytes> bytes) {
  platform::Memory& memory = Pc().memory();
  for (size_t i = 0; i < bytes.size(); ++i) {
    memory.WriteByte({at.segment, static_cast<uint16_t>(at.offset + i)}, bytes[i]);
  }
}

}  // namespace fdu::hdprep
