// Wall time of the clock speed switch test's timing check: 190 slices of
// the counting loop against the DOS clock, about 31 s of virtual time on
// the 6 MHz machine without speed codes, run headless as a key script run
// would. Target: under 0.1 s of wall time a check.
//   build/fdu_benchmarks
#include <benchmark/benchmark.h>

#include <string>

#include "bench_machine.h"
#include "diagnostics/frontpanel/speed_switch_test.h"

namespace {

void BM_TimingCheckAtStandardSpeed(benchmark::State& state) {
  const machine::Profile profile =
      machine::LoadProfileFile(std::string(FDU_SOURCE_DIR) + "/profiles/speed-no-codes.toml");
  BenchMachine bench(profile);
  machine::Machine& m = bench.machine();
  bool passed = true;
  double virtual_seconds = 0;
  for (auto _ : state) {
    const machine::Nanos start = m.Now();
    passed = passed && fdu::SpeedTimingCheck(0x86);
    virtual_seconds += static_cast<double>(m.Now() - start) / machine::kSecond;
  }
  if (!passed) state.SkipWithError("the timing check failed on a healthy machine");
  state.counters["virtual_s"] =
      benchmark::Counter(virtual_seconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TimingCheckAtStandardSpeed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
