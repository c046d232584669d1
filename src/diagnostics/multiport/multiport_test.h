// The multiport adapter board test: every board the equipment check found,
// one after the other, through a host-side RAM test of its shared memory,
// the firmware's reset and wake-up, and the loop back test over its four
// cables; then PASSED or the failure summary, and the test's lines in the
// error display.
#pragma once

#include <array>
#include <cstdint>

#include "systest/multiport_scan.h"

namespace fdu {

inline constexpr int kPortPairs = 4;  // 0/1, 2/3, 4/5, 6/7

// Runs of one board, kept across all passes of a system test.
struct MultiportBoardRecord {
  uint16_t FailedRuns = 0;  // ended with a timeout, a reported error or a RAM error
  std::array<uint16_t, kPortPairs> PairRuns{};  // runs with errors on that pair
  friend bool operator==(const MultiportBoardRecord&, const MultiportBoardRecord&) = default;
};

// The board under test, zeroed when its test starts.
struct MultiportRunCounters {
  uint16_t ResetTimeouts = 0;
  uint16_t WakeUpTimeouts = 0;
  uint16_t LoopBackTimeouts = 0;
  uint16_t Code1Messages = 0;
  uint16_t ChannelErrors = 0;
  uint16_t HandshakeErrors = 0;
  uint16_t UnrecognisedMessages = 0;
  uint16_t Code0Messages = 0;
  std::array<uint16_t, kPortPairs> PairErrors{};  // channel and handshake errors
  friend bool operator==(const MultiportRunCounters&, const MultiportRunCounters&) = default;
};

struct MultiportTestState {
  std::array<MultiportBoardRecord, kMaxMultiportBoards> Records{};
  MultiportRunCounters Run;
  bool HostRamError = false;
  bool CableNote = false;
  uint8_t Mode = 0;  // TestMode as the preparation found it
};

MultiportTestState& MultiportTestData();

// The sequencer's preparation: the records zeroed; in continuous mode the
// cable screen.
void PrepareMultiportTest();
// The component test; returns normally, or with AbortRequested set after Esc.
void MultiportTest();
void ListMultiportErrors();

// Places the test in the system test's table.
void RegisterMultiportTest();

}  // namespace fdu
