// The front panel through its ports as the board maps it at 28Dh: the
// pushbutton latches, their clearing, the LCD, and the panel's physical
// defects.
#include "machine/devices/front_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/testing/device_bench.h"

namespace machine {
namespace {

constexpr uint16_t kLatchPort = 0x28D;
constexpr uint16_t kButtonPort = 0x28E;
constexpr uint16_t kLcdPort = 0x28E;
constexpr uint8_t kClearLatches = 0x00;
constexpr uint8_t kArmLatches = 0x78;

class FrontPanelTest : public ::testing::Test {
 protected:
  void Make(FrontPanelFaults faults) {
    // A panel made again replaces the one before on the ports.
    bench_.ports().Unmap(kLatchPort, FrontPanel::kPortCount);
    panel_ = std::make_unique<FrontPanel>(faults);
    bench_.Map(kLatchPort, FrontPanel::kPortCount, *panel_);
  }
  void SetUp() override { Make({}); }

  // The buttons that read pressed, bits 4..6 made active high.
  uint8_t Pressed() { return static_cast<uint8_t>(~bench_.In(kButtonPort)) & 0x70; }
  // What the utility does after a reading with a press.
  void Acknowledge() {
    bench_.Out(kLatchPort, kClearLatches);
    bench_.Out(kLatchPort, kArmLatches);
  }
  std::string Lcd() const { return std::string(panel_->lcd().begin(), panel_->lcd().end()); }

  DeviceBench bench_;
  std::unique_ptr<FrontPanel> panel_;
};

TEST_F(FrontPanelTest, APressReadsUntilItIsClearedAndAHeldButtonGoesOnReading) {
  struct Step {
    const char* what;
    int button;  // 0: none
    bool down;
    bool acknowledge;
    uint8_t pressed;  // read after the step
  };
  const std::vector<Step> steps = {
      {"nothing pressed at power-on", 0, false, false, 0x00},
      {"button 2 down", 2, true, false, 0x20},
      {"released before a reading: still latched", 2, false, false, 0x20},
      {"cleared", 0, false, true, 0x00},
      {"button 1 held", 1, true, false, 0x10},
      {"cleared while held: reads held", 0, false, true, 0x10},
      {"button 3 joins", 3, true, false, 0x50},
      {"button 1 let go, not cleared: its press was cleared already", 1, false, false, 0x40},
      {"button 3 let go: its press still latched", 3, false, false, 0x40},
      {"cleared", 0, false, true, 0x00},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.button != 0) panel_->SetButton(s.button, s.down);
    if (s.acknowledge) Acknowledge();
    EXPECT_EQ(Pressed(), s.pressed);
    // Only bits 4..6 carry buttons; the rest of the port floats high.
    EXPECT_EQ(bench_.In(kButtonPort) & 0x8F, 0x8F);
  }
  EXPECT_EQ(bench_.In(kLatchPort), 0xFF);  // write only
}

TEST_F(FrontPanelTest, ALatchHeldClearMissesAPressAndNumbersOutsideOneToThreeDoNothing) {
  bench_.Out(kLatchPort, kClearLatches);
  panel_->SetButton(1, true);
  panel_->SetButton(1, false);
  EXPECT_EQ(Pressed(), 0x00);
  bench_.Out(kLatchPort, 0x20);  // only button 2's latch armed
  panel_->SetButton(1, true);
  panel_->SetButton(1, false);
  panel_->SetButton(2, true);
  panel_->SetButton(2, false);
  EXPECT_EQ(Pressed(), 0x20);
  for (int number : {0, 4, -1, 99}) panel_->SetButton(number, true);
  EXPECT_EQ(Pressed(), 0x20);
}

TEST_F(FrontPanelTest, AStuckButtonAlwaysReadsPressedAndTheOthersStillWork) {
  Make({3, false});
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_EQ(Pressed(), 0x40);
    Acknowledge();
  }
  panel_->SetButton(1, true);
  panel_->SetButton(1, false);
  EXPECT_EQ(Pressed(), 0x50);
  Acknowledge();
  EXPECT_EQ(Pressed(), 0x40);
  panel_->Reset();
  EXPECT_EQ(Pressed(), 0x40);
}

TEST_F(FrontPanelTest, TheLcdShowsWhatItIsSentUnlessItIsDead) {
  const std::string text = "Corvex 286 ready";
  for (bool dead : {false, true}) {
    SCOPED_TRACE(dead ? "dead" : "sound");
    Make({0, dead});
    EXPECT_EQ(Lcd(), std::string(16, ' '));
    // Each character goes in at the right end and moves the line along:
    // sixteen of them make a whole line.
    for (char c : text) bench_.Out(kLcdPort, static_cast<uint8_t>(c));
    EXPECT_EQ(Lcd(), dead ? std::string(16, ' ') : text);
    bench_.Out(kLcdPort, '!');
    EXPECT_EQ(Lcd(), dead ? std::string(16, ' ') : "orvex 286 ready!");
    // Writing the LCD leaves the pushbuttons as they were, and a reset
    // blanks the line.
    EXPECT_EQ(Pressed(), 0x00);
    panel_->Reset();
    EXPECT_EQ(Lcd(), std::string(16, ' '));
    // The dead module does not take the pushbuttons with it.
    panel_->SetButton(2, true);
    EXPECT_EQ(Pressed(), 0x20);
  }
}

}  // namespace
}  // namespace machine
