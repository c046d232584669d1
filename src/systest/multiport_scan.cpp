#include "systest/multiport_scan.h"

#include <algorithm>
#include <string_view>

#include "console/program_records.h"
#include "systest/equipment_check.h"

namespace fdu {

namespace {

constexpr uint16_t kIdentificationOffset = 0xFE00;
constexpr uint16_t kProbeBytes = 10;
constexpr std::string_view kIdentification = "VM-417";

struct ScanState {
  MultiportBoardTable table;
  uint16_t board_count = 0;
  uint8_t bank = 0;  // where the last scan stopped
};

ScanState& Scan() { return CurrentRecords().Record<ScanState>(); }

}  // namespace

MultiportBoardTable& MultiportBoards() { return Scan().table; }
uint16_t& MultiportBoardCount() { return Scan().board_count; }

void ScanMultiportBoards() {
  ScanState& scan = Scan();
  scan.table = MultiportBoardTable{};
  // The bank byte wraps to 0 after bank FFh, which ends the scan.
  while (++scan.bank != 0) {
    // A failed move leaves the buffer as the previous bank filled it; taking
    // that for this bank would count one board twice.
    if (!ExtendedMemoryRead(static_cast<uint32_t>(scan.bank) << 16, kIdentificationOffset,
                            kProbeBytes)) {
      continue;
    }
    const auto bytes = BlockMoveBuffer();
    if (!std::equal(kIdentification.begin(), kIdentification.end(), bytes.begin(),
                    [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; })) {
      continue;
    }
    if (scan.table.count < kMaxMultiportBoards) {
      scan.table.boards[scan.table.count++] = {0x0000, scan.bank};
    }
  }
  scan.board_count = scan.table.count;
}

}  // namespace fdu
