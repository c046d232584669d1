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

TEST(PortBusTest, RangesAcrossTheWholeSpaceMapAndUnmap) {
  // Ranges over a boundary of 256 ports, at both ends of the space, and a
  // single port far from any other.
  struct Case {
    uint16_t base;
    uint16_t count;
  };
  const Case cases[] = {{0x00FE, 4}, {0x0000, 1}, {0xFFF8, 8}, {0x8C51, 1}, {0x01F0, 0x20}};
  PortBus bus;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.base << " + " << c.count);
    Probe device(0x40);
    const uint32_t end = uint32_t{c.base} + c.count;
    bus.Map(c.base, c.count, &device);
    for (uint32_t p = c.base; p < end; ++p) {
      EXPECT_TRUE(bus.Mapped(static_cast<uint16_t>(p)));
      EXPECT_EQ(bus.In(static_cast<uint16_t>(p)), 0x40 + (p - c.base));
      EXPECT_EQ(bus.Peek(static_cast<uint16_t>(p)), 0x40 + (p - c.base));
    }
    bus.Out(static_cast<uint16_t>(end - 1), 0x33);
    EXPECT_EQ(device.writes, (std::vector<Probe::W>{{static_cast<uint16_t>(c.count - 1), 0x33}}));
    // The ports round it stay floating.
    for (uint32_t p : {uint32_t{c.base} - 1, end}) {
      if (p > 0xFFFF) continue;
      EXPECT_FALSE(bus.Mapped(static_cast<uint16_t>(p)));
      EXPECT_EQ(bus.In(static_cast<uint16_t>(p)), 0xFF);
    }
    bus.Unmap(c.base, c.count);
    for (uint32_t p = c.base; p < end; ++p) {
      EXPECT_FALSE(bus.Mapped(static_cast<uint16_t>(p)));
      EXPECT_EQ(bus.In(static_cast<uint16_t>(p)), 0xFF);
      bus.Out(static_cast<uint16_t>(p), 0x01);
    }
    EXPECT_EQ(device.writes.size(), 1u);
  }
  // Unmapping ports no device ever had is harmless, and they stay free.
  bus.Unmap(0x4000, 0x1000);
  EXPECT_FALSE(bus.Mapped(0x4800));
  EXPECT_EQ(bus.Peek(0x4800), 0xFF);
}

}  // namespace
}  // namespace machine
