/*
 * Keeps the disk test's event counters, its ring of error records and the context for the next
 * record in one record of the program's run. Counting an event adds nothing to the ring; that
 * takes a separate RecordHistory call, made once the context, current drive and range position are
 * set.
 */
#include "disktest/disk_errors.h"

#include "console/program_records.h"
#include "disktest/disk_test_settings.h"

namespace fdu {

namespace {

// Both stores live as long as the program's run.
struct DiskErrorStores {
  DiskErrorCountTable Counts{};
  DiskErrorHistoryRing Ring;
  HistoryContext Context;
};

DiskErrorStores& Stores() { return CurrentRecords().Record<DiskErrorStores>(); }

}  // namespace

DiskErrorCountTable& DiskErrorCounts() { return Stores().Counts; }
DiskErrorHistoryRing& DiskErrorHistory() { return Stores().Ring; }
HistoryContext& History() { return Stores().Context; }

void CountEvent(uint8_t drive, uint8_t operation, DiskEvent event) {
  // The combination code 5 is dropped here too, so it has to arrive as a write and a read.
  if (operation < kOpRead || operation > kOpFormat || drive >= kDriveCodes) return;
  uint32_t& cell = DiskErrorCounts()[drive][event][operation - 1];
  cell = (cell + 1) % kCounterLimit;
}

void RecordHistory(uint8_t kind) {
  DiskErrorHistoryRing& ring = DiskErrorHistory();
  HistoryContext& context = History();
  const DiskTestSettings& s = DiskSettings();
  const DiskRange& range = RangeOf(s.CurrentDrive);
  // Raised before use, so the first record after a clear is number 1; 65535 is followed by 0.
  ++ring.Sequence;
  uint8_t* r = &ring.Records[ring.WritePosition * kHistoryRecordSize];
  r[0] = static_cast<uint8_t>(ring.Sequence & 0xFF);
  r[1] = static_cast<uint8_t>(ring.Sequence >> 8);
  r[2] = context.Flag;
  r[3] = static_cast<uint8_t>(0x0A + (IsDiskette(s.CurrentDrive) ? s.CurrentDrive
                                                                  : s.CurrentDrive - kDriveC + 2));
  r[4] = static_cast<uint8_t>(range.Track & 0xFF);
  r[5] = static_cast<uint8_t>(range.Track >> 8);
  r[6] = static_cast<uint8_t>(range.Sector & 0xFF);
  r[7] = static_cast<uint8_t>(range.Sector >> 8);
  r[8] = static_cast<uint8_t>(range.Head);
  r[9] = context.Random ? 'R' : 0x00;
  r[10] = context.Operation;
  r[11] = kind;
  r[12] = context.ErrorCode;
  r[13] = context.OperationClass;
  context.Flag = ' ';
  // After record 99 the position returns to 0, and the oldest record is overwritten next.
  ring.WritePosition = (ring.WritePosition + 1) % kHistoryRecords;
}

void ClearErrorCounts() { DiskErrorCounts() = {}; }

void ClearErrorHistory() {
  DiskErrorHistoryRing& ring = DiskErrorHistory();
  // Refills the records with FFh, the mark by which the history display finds the end.
  ring = DiskErrorHistoryRing{};
}

}  // namespace fdu
