#include "machine/core/port_bus.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace machine {
namespace {

// Answers its offset plus a tag, and remembers what was written.
class Probe : public PortDevice {
 public:
  explicit Probe(uint8_t tag) : tag_(tag) {}
  uint8_t Read(uint16_t offset) override { return static_cast<uint8_t>(tag_ + offset); }
  void Write(uint16_t offset, uint8_t value) override { writes.push_back({offset, value}); }
  struct W {
    uint16_t offset;
    uint8_t value;
    bool operator==(const W&) const = default;
  };
  std::vector<W> writes;

 private:
  uint8_t tag_;
};

TEST(PortBusTest, OverlappingRangesAreRefusedUnlessDeclaredShared) {
  PortBus bus;
  Probe kbc(0x10), port61(0x60), rtc(0x70), latch(0x00), other(0x90);
  bus.Map(0x60, 5, &kbc);
  EXPECT_THROW(bus.Map(0x64, 2, &other), std::logic_error);
  // A refused map leaves nothing behind: 65h is still free.
  EXPECT_FALSE(bus.Mapped(0x65));
  bus.Map(0x61, 1, &port61, PortBus::Sharing::kInsideRange);
  // Two devices inside the same hole would both answer.
  EXPECT_THROW(bus.Map(0x61, 1, &other, PortBus::Sharing::kInsideRange), std::logic_error);
  EXPECT_EQ(bus.In(0x60), 0x10);
  EXPECT_EQ(bus.In(0x61), 0x60);  // offset 0 of the device inside
  EXPECT_EQ(bus.In(0x64), 0x14);

  bus.Map(0x70, 2, &rtc);
  bus.Map(0x70, 1, &latch, PortBus::Sharing::kWritesAlso);
  EXPECT_THROW(bus.Map(0x70, 1, &other, PortBus::Sharing::kWritesAlso), std::logic_error);
  bus.Out(0x70, 0x8D);
  bus.Out(0x71, 0x01);
  EXPECT_EQ(bus.In(0x70), 0x70);  // reads go to the owner only
  EXPECT_EQ(rtc.writes, (std::vector<Probe::W>{{0, 0x8D}, {1, 0x01}}));
  EXPECT_EQ(latch.writes, (std::vector<Probe::W>{{0, 0x8D}}));
  EXPECT_EQ(bus.In(0x72), 0xFF);  // nothing there: a floating bus
}

}  // namespace
}  // namespace machine
