#include "setup/disk_types.h"

#include <algorithm>
#include <optional>

#include "console/pc.h"
#include "console/program_records.h"
#include "console/vendor_calls.h"

namespace fdu {

namespace {

constexpr uint8_t kNoDirectory = 0x07;  // AL unchanged: the BIOS has no list of its own
constexpr uint8_t kMoreThanEightHeads = 0x08;
// A directory that never reaches its end entry is cut off after one segment's
// worth of entries instead of being walked for ever.
constexpr size_t kMaxDirectoryEntries = 0x10000 / kDiskTypeDirectoryEntrySize;

constexpr void PutWord(std::array<uint8_t, kDiskTypeTableSize>& bytes, size_t at, uint16_t v) {
  bytes[at] = static_cast<uint8_t>(v & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

constexpr std::array<uint8_t, kDiskTypeTableSize> BuildDiskTypeTable() {
  std::array<uint8_t, kDiskTypeTableSize> bytes{};
  constexpr size_t kRecords = 2 * kDiskTypeDirectoryEntrySize;
  bytes[0] = 1;
  bytes[1] = kBuiltInDiskTypes;
  PutWord(bytes, 2, kRecords);
  // The end entry (first type 0) is already zero.
  for (size_t i = 0; i < kBuiltInDiskTypes; ++i) {
    const BuiltInDiskGeometry& g = kBuiltInDiskGeometry[i];
    const size_t at = kRecords + i * kDiskParameterRecordSize;
    if (g.cylinders == 0) continue;  // type 15: all zero
    PutWord(bytes, at + 0, g.cylinders);
    bytes[at + 2] = g.heads;
    PutWord(bytes, at + 5, g.precompensation);
    bytes[at + 8] = g.heads > 8 ? kMoreThanEightHeads : 0;
    PutWord(bytes, at + 12, g.landing_zone);
    bytes[at + 14] = kBuiltInSectorsPerTrack;
  }
  return bytes;
}

uint16_t Word(std::span<const uint8_t, kDiskParameterRecordSize> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Where the directory lives: the BIOS's memory or the program's own table.
// Offsets are 16-bit and wrap within the segment, as a real-mode pointer does.
class DirectoryReader {
 public:
  virtual ~DirectoryReader() = default;
  // False when the byte lies outside what the reader can reach.
  virtual bool Read(uint16_t offset, uint8_t* value) const = 0;

  bool ReadWord(uint16_t offset, uint16_t* value) const {
    uint8_t low = 0, high = 0;
    if (!Read(offset, &low) || !Read(static_cast<uint16_t>(offset + 1), &high)) return false;
    *value = static_cast<uint16_t>(low | (high << 8));
    return true;
  }
};

class MemoryDirectory : public DirectoryReader {
 public:
  explicit MemoryDirectory(platform::FarPtr at) : at_(at) {}
  bool Read(uint16_t offset, uint8_t* value) const override {
    *value = Pc().memory().ReadByte({at_.segment, static_cast<uint16_t>(at_.offset + offset)});
    return true;
  }

 private:
  platform::FarPtr at_;
};

class BuiltInDirectory : public DirectoryReader {
 public:
  bool Read(uint16_t offset, uint8_t* value) const override {
    if (offset >= DiskTypeTable.size()) return false;
    *value = DiskTypeTable[offset];
    return true;
  }
};

// The directory's offsets are relative to its segment; the reader counts
// from the directory itself, so a record's offset is taken relative to it.
std::optional<uint16_t> FindRecordOffset(const DirectoryReader& dir, uint16_t base, uint8_t type) {
  uint16_t entry = 0;
  for (size_t n = 0; n < kMaxDirectoryEntries; ++n) {
    uint8_t first = 0, last = 0;
    uint16_t offset = 0;
    if (!dir.Read(entry, &first) || !dir.Read(static_cast<uint16_t>(entry + 1), &last) ||
        !dir.ReadWord(static_cast<uint16_t>(entry + 2), &offset)) {
      return std::nullopt;
    }
    if (first == 0) return std::nullopt;
    if (type > last) {
      entry = static_cast<uint16_t>(entry + kDiskTypeDirectoryEntrySize);
      continue;
    }
    // The list is in ascending order: no later run can hold the type.
    if (type < first) return std::nullopt;
    return static_cast<uint16_t>(offset - base + (type - first) * kDiskParameterRecordSize);
  }
  return std::nullopt;
}

}  // namespace

const std::array<uint8_t, kDiskTypeTableSize> DiskTypeTable = BuildDiskTypeTable();

DiskParameterRecord DiskParameterRecord::FromBytes(
    std::span<const uint8_t, kDiskParameterRecordSize> b) {
  DiskParameterRecord r;
  r.Cylinders = Word(b, 0);
  r.Heads = b[2];
  r.ReducedWriteCylinder = Word(b, 3);
  r.PrecompCylinder = Word(b, 5);
  r.MaxEccBurst = b[7];
  r.Control = b[8];
  r.Timeouts = {b[9], b[10], b[11]};
  r.LandingZone = Word(b, 12);
  r.SectorsPerTrack = b[14];
  r.Reserved = b[15];
  return r;
}

std::array<uint8_t, kDiskParameterRecordSize> DiskParameterRecord::ToBytes() const {
  auto low = [](uint16_t v) { return static_cast<uint8_t>(v & 0xFF); };
  auto high = [](uint16_t v) { return static_cast<uint8_t>(v >> 8); };
  return {low(Cylinders),
          high(Cylinders),
          Heads,
          low(ReducedWriteCylinder),
          high(ReducedWriteCylinder),
          low(PrecompCylinder),
          high(PrecompCylinder),
          MaxEccBurst,
          Control,
          Timeouts[0],
          Timeouts[1],
          Timeouts[2],
          low(LandingZone),
          high(LandingZone),
          SectorsPerTrack,
          Reserved};
}

namespace {
// The record FindDiskType hands out, valid until its next call.
struct FoundDiskType {
  DiskParameterRecord record;
};
}  // namespace

const DiskParameterRecord* FindDiskType(uint8_t type) {
  DiskParameterRecord& found = CurrentRecords().Record<FoundDiskType>().record;
  // Asked every time: the answer belongs to the BIOS, not to the program.
  const platform::VendorResult vendor = VendorBiosServices(kVendorDiskTypeDirectory);
  const MemoryDirectory bios_directory(vendor.es_bx);
  const BuiltInDirectory built_in;
  const bool from_bios = vendor.al() != kNoDirectory;
  const DirectoryReader& dir =
      from_bios ? static_cast<const DirectoryReader&>(bios_directory) : built_in;
  // A BIOS directory's offsets count from its segment; the built-in table's
  // count from the table itself.
  const uint16_t base = from_bios ? vendor.es_bx.offset : 0;
  const std::optional<uint16_t> at = FindRecordOffset(dir, base, type);
  if (!at) return nullptr;
  std::array<uint8_t, kDiskParameterRecordSize> bytes{};
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (!dir.Read(static_cast<uint16_t>(*at + i), &bytes[i])) return nullptr;
  }
  found = DiskParameterRecord::FromBytes(bytes);
  if (found.Cylinders == 0) return nullptr;
  return &found;
}

uint16_t DiskCapacityMb(const DiskParameterRecord& record) {
  return DiskCapacityMb(record.Cylinders, record.Heads, record.SectorsPerTrack);
}

}  // namespace fdu
