// Finding the multiport adapter boards: each shows a 64 KB window of its
// memory at bank x 10000h with "VM-417" at offset FE00h.
#pragma once

#include <array>
#include <cstdint>

namespace fdu {

inline constexpr uint8_t kMaxMultiportBoards = 12;

struct MultiportBoardEntry {
  uint16_t low_word = 0;  // the scan always finds windows at 0000h of a bank
  uint8_t bank = 0;       // address bits 23..16
};

struct MultiportBoardTable {
  uint16_t count = 0;
  std::array<MultiportBoardEntry, kMaxMultiportBoards> boards{};
};

MultiportBoardTable& MultiportBoards();
// The board count the multiport test is handed (what the last scan found).
uint16_t& MultiportBoardCount();

// Probes the banks after the one the last scan stopped at, up to FFh, and
// fills the table afresh. A board beyond the twelfth is not taken: the table
// has no room for it, and the test could not reach it.
void ScanMultiportBoards();

}  // namespace fdu
