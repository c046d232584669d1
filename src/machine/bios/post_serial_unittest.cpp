// POST's search for the serial ports, on the bench and on the board.
#include "machine/bios/post_serial.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "machine/core/memory_bus.h"
#include "machine/core/real_mode_memory.h"
#include "machine/devices/ns16450.h"
#include "machine/board/board.h"
#include "machine/system/machine.h"
#include "machine/testing/device_bench.h"

namespace machine {
namespace {

// Numbering follows the probe order, not the order of fitting, and leaves no gaps: a lone UART at
// 2F8h comes first in the list.
TEST(PostSerialTest, FindsTheUartsAtTheUsualAddressesInProbeOrder) {
  struct Case {
    const char* what;
    std::vector<uint16_t> fitted;
    std::vector<uint16_t> found;
  };
  const Case cases[] = {
      {"COM1 and COM2", {0x3F8, 0x2F8}, {0x3F8, 0x2F8}},
      {"only 2F8h: it is the first port", {0x2F8}, {0x2F8}},
      {"all four, fitted in another order", {0x2E8, 0x3E8, 0x2F8, 0x3F8},
       {0x3F8, 0x2F8, 0x3E8, 0x2E8}},
      {"none", {}, {}},
      {"a UART at an address POST does not look at", {0x300}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceBench bench;
    // The bus is given each UART by reference, so they are held by pointer: their addresses stay
    // the same when the vector grows.
    std::vector<std::unique_ptr<Ns16450>> uarts;
    for (uint16_t base : c.fitted) {
      uarts.push_back(std::make_unique<Ns16450>(bench.scheduler(), IrqLine{}, std::nullopt));
      bench.Map(base, Ns16450::kPortCount, *uarts.back());
    }
    EXPECT_EQ(ProbeSerialPorts(bench.ports()), c.found);
    // The probe leaves the interrupts off.
    for (size_t i = 0; i < c.fitted.size(); ++i) {
      // Offset 1 is the interrupt enable register. The probe writes 0Fh there and then 0; the UART
      // at 300h is not touched and still has its reset value.
      EXPECT_EQ(bench.In(static_cast<uint16_t>(c.fitted[i] + 1)), 0);
    }
  }
}

TEST(PostSerialTest, SomethingElseAtTheAddressIsNotTakenForAUart) {
  // A device that reads back everything written (a latch) has no IIR with
  // its upper bits clear once written, and one that ignores writes does not
  // keep the enables.
  struct Latch : PortDevice {
    // All eight ports share this byte. Starting at FFh, it fails the first check, since FFh & F8h
    // is not 0, and the probe moves on before writing anything.
    uint8_t v = 0xFF;
    uint8_t Read(uint16_t) override { return v; }
    void Write(uint16_t, uint8_t value) override { v = value; }
  } latch;
  // Passes the identification check with 0, but the 0Fh written to the enables reads back as 0, so
  // the second check rejects it.
  struct Zeros : PortDevice {
    uint8_t Read(uint16_t) override { return 0; }
    void Write(uint16_t, uint8_t) override {}
  } zeros;
  DeviceBench bench;
  bench.Map(0x3F8, 8, latch);
  bench.Map(0x2F8, 8, zeros);
  // Also covers 3E8h and 2E8h, where nothing is mapped.
  EXPECT_TRUE(ProbeSerialPorts(bench.ports()).empty());
}

TEST(PostSerialTest, TheDataAreaListsThePortsPostFound) {
  struct Case {
    const char* profile;
    std::vector<uint16_t> words;  // 0040:0000h..0006h
    uint16_t count;               // equipment word bits 11..9
  };
  // An empty profile gets the default two ports. In the last case the UART at 300h is neither
  // listed nor counted, and 3F8h comes before 2E8h although the profile names it second.
  const Case cases[] = {
      {"", {0x3F8, 0x2F8, 0, 0}, 2},
      {"[[serial]]\nbase = 0x2F8\n", {0x2F8, 0, 0, 0}, 1},
      {"serial = []\n", {0, 0, 0, 0}, 0},
      {"[[serial]]\nbase = 0x2E8\n[[serial]]\nbase = 0x3F8\n[[serial]]\nbase = 0x300\nirq = 5\n",
       {0x3F8, 0x2E8, 0, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    Machine m(ParseProfile(c.profile, "test"), {}, nullptr);
    m.PowerOn();
    for (size_t i = 0; i < 4; ++i) {
      RealModeMemory bda(m.board().memory());
      EXPECT_EQ(bda.Read16(0x40, static_cast<uint16_t>(2 * i)), c.words[i]) << "COM" << i + 1;
      // One time-out byte per port from 0040:007Ch: 1 for a port found, 0 for an empty slot.
      EXPECT_EQ(bda.Read8(0x40, static_cast<uint16_t>(0x7C + i)), c.words[i] != 0 ? 1 : 0);
    }
    // Two ports are stored as 0400h, which shifted down by 9 gives 2.
    EXPECT_EQ((m.platform().bios().EquipmentWord() >> 9) & 7, c.count);
  }
}

}  // namespace
}  // namespace machine
