/*
 * Steps a virtual clock under a device test and records the edges the device puts on its interrupt
 * lines. RunTo moves the clock event by event, WaitFor moves it through RunFor, and each probe
 * stamps its edges from that same clock. The memory bus is made by MapMemory, which must therefore
 * come before MoveTo or MoveFrom.
 */
#include "machine/testing/device_bench.h"

#include <stdexcept>
#include <string>

namespace machine {

IrqLine IrqProbe::Line() {
  // The callback keeps a bare pointer to this probe, so the probe must outlive whatever drives the
  // line.
  return IrqLine([this](bool level) { Drive(level); });
}

void IrqProbe::Drive(bool level) {
  // Dropping repeats makes the recorded edges alternate between high and low.
  if (level == high_) return;
  high_ = level;
  edges_.push_back({clock_.Now(), level});
}

std::vector<Nanos> IrqProbe::Rises() const {
  std::vector<Nanos> rises;
  for (const Edge& e : edges_) {
    if (e.high) rises.push_back(e.at);
  }
  return rises;
}

std::vector<Nanos> IrqProbe::Falls() const {
  std::vector<Nanos> falls;
  for (const Edge& e : edges_) {
    if (!e.high) falls.push_back(e.at);
  }
  return falls;
}

size_t IrqProbe::RiseCount() const {
  size_t count = 0;
  for (const Edge& e : edges_) count += e.high ? 1 : 0;
  return count;
}

DeviceBench::DeviceBench() = default;

DeviceBench::~DeviceBench() = default;

void DeviceBench::RunTo(Nanos t) {
  if (t < Now()) {
    throw std::logic_error("DeviceBench::RunTo: " + std::to_string(t) + " ns is before now (" +
                           std::to_string(Now()) + " ns)");
  }
  // The scheduler is asked afresh each time, so an event that schedules another one due by t has
  // it run here too.
  while (scheduler_.RunNextUntil(t)) {
  }
  // With events at 10 and 30 and a target of 100, the loop leaves the clock at 30.
  scheduler_.SetNow(t);
}

bool DeviceBench::WaitFor(const std::function<bool()>& ready, Nanos within, Nanos poll) {
  if (poll <= 0) throw std::logic_error("DeviceBench::WaitFor: the poll step must move the clock");
  const Nanos end = Now() + within;
  // Looking before checking the time gives one look even when within is 0. The last look can fall
  // late: 2500 in steps of 1000 looks at 0, 1000, 2000 and 3000.
  while (!ready()) {
    if (Now() >= end) return false;
    RunFor(poll);
  }
  return true;
}

void DeviceBench::Out(uint16_t port, std::initializer_list<uint8_t> values) {
  for (uint8_t value : values) ports_.Out(port, value);
}

void DeviceBench::MapMemory(uint32_t base, uint32_t size, MemoryDevice& device) {
  if (!memory_) {
    memory_ = std::make_unique<MemoryBus>();
    // With A20 off, address bit 20 would be forced to zero and a window at 1 MB would be missed.
    memory_->SetA20(true);
  }
  memory_->MapDevice(base, size, &device);
}

void DeviceBench::MoveTo(uint32_t address, std::span<const uint8_t> bytes) {
  if (!memory_) throw std::logic_error("DeviceBench::MoveTo: no memory is mapped");
  for (size_t i = 0; i < bytes.size(); ++i) {
    memory_->Write(static_cast<uint32_t>(address + i), bytes[i]);
  }
}

std::vector<uint8_t> DeviceBench::MoveFrom(uint32_t address, size_t count) {
  if (!memory_) throw std::logic_error("DeviceBench::MoveFrom: no memory is mapped");
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = memory_->Read(static_cast<uint32_t>(address + i));
  return bytes;
}

IrqProbe& DeviceBench::Irq(int irq) {
  if (irq < 0 || irq >= static_cast<int>(irqs_.size())) {
    throw std::out_of_range("DeviceBench::Irq: no IRQ line " + std::to_string(irq));
  }
  auto& probe = irqs_[static_cast<size_t>(irq)];
  if (!probe) probe = std::make_unique<IrqProbe>(scheduler_);
  return *probe;
}

}  // namespace machine
