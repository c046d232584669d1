// Faults on the memory bus: stuck bits, parity and channel checks, and the
// fast view of RAM that must not reach over them.
#include "machine/core/memory_bus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace machine {
namespace {

using Kind = MemoryFault::Kind;

class MemoryBusFaultTest : public ::testing::Test {
 protected:
  MemoryBusFaultTest() {
    bus_.MapRam(0, 0xA0000);
    bus_.MapRam(0x100000, 0x100000);
    bus_.MapRom(0xF0000, 0x10000);
    bus_.SetCheckSink([this](MemoryCheck c) { checks_.push_back(c); });
  }
  void Faults(std::vector<MemoryFault> entries) { bus_.SetFaults({std::move(entries)}); }

  MemoryBus bus_;
  std::vector<MemoryCheck> checks_;
};

TEST_F(MemoryBusFaultTest, StuckBitReadsItsValueWhateverWasWritten) {
  struct Case {
    uint8_t bit;
    bool stuck_at_one;
    uint8_t written;
    uint8_t read;
  };
  const Case cases[] = {
      {3, true, 0x00, 0x08}, {3, true, 0xFF, 0xFF}, {3, true, 0xA5, 0xAD},
      {7, false, 0xFF, 0x7F}, {7, false, 0x00, 0x00}, {0, false, 0x81, 0x80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bit " << int(c.bit) << " at " << c.stuck_at_one
                                    << ", wrote " << int(c.written));
    Faults({{Kind::kStuckBit, 0x5000, 0x10, c.bit, c.stuck_at_one}});
    for (uint32_t a = 0x4FFF; a <= 0x5010; ++a) bus_.Write(a, c.written);
    EXPECT_EQ(bus_.Read(0x5000), c.read);
    EXPECT_EQ(bus_.Read(0x500F), c.read);
    // The bytes next to the range are sound.
    EXPECT_EQ(bus_.Read(0x4FFF), c.written);
    EXPECT_EQ(bus_.Read(0x5010), c.written);
  }
  EXPECT_TRUE(checks_.empty());  // a stuck bit by itself raises no check
}

TEST_F(MemoryBusFaultTest, ChecksReturnTheDataAndSignalOnEachReadInTheirRange) {
  struct Case {
    Kind kind;
    MemoryCheck check;
  };
  for (const Case& c : {Case{Kind::kParity, MemoryCheck::kParity},
                        Case{Kind::kChannelCheck, MemoryCheck::kChannel}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Faults({{c.kind, 0x120000, 0x1000}});
    checks_.clear();
    bus_.SetA20(true);
    bus_.Write(0x120800, 0x5A);  // writes are not checked
    bus_.Write(0x11FFFF, 0x11);
    bus_.Write(0x121000, 0x22);
    EXPECT_TRUE(checks_.empty());
    EXPECT_EQ(bus_.Read(0x120800), 0x5A);
    EXPECT_EQ(bus_.Read(0x120FFF), 0x00);
    EXPECT_EQ(checks_, (std::vector<MemoryCheck>{c.check, c.check}));
    EXPECT_EQ(bus_.Read(0x11FFFF), 0x11);
    EXPECT_EQ(bus_.Read(0x121000), 0x22);
    EXPECT_EQ(checks_.size(), 2u);
    // With A20 off the address lands at 020800h, where the memory is sound.
    bus_.SetA20(false);
    bus_.Read(0x120800);
    EXPECT_EQ(checks_.size(), 2u);
  }
}

TEST_F(MemoryBusFaultTest, FaultsActOnRamOnly) {
  // A range over the top of conventional memory, the unused adapter area
  // and the ROM: only the RAM in it answers with the fault.
  Faults({{Kind::kParity, 0x9F000, 0x60000}, {Kind::kStuckBit, 0x9F000, 0x60000, 0, true}});
  bus_.Write(0x9FFFE, 0x00);
  EXPECT_EQ(bus_.Read(0x9FFFE), 0x01);
  EXPECT_EQ(checks_.size(), 1u);
  EXPECT_EQ(bus_.Read(0xA0000), 0xFF);   // nothing there
  EXPECT_EQ(bus_.Read(0xF0000), 0x00);   // ROM as loaded
  EXPECT_EQ(checks_.size(), 1u);
}

TEST_F(MemoryBusFaultTest, SeveralFaultsAtOneAddressAllAct) {
  Faults({{Kind::kStuckBit, 0x2000, 1, 1, true},
          {Kind::kStuckBit, 0x2000, 4, 6, false},
          {Kind::kParity, 0x2000, 1},
          {Kind::kChannelCheck, 0x1000, 0x2000}});
  bus_.Write(0x2000, 0x40);
  EXPECT_EQ(bus_.Read(0x2000), 0x02);
  EXPECT_EQ(checks_, (std::vector<MemoryCheck>{MemoryCheck::kParity, MemoryCheck::kChannel}));
}

TEST_F(MemoryBusFaultTest, RamSpanIsEmptyOverAFaultAndWholeElsewhere) {
  Faults({{Kind::kStuckBit, 0x30010, 0x20, 2, false}});
  struct Case {
    uint32_t address;
    size_t length;
    bool empty;
  };
  const Case cases[] = {
      {0x30000, 0x10, false},    // ends just before the fault, same page
      {0x30030, 0x100, false},   // starts just after it
      {0x30000, 0x11, true},     // its first byte
      {0x3002F, 0x10, true},     // its last byte
      {0x30018, 0x4, true},      // inside it
      {0x00000, 0x80000, true},  // all round it
      {0x40000, 0x10000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address << " + " << c.length);
    std::span<uint8_t> span = bus_.RamSpan(c.address, c.length);
    EXPECT_EQ(span.empty(), c.empty);
    if (!c.empty) {
      EXPECT_EQ(span.size(), c.length);
    }
  }
  // Once the fault is gone the view is handed out again.
  Faults({});
  EXPECT_EQ(bus_.RamSpan(0, 0x80000).size(), 0x80000u);
  bus_.Write(0x30010, 0xFF);
  EXPECT_EQ(bus_.Read(0x30010), 0xFF);
}

TEST_F(MemoryBusFaultTest, FillSetsTheCellsUnderAFault) {
  Faults({{Kind::kStuckBit, 0x8000, 0x100, 4, true}});
  for (uint32_t a = 0x7E00; a < 0x8300; ++a) bus_.Write(a, 0xEE);
  bus_.Fill(0x7F00, 0x300, 0x00);
  EXPECT_EQ(bus_.Read(0x7F00), 0x00);
  EXPECT_EQ(bus_.Read(0x8080), 0x10);  // the stuck bit still shows
  EXPECT_EQ(bus_.Read(0x81FF), 0x00);
  EXPECT_EQ(bus_.Read(0x7EFF), 0xEE);
  EXPECT_EQ(bus_.Read(0x8200), 0xEE);
}

TEST(MemoryBusTest, ComesUpBlankAndFillBlanksExactlyItsRange) {
  MemoryBus bus;
  bus.MapRam(0, MemoryBus::kSize);
  bus.SetA20(true);
  for (uint32_t a : {0x0u, 0x9FFFFu, 0x100000u, 0x7FF123u, 0xFFFFFFu}) {
    EXPECT_EQ(bus.Read(a), 0x00) << std::hex << a;
  }
  // Ranges that start and end inside a page, on one, and within one page:
  // whole pages inside are blanked another way than the edges.
  struct Case {
    uint32_t address;
    size_t length;
  };
  const Case cases[] = {
      {0x1001, 0x3FFE}, {0x2000, 0x3000}, {0x2000, 0x2FFF}, {0x2001, 0x3000},
      {0x3004, 0x10}, {0x100000, 0xF00000}, {0x5FFF, 0x2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address << " + " << c.length);
    const uint32_t first = c.address;
    const uint32_t last = static_cast<uint32_t>(c.address + c.length - 1);
    const uint32_t below = first - 1;
    const uint32_t above = last + 1;
    for (uint32_t a : {below, first, first + 0x800, last - 0x800, last, above}) {
      if (a < 0x1000000) bus.Write(a, 0xEE);
    }
    bus.Fill(c.address, c.length, 0x00);
    for (uint32_t a : {first, first + 0x800, last - 0x800, last}) {
      if (a >= first && a <= last) {
        EXPECT_EQ(bus.Read(a), 0x00) << std::hex << a;
      }
    }
    EXPECT_EQ(bus.Read(below), 0xEE);
    if (above < 0x1000000) {
      EXPECT_EQ(bus.Read(above), 0xEE);
    }
    // A fill with another value writes every byte as before.
    bus.Fill(c.address, c.length, 0x5A);
    EXPECT_EQ(bus.Read(first), 0x5A);
    EXPECT_EQ(bus.Read(last), 0x5A);
    bus.Fill(c.address, c.length, 0x00);
    EXPECT_EQ(bus.Read(first), 0x00);
    EXPECT_EQ(bus.Read(last), 0x00);
  }
}

}  // namespace
}  // namespace machine
