// A bench for chip tests: the virtual clock with its events, a port bus to
// map the chips on, and probes on their IRQ lines that note when each edge
// came. A test talks to the chip through its ports and steps the clock, as a
// program on the machine would:
//
//   DeviceBench bench;
//   I8254 pit(bench.scheduler(), bench.Irq(0).Line());
//   bench.Map(0x40, 4, pit);
//   bench.Out(0x43, 0x34);          // channel 0, mode 2
//   bench.Out(0x40, {0xA9, 0x04});  // count 1193: 1 ms
//   bench.RunFor(10 * kMilli);
//   EXPECT_EQ(bench.Irq(0).RiseCount(), 10u);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "machine/core/irq.h"
#include "machine/core/memory_bus.h"
#include "machine/core/port_bus.h"
#include "machine/core/scheduler.h"

namespace machine {

// Watches one IRQ line: its level now and every edge with its moment.
class IrqProbe {
 public:
  // One change of level, at a moment of the clock.
  struct Edge {
    Nanos at;
    bool high;
    friend bool operator==(const Edge&, const Edge&) = default;
  };

  // The probe reads the moments of its edges from `clock`.
  explicit IrqProbe(const Scheduler& clock) : clock_(clock) {}
  // The line hands the probe's address to the device, so the probe stays put.
  IrqProbe(const IrqProbe&) = delete;
  IrqProbe& operator=(const IrqProbe&) = delete;

  // A line into this probe, for the device under test to drive.
  IrqLine Line();

  // The level the device drives now (low until it first drives the line).
  bool high() const { return high_; }
  // Every change of level since the last Clear(), in order. Driving the
  // level the line already has is no edge; a Pulse() is a rise and a fall
  // at the same moment.
  const std::vector<Edge>& edges() const { return edges_; }
  // The moments of the rising edges: what an edge-triggered 8259 input sees.
  std::vector<Nanos> Rises() const;
  // The moments of the falling edges.
  std::vector<Nanos> Falls() const;
  // How many rising edges there were.
  size_t RiseCount() const;
  // Forgets the edges seen so far; the level stays what the device drives.
  void Clear() { edges_.clear(); }

 private:
  void Drive(bool level);

  const Scheduler& clock_;
  bool high_ = false;
  std::vector<Edge> edges_;
};

// The clock, the ports and the IRQ lines a chip under test is wired to.
class DeviceBench {
 public:
  DeviceBench();
  ~DeviceBench();
  DeviceBench(const DeviceBench&) = delete;
  DeviceBench& operator=(const DeviceBench&) = delete;

  // ---- the clock ----

  // The scheduler, for the chip's constructor.
  Scheduler& scheduler() { return scheduler_; }
  // Virtual time now.
  Nanos Now() const { return scheduler_.Now(); }
  // Runs every event due by `t`, each at its own moment, and leaves the clock
  // at `t`. A `t` before now is a mistake in the test and throws.
  void RunTo(Nanos t);
  // RunTo(Now() + span).
  void RunFor(Nanos span) { RunTo(Now() + span); }
  // Runs the earliest event if it is due by `limit`, the clock moving to its
  // moment; false (the clock left alone) when none is. For tests that look at
  // the chip between one event and the next.
  bool RunNextEvent(Nanos limit = kNever) { return scheduler_.RunNextUntil(limit); }
  // Looks at `ready` as a polling program would, running the clock on by
  // `poll` (events and all) between looks, until it holds or `within` has
  // passed; returns whether it held.
  bool WaitFor(const std::function<bool()>& ready, Nanos within, Nanos poll = kMicro);

  // ---- the ports ----

  // Maps `device` at ports base..base+count-1; its offsets count from `base`.
  void Map(uint16_t base, uint16_t count, PortDevice& device) { ports_.Map(base, count, &device); }
  // A read of `port` with its side effects (FFh where nothing is mapped).
  uint8_t In(uint16_t port) { return ports_.In(port); }
  // A write of `value` to `port`.
  void Out(uint16_t port, uint8_t value) { ports_.Out(port, value); }
  // Writes the bytes to one port in turn: a count's low and high byte, a
  // command and its parameters.
  void Out(uint16_t port, std::initializer_list<uint8_t> values);
  // What a read of `port` would give, without its side effects.
  uint8_t Peek(uint16_t port) { return ports_.Peek(port); }
  // The bus itself, for code under test that takes one (a BIOS routine).
  PortBus& ports() { return ports_; }

  // ---- memory windows ----

  // Maps `device` at physical addresses base..base+size-1 (page aligned);
  // its offsets count from `base`. Nothing else answers on the bench's bus.
  void MapMemory(uint32_t base, uint32_t size, MemoryDevice& device);
  // What the BIOS block move (INT 15h AH=87h) does to a window: the bytes
  // written one after the other at increasing addresses, with gate A20 on.
  void MoveTo(uint32_t address, std::span<const uint8_t> bytes);
  // The block move the other way: `count` bytes read from `address` on.
  std::vector<uint8_t> MoveFrom(uint32_t address, size_t count);

  // ---- the IRQ lines ----

  // The probe on IRQ line `irq` (0..15), made at first use: hand its Line()
  // to the chip. Another number is a mistake in the test and throws.
  IrqProbe& Irq(int irq);

 private:
  Scheduler scheduler_;
  PortBus ports_;
  std::unique_ptr<MemoryBus> memory_;  // 16 MB: made when a test first maps memory
  std::array<std::unique_ptr<IrqProbe>, 16> irqs_;
};

}  // namespace machine
