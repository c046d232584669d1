#include "machine/testing/device_bench.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace machine {
namespace {

using Edge = IrqProbe::Edge;

// Two ports: a write is noted; a read of port 1 counts itself (a side
// effect that Peek must not have).
class Recorder : public PortDevice {
 public:
  uint8_t Read(uint16_t offset) override { return offset == 1 ? ++reads : 0x5A; }
  void Write(uint16_t offset, uint8_t value) override { writes.emplace_back(offset, value); }
  uint8_t Peek(uint16_t offset) override { return offset == 1 ? reads : 0x5A; }
  uint8_t reads = 0;
  std::vector<std::pair<uint16_t, uint8_t>> writes;
};

TEST(DeviceBench, RunToRunsEachEventAtItsMomentAndStopsAtTheTarget) {
  DeviceBench bench;
  std::vector<std::pair<int, Nanos>> ran;
  bench.scheduler().ScheduleAt(30, [&] { ran.emplace_back(2, bench.Now()); });
  bench.scheduler().ScheduleAt(10, [&] {
    ran.emplace_back(1, bench.Now());
    // One event may schedule the next within the same run.
    bench.scheduler().ScheduleIn(5, [&] { ran.emplace_back(3, bench.Now()); });
  });
  bench.scheduler().ScheduleAt(101, [&] { ran.emplace_back(4, bench.Now()); });
  bench.RunTo(100);
  EXPECT_EQ(ran, (std::vector<std::pair<int, Nanos>>{{1, 10}, {3, 15}, {2, 30}}));
  EXPECT_EQ(bench.Now(), 100);
  bench.RunFor(1);
  EXPECT_EQ(ran.back(), (std::pair<int, Nanos>{4, 101}));
  EXPECT_THROW(bench.RunTo(100), std::logic_error);
  EXPECT_EQ(bench.Now(), 101);
}

TEST(DeviceBench, RunNextEventTakesOneEventWithinTheLimit) {
  DeviceBench bench;
  int ran = 0;
  bench.scheduler().ScheduleAt(40, [&] { ++ran; });
  bench.scheduler().ScheduleAt(40, [&] { ++ran; });
  EXPECT_FALSE(bench.RunNextEvent(39));
  EXPECT_EQ(bench.Now(), 0);
  EXPECT_TRUE(bench.RunNextEvent(40));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(bench.Now(), 40);
  EXPECT_TRUE(bench.RunNextEvent());
  EXPECT_FALSE(bench.RunNextEvent());
  EXPECT_EQ(ran, 2);
}

TEST(DeviceBench, WaitForPollsUntilReadyOrTheTimeIsUp) {
  DeviceBench bench;
  bool ready = false;
  bench.scheduler().ScheduleAt(2500, [&] { ready = true; });
  // Looks at 0, 1000, 2000 and 3000 ns: the last finds it.
  EXPECT_TRUE(bench.WaitFor([&] { return ready; }, 10 * kMicro, 1000));
  EXPECT_EQ(bench.Now(), 3000);
  // Never ready: the last look is at the end of the time allowed.
  EXPECT_FALSE(bench.WaitFor([] { return false; }, 5 * kMicro));
  EXPECT_EQ(bench.Now(), 8000);
  EXPECT_THROW(bench.WaitFor([] { return false; }, kMicro, 0), std::logic_error);
}

TEST(DeviceBench, PortsReachTheMappedDeviceAtItsOffsets) {
  DeviceBench bench;
  Recorder chip;
  bench.Map(0x2F8, 2, chip);
  bench.Out(0x2F8, 0x11);
  bench.Out(0x2F9, {0x01, 0x02, 0x03});
  EXPECT_EQ(chip.writes, (std::vector<std::pair<uint16_t, uint8_t>>{
                             {0, 0x11}, {1, 0x01}, {1, 0x02}, {1, 0x03}}));
  EXPECT_EQ(bench.In(0x2F8), 0x5A);
  EXPECT_EQ(bench.In(0x2F9), 1);
  EXPECT_EQ(bench.Peek(0x2F9), 1);  // looking leaves the count alone
  EXPECT_EQ(bench.In(0x2F9), 2);
  EXPECT_EQ(bench.In(0x2FA), 0xFF);  // nothing there: a floating bus
  EXPECT_EQ(&bench.ports(), &bench.ports());
}

TEST(DeviceBench, IrqProbeNotesEachEdgeWithItsMoment) {
  DeviceBench bench;
  IrqProbe& probe = bench.Irq(6);
  EXPECT_EQ(&bench.Irq(6), &probe);
  EXPECT_NE(&bench.Irq(7), &probe);
  IrqLine line = probe.Line();
  EXPECT_FALSE(probe.high());
  line.Lower();  // already low: no edge
  bench.RunTo(100);
  line.Raise();
  bench.RunTo(150);
  line.Raise();  // held high: no second edge
  line.Lower();
  bench.RunTo(400);
  line.Pulse();
  EXPECT_EQ(probe.edges(),
            (std::vector<Edge>{{100, true}, {150, false}, {400, true}, {400, false}}));
  EXPECT_EQ(probe.Rises(), (std::vector<Nanos>{100, 400}));
  EXPECT_EQ(probe.Falls(), (std::vector<Nanos>{150, 400}));
  EXPECT_EQ(probe.RiseCount(), 2u);

  // Clearing forgets the edges, not the level the device drives.
  line.Raise();
  probe.Clear();
  EXPECT_TRUE(probe.edges().empty());
  EXPECT_TRUE(probe.high());
  line.Raise();
  EXPECT_EQ(probe.RiseCount(), 0u);

  EXPECT_THROW(bench.Irq(16), std::out_of_range);
  EXPECT_THROW(bench.Irq(-1), std::out_of_range);
}

}  // namespace
}  // namespace machine
