// Wall time of one iteration of the expansion memory test over 15,232 KB
// (marching data, incrementing pattern, 0000h/FFFFh/5555h/AAAAh and an own
// pattern, 16-bit moves) run headless, against the same fills, copies and
// compares done on the host, and against one loop of `memtester 15M 1`
// (Debian package memtester; skipped when it is not installed).
// Targets: within 2x of the host's own sequence, faster than memtester.
//   build/fdu_benchmarks --benchmark_filter=Expansion
#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_machine.h"
#include "console/startup_facts.h"
#include "diagnostics/memory/expansion_memory_test.h"
#include "diagnostics/memory/expansion_patterns.h"
#include "diagnostics/memory/expansion_state.h"
#include "diagnostics/memory/protected_mode_move.h"

namespace {

constexpr uint16_t kTestSizeKb = 15232;
constexpr uint16_t kOwnPattern = 0x1234;
constexpr size_t kBankBytes = 0x10000;
constexpr unsigned kBanks = kTestSizeKb / 64;  // banks 10h-FDh

void BM_ExpansionMemoryIteration(benchmark::State& state) {
  const machine::Profile profile = machine::ParseProfile("[memory]\nextended_kb = 15360\n", "bench");
  BenchMachine bench(profile);
  machine::Machine& m = bench.machine();
  // What start-up and the dialogue would have done.
  platform::Dos& dos = m.platform().dos();
  dos.Resize(dos.GetPsp(), 0x1000);
  const platform::DosMemResult buffer = dos.Allocate(0x1001);
  if (buffer.carry) {
    state.SkipWithError("no room for the test's buffer");
    return;
  }
  fdu::Facts().ExpansionTestBuffer = buffer.value;
  fdu::ResetExpansionMemoryTest();
  fdu::ExpansionMemoryState& s = fdu::ExpansionData();
  fdu::ExpansionTestOptions& o = s.options;
  o.TestSizeKb = kTestSizeKb;
  o.TransferWidth = '2';
  o.RunMarching = o.RunIncrementing = o.RunZeroOnes = o.RunFiveA = o.RunUserPattern = true;
  o.UserPattern = kOwnPattern;
  o.ParityCheck = true;
  s.LastBank = fdu::LastBankFor(o.TestSizeKb);
  fdu::BuildPatternList();
  fdu::PrepareBlockMoves();
  double virtual_seconds = 0;
  for (auto _ : state) {
    const machine::Nanos start = m.Now();
    fdu::MarchingDataTest();
    fdu::IncrementingPatternTest();
    fdu::FixedPatternTest();
    virtual_seconds += static_cast<double>(m.Now() - start) / machine::kSecond;
  }
  if (s.ExpansionErrorCount != 0) state.SkipWithError("errors on a healthy machine");
  state.counters["virtual_s"] =
      benchmark::Counter(virtual_seconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ExpansionMemoryIteration)->Unit(benchmark::kMillisecond);

// The same work on the host: a 64 KB write window, a read window, and the
// banks as one block; fills, copies and compares of the same sizes in the
// same order.
void BM_ExpansionMemoryHostSequence(benchmark::State& state) {
  std::vector<uint8_t> write_window(kBankBytes), read_window(kBankBytes), expected(kBankBytes);
  std::vector<uint8_t> banks(kBanks * kBankBytes);
  auto fill = [](std::vector<uint8_t>& w, auto word_at) {
    for (size_t i = 0; i < kBankBytes / 2; ++i) {
      const auto v = static_cast<uint16_t>(word_at(i));
      w[2 * i] = static_cast<uint8_t>(v);
      w[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
  };
  size_t mismatches = 0;
  for (auto _ : state) {
    for (int step = 0; step < fdu::kMarchingValues; ++step) {
      const uint16_t v = fdu::MarchingValue(step);
      std::memcpy(write_window.data(), &v, 2);
      std::memcpy(banks.data(), write_window.data(), 2);
      std::memcpy(read_window.data(), banks.data(), 2);
      mismatches += std::memcmp(read_window.data(), &v, 2) != 0;
    }
    for (unsigned k = 0; k < kBanks; ++k) {
      fill(write_window, [k](size_t i) { return k + i; });
      std::memcpy(&banks[k * kBankBytes], write_window.data(), kBankBytes);
    }
    for (unsigned k = 0; k < kBanks; ++k) {
      std::memcpy(read_window.data(), &banks[k * kBankBytes], kBankBytes);
      fill(expected, [k](size_t i) { return k + i; });
      mismatches += std::memcmp(read_window.data(), expected.data(), kBankBytes) != 0;
    }
    for (uint16_t pattern : {uint16_t{0x0000}, uint16_t{0xFFFF}, uint16_t{0x5555},
                             uint16_t{0xAAAA}, kOwnPattern}) {
      if ((pattern & 0xFF) == (pattern >> 8)) {
        std::memset(write_window.data(), pattern & 0xFF, kBankBytes);
      } else {
        fill(write_window, [pattern](size_t) { return pattern; });
      }
      for (unsigned k = 0; k < kBanks; ++k) {
        std::memcpy(&banks[k * kBankBytes], write_window.data(), kBankBytes);
      }
      for (unsigned k = 0; k < kBanks; ++k) {
        std::memcpy(read_window.data(), &banks[k * kBankBytes], kBankBytes);
        mismatches += std::memcmp(read_window.data(), write_window.data(), kBankBytes) != 0;
      }
    }
    benchmark::DoNotOptimize(mismatches);
    benchmark::ClobberMemory();
  }
  if (mismatches != 0) state.SkipWithError("the host's own memory compared unequal");
}
BENCHMARK(BM_ExpansionMemoryHostSequence)->Unit(benchmark::kMillisecond);

// One loop of memtester over 15 MB, as a technician would run it on a host.
void BM_Memtester15MOneLoop(benchmark::State& state) {
  if (std::system("command -v memtester >/dev/null 2>&1") != 0) {
    state.SkipWithError("memtester is not installed (Debian package memtester)");
    return;
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system("memtester 15M 1 >/dev/null 2>&1");
    const auto end = std::chrono::steady_clock::now();
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("memtester failed");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK(BM_Memtester15MOneLoop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
