#include "machine/devices/multiport_window.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/core/memory_bus.h"

namespace machine {
namespace {

TEST(MultiportWindowTest, ShowsTheBoardIdentificationAndKeepsWhatIsWritten) {
  MemoryBus bus;
  MultiportWindow window;
  bus.MapDevice(0xD0000, MultiportWindow::kSize, &window);
  bus.SetA20(true);
  std::string id;
  for (uint32_t i = 0; i < 6; ++i) id += static_cast<char>(bus.Read(0xDFE00 + i));
  EXPECT_EQ(id, "VM-417");
  EXPECT_EQ(bus.Read(0xDFE06), 0x00);
  EXPECT_EQ(bus.Read(0xD0000), 0x00);

  struct Case {
    uint32_t address;
    uint8_t value;
  };
  const Case writes[] = {{0xD0000, 0x12}, {0xD4000, 0x34}, {0xDFDFF, 0x02}, {0xDFFFF, 0x56}};
  for (const Case& w : writes) bus.Write(w.address, w.value);
  for (const Case& w : writes) EXPECT_EQ(bus.Read(w.address), w.value) << std::hex << w.address;
  // The window ends at its 64 KB: the next bank is not the board's.
  EXPECT_EQ(bus.Read(0xE0000), 0xFF);
  EXPECT_EQ(window.ReadMem(0x4000), 0x34);
  EXPECT_EQ(window.ReadMem(0x14000), 0x34);  // offsets wrap within the window
}

}  // namespace
}  // namespace machine
