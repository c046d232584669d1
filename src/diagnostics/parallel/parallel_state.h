// What the parallel port test keeps for the whole program run: the port
// table copied from the BIOS, the selections, and each port's counts.
#pragma once

#include <array>
#include <cstdint>

namespace fdu {

inline constexpr uint8_t kNoPortSelected = '0';
inline constexpr int kLptPorts = 2;  // LPT1 and LPT2 are tested

// The three tests, in the order a pass runs them.
enum ParallelTestNumber : uint8_t {
  kDataLineTest = 0,
  kControlStatusTest,
  kParallelInterruptTest,
  kParallelTestCount,
};

// One port's pass and fail counts, zeroed when a run of that port starts.
struct ParallelPortCounts {
  uint16_t DataPass = 0;
  uint16_t DataFail = 0;
  uint16_t ControlPass = 0;
  uint16_t ControlFail = 0;
  uint16_t StatusPass = 0;
  uint16_t StatusFail = 0;
  uint16_t ControlStatusPass = 0;
  uint16_t InterruptPass = 0;
  uint16_t InterruptFail = 0;
  friend bool operator==(const ParallelPortCounts&, const ParallelPortCounts&) = default;
};

struct ParallelTestState {
  // 0040:0008h..000Fh as found at the last entry: word 0 LPT1, word 1 LPT2.
  std::array<uint16_t, 4> PortTable{};
  // '0' (none), '1' or '2'.
  uint8_t PortSelection = kNoPortSelected;
  // LPT1, LPT2 and a third flag that is only ever cleared.
  std::array<bool, 3> PortFlags{};
  uint16_t DataPort = 0x378;
  uint16_t StatusPort = 0x379;
  uint16_t ControlPort = 0x37A;
  uint8_t Vector = 0x0F;
  std::array<bool, kParallelTestCount> TestSelected{};
  bool Continuous = false;
  // The master interrupt controller's mask as the test found it at entry.
  uint8_t SavedMask = 0;
  std::array<ParallelPortCounts, kLptPorts> Counts{};
  std::array<bool, kLptPorts> FailedThisPass{};
  bool InterruptNotReceived = false;
};

// The test's record in the current run: each start of the program is a
// fresh load of it, so the selections and counts of a run before a restart
// are gone.
ParallelTestState& ParallelTestData();

bool ParallelPortSelected(const ParallelTestState& s);
bool ParallelTestSelected(const ParallelTestState& s);
// 0 for LPT1, 1 for LPT2; only meaningful while a port is selected.
int SelectedLpt(const ParallelTestState& s);

}  // namespace fdu
