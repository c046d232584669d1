// The disk test's two stores: counters per drive, operation and kind of
// event, and the ring of error records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fdu {

// Operation codes; a combination counts as a write and a read.
inline constexpr uint8_t kOpRead = 1;
inline constexpr uint8_t kOpWrite = 2;
inline constexpr uint8_t kOpSeek = 3;
inline constexpr uint8_t kOpFormat = 4;
inline constexpr uint8_t kOpCombination = 5;

// Kinds of event: the rows of a drive's block.
enum DiskEvent : uint8_t { kEventOperation = 0, kEventSoft, kEventHard, kEventRetry };

// History kinds.
inline constexpr uint8_t kSoftError = 0x10;
inline constexpr uint8_t kHardError = 0x20;

inline constexpr uint32_t kCounterLimit = 16'777'216;  // counters wrap here to 0
inline constexpr size_t kHistoryRecords = 100;
inline constexpr size_t kHistoryRecordSize = 14;
inline constexpr uint8_t kEmptyRecord = 0xFF;

// [drive code][event][operation code − 1]
using DiskErrorCountTable = std::array<std::array<std::array<uint32_t, 4>, 4>, 8>;

struct DiskErrorHistoryRing {
  DiskErrorHistoryRing() { Records.fill(kEmptyRecord); }
  std::array<uint8_t, kHistoryRecords * kHistoryRecordSize> Records;
  size_t WritePosition = 0;  // record index
  uint16_t Sequence = 0;
};

DiskErrorCountTable& DiskErrorCounts();
DiskErrorHistoryRing& DiskErrorHistory();

// What RecordHistory takes from the run besides the drive and position.
struct HistoryContext {
  uint8_t Operation = 0;
  uint8_t ErrorCode = 0;
  bool Random = false;
  uint8_t Flag = ' ';           // 'M' for a data miscompare; back to a space afterwards
  uint8_t OperationClass = 0;   // left by the last disk call: 2, 3 or 6
};
HistoryContext& History();

void CountEvent(uint8_t drive, uint8_t operation, DiskEvent event);
// One record at the write position from the current drive and its range's
// position, the context and `kind`.
void RecordHistory(uint8_t kind);
void ClearErrorCounts();
void ClearErrorHistory();

}  // namespace fdu
