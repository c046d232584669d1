// Faults from the profile as a program meets them on the board: memory
// checks latched in port 61h and delivered as NMI, stuck bits, the fast view
// of RAM, and a stuck Gate A20.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "machine/board/board.h"
#include "machine/system/machine.h"

namespace machine {
namespace {

constexpr uint16_t kSystemControl = 0x61;
constexpr uint16_t kCmosIndex = 0x70;
constexpr uint8_t kNmiEnabled = 0x0D;  // index of register D, bit 7 clear
constexpr uint8_t kNmiMasked = 0x8D;

std::unique_ptr<Machine> PoweredMachine(const std::string& profile) {
  auto m = std::make_unique<Machine>(ParseProfile(profile, "test"), MachineOptions{}, nullptr);
  m->PowerOn();
  return m;
}

std::string MemoryFault(const std::string& kind, const std::string& more = "") {
  return "[[faults.memory]]\nkind = \"" + kind + "\"\naddress = 0x60000\nsize = 0x1000\n" + more;
}

class NmiCounter {
 public:
  explicit NmiCounter(Machine& m) : m_(m) {
    m.platform().dos().SetVector(0x02, m.platform().cpu().InstallHandler([this] {
      ++count;
      port61_seen = m_.platform().io().In(kSystemControl);
    }));
  }
  int count = 0;
  uint8_t port61_seen = 0;

 private:
  Machine& m_;
};

TEST(MemoryFaultsTest, ChecksLatchInPort61hAndRaiseNmiOnlyWhenEnabled) {
  struct Case {
    const char* kind;
    uint8_t cmos_index;  // bit 7: NMI masked
    uint8_t control;     // written to port 61h before the read
    uint8_t latched;     // bits 7-6 of port 61h after it
    int nmis;
  };
  const Case cases[] = {
      {"parity", kNmiEnabled, 0x00, 0x80, 1},
      {"parity", kNmiMasked, 0x00, 0x80, 0},
      {"parity", kNmiEnabled, 0x04, 0x00, 0},  // parity check disabled
      {"parity", kNmiEnabled, 0x08, 0x80, 1},  // only the channel check disabled
      {"channel_check", kNmiEnabled, 0x00, 0x40, 1},
      {"channel_check", kNmiMasked, 0x00, 0x40, 0},
      {"channel_check", kNmiEnabled, 0x08, 0x00, 0},
      {"channel_check", kNmiEnabled, 0x04, 0x40, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << ", port 70h " << std::hex << int(c.cmos_index)
                                    << ", port 61h " << int(c.control));
    auto m = PoweredMachine(MemoryFault(c.kind));
    NmiCounter nmi(*m);
    m->platform().memory().WritePhysical(0x60010, 0xA7);
    m->platform().io().Out(kCmosIndex, c.cmos_index);
    m->platform().io().Out(kSystemControl, c.control);
    // NMI does not wait for the interrupt flag.
    m->platform().cpu().DisableInterrupts();
    EXPECT_EQ(m->platform().memory().ReadPhysical(0x5FFFF), 0x00);  // sound memory next to it
    EXPECT_EQ(m->platform().io().In(kSystemControl) & 0xC0, 0);
    EXPECT_EQ(m->platform().memory().ReadPhysical(0x60010), 0xA7);  // the data comes back all the same
    EXPECT_EQ(m->platform().io().In(kSystemControl) & 0xC0, c.latched);
    EXPECT_EQ(nmi.count, c.nmis);
    if (c.nmis > 0) {
      EXPECT_EQ(nmi.port61_seen & 0xC0, c.latched);  // set before the NMI
    }
    // While the latch holds, more bad reads are no new NMI.
    m->platform().memory().ReadByte({0x6000, 0x0FFF});
    EXPECT_EQ(nmi.count, c.nmis);
    // Cleared (bits 3 and 2 set, then clear) before NMI is enabled: nothing follows.
    m->platform().io().Out(kSystemControl, 0x0C);
    m->platform().io().Out(kSystemControl, 0x00);
    m->platform().io().Out(kCmosIndex, kNmiEnabled);
    EXPECT_EQ(m->platform().io().In(kSystemControl) & 0xC0, 0);
    EXPECT_EQ(nmi.count, c.nmis);
  }
}

TEST(MemoryFaultsTest, CheckLatchedWhileMaskedArrivesWhenNmiIsEnabled) {
  auto m = PoweredMachine(MemoryFault("parity"));
  NmiCounter nmi(*m);
  m->platform().io().Out(kCmosIndex, kNmiMasked);
  m->platform().memory().ReadPhysical(0x60000);
  EXPECT_EQ(nmi.count, 0);
  m->platform().io().Out(kCmosIndex, kNmiEnabled);
  EXPECT_EQ(nmi.count, 1);
  EXPECT_EQ(nmi.port61_seen & 0x80, 0x80);
}

TEST(MemoryFaultsTest, StuckBitReadsBackStuckAndNoFastViewReachesOverIt) {
  auto m = PoweredMachine(MemoryFault("stuck_bit", "bit = 2\nstuck_at = 1\n"));
  m->platform().memory().WritePhysical(0x60080, 0x00);
  m->platform().memory().WriteByte({0x6000, 0x0081}, 0xFF);
  EXPECT_EQ(m->platform().memory().ReadPhysical(0x60080), 0x04);
  EXPECT_EQ(m->platform().memory().ReadByte({0x6000, 0x0081}), 0xFF);
  EXPECT_EQ(m->platform().memory().ReadWord({0x6008, 0x0000}), 0xFF04);
  EXPECT_TRUE(m->platform().memory().RamSpan(0x60000, 0x1000).empty());
  EXPECT_TRUE(m->platform().memory().RamSpan(0x5FF00, 0x101).empty());
  EXPECT_TRUE(m->platform().memory().RamSpan(0, 640 * 1024).empty());
  EXPECT_EQ(m->platform().memory().RamSpan(0x61000, 0x10000).size(), 0x10000u);
  EXPECT_EQ(m->platform().memory().RamSpan(0x50000, 0x10000).size(), 0x10000u);
  // A reset that runs POST still finds the memory blank, the stuck bit aside.
  m->platform().memory().WritePhysical(0x20000, 0x55);
  m->PowerOn();
  EXPECT_EQ(m->platform().memory().ReadPhysical(0x60080), 0x04);
  EXPECT_EQ(m->platform().memory().ReadPhysical(0x60081), 0x04);
  EXPECT_EQ(m->platform().memory().ReadPhysical(0x20000), 0x00);
}

TEST(MemoryFaultsTest, StuckGateA20KeepsAddressesWrappingAtOneMegabyte) {
  struct Case {
    const char* profile;
    bool a20;
  };
  for (const Case& c : {Case{"", true}, Case{"[faults.kbc]\na20_stuck = true\n", false}}) {
    SCOPED_TRACE(c.profile);
    auto m = PoweredMachine(c.profile);
    // Output port write as a program makes it, with time for the controller.
    m->platform().io().Out(0x64, 0xD1);
    m->platform().cpu().Spin(100);
    m->platform().io().Out(0x60, 0xDF);
    m->platform().cpu().Spin(100);
    EXPECT_FALSE(m->platform().io().In(0x64) & 0x02);  // taken in both cases
    EXPECT_EQ(m->board().memory().A20(), c.a20);
    m->platform().memory().WritePhysical(0x100400, 0x5A);
    EXPECT_EQ(m->platform().memory().ReadPhysical(0x000400) == 0x5A, !c.a20);
  }
}

}  // namespace
}  // namespace machine
