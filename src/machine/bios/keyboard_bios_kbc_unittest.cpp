// The keyboard BIOS against the controller and keyboard models, with their
// own timing: answers to LED commands arrive as interrupts of their own.
#include <gtest/gtest.h>

#include <vector>

#include "machine/bios/keyboard_bios.h"
#include "machine/devices/i8042.h"
#include "machine/devices/keyboard.h"
#include "machine/testing/device_bench.h"

namespace machine {
namespace {

class EoiCounter : public PortDevice {
 public:
  uint8_t Read(uint16_t) override { return 0; }
  void Write(uint16_t offset, uint8_t value) override { eois += offset == 0 && value == 0x20; }
  int eois = 0;
};

class KeyboardBiosWithControllerTest : public ::testing::Test {
 protected:
  KeyboardBiosWithControllerTest()
      : keyboard_(bench_.scheduler(), KeyboardType::kMf101),
        kbc_(
            bench_.scheduler(), keyboard_, irq1_.Line(), [] {}, [](bool) {}),
        bios_(cpu_, mem_, bench_.ports(), KeyboardType::kMf101) {
    mem_.MapRam(0, 0x10000);
    bench_.Map(0x20, 2, pic_);
    bench_.Map(0x60, 5, kbc_);
    bios_.Initialise();
  }

  // Lets `span` of virtual time pass, taking IRQ 1 whenever it is raised.
  void Run(Nanos span) {
    const Nanos end = bench_.Now() + span;
    do {
      while (irq1_.high()) {
        Regs r;
        ++interrupts_;
        bios_.Int09(r);
      }
    } while (bench_.RunNextEvent(end));
    bench_.RunTo(end);
  }
  void Press(KeyId key) {
    keyboard_.KeyDown(key);
    Run(20 * kMilli);
    keyboard_.KeyUp(key);
    Run(20 * kMilli);
  }
  std::vector<uint16_t> Drain() {
    std::vector<uint16_t> keys;
    for (;;) {
      Regs r;
      r.set_ah(0x11);
      bios_.Int16(r);
      if (r.zf) return keys;
      r.set_ah(0x10);
      bios_.Int16(r);
      keys.push_back(r.ax);
    }
  }
  uint8_t B(uint16_t off) { return mem_.Read(0x400 + off); }

  DeviceBench bench_;
  IrqProbe& irq1_ = bench_.Irq(1);
  MemoryBus mem_;
  EoiCounter pic_;
  KeyboardDevice keyboard_;
  Processor cpu_{bench_.scheduler(), mem_, {}, {}};
  I8042 kbc_;
  KeyboardBios bios_;
  int interrupts_ = 0;
};

TEST_F(KeyboardBiosWithControllerTest, LockKeysLightTheKeyboardLeds) {
  struct Step {
    KeyId key;
    uint8_t leds;
  };
  for (Step s : {Step{0x3A, 0x04}, Step{0x45, 0x06}, Step{0x46, 0x07}, Step{0x3A, 0x03}}) {
    Press(s.key);
    EXPECT_EQ(keyboard_.leds(), s.leds) << std::hex << s.key;
    EXPECT_EQ(B(0x97) & 0x47, s.leds) << std::hex << s.key;
  }
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(pic_.eois, interrupts_);
}

TEST_F(KeyboardBiosWithControllerTest, TypedKeysComeOutTranslated) {
  Press(0x3A);    // Caps Lock
  Press(0x1E);    // A
  Press(0x45);    // Num Lock
  Press(0xE047);  // grey Home, wrapped in fake shifts by the keyboard
  Press(0x47);    // keypad 7
  Press(0xE01C);  // keypad Enter
  EXPECT_EQ(Drain(), (std::vector<uint16_t>{0x1E41, 0x47E0, 0x4737, 0xE00D}));
  EXPECT_EQ(B(0x17), 0x60);
  EXPECT_EQ(keyboard_.leds(), 0x06);
}

TEST_F(KeyboardBiosWithControllerTest, PauseHoldsUntilTheNextKey) {
  Press(kKeyPause);
  EXPECT_EQ(B(0x18) & 0x08, 0x08);
  EXPECT_EQ(B(0x17) & 0x04, 0);  // the 1D inside the sequence is no Ctrl
  Press(0x1E);
  EXPECT_EQ(B(0x18) & 0x08, 0);
  Press(0x30);
  EXPECT_EQ(Drain(), (std::vector<uint16_t>{0x3062}));
}

}  // namespace
}  // namespace machine
