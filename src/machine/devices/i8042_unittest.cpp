#include "machine/devices/i8042.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "machine/testing/device_bench.h"

namespace machine {
namespace {

constexpr uint16_t kDataPort = 0x60;
constexpr uint16_t kStatusPort = 0x64;  // status when read, command when written

// The controller's own commands and their answers are tested on the board,
// through its ports after POST, by the monitor script
// test/monitor/i8042_commands.mon.
class KbcTest : public ::testing::Test {
 protected:
  KbcTest()
      : kbc_(
            bench_.scheduler(), kbd_, irq1_.Line(), [this] { ++resets_; },
            [this](bool on) { a20_.push_back(on); }) {
    bench_.Map(kDataPort, 5, kbc_);
    a20_.clear();
  }

  // Writes a command (or data) and lets the controller take it.
  void Command(uint8_t command) {
    bench_.Out(kStatusPort, command);
    bench_.RunFor(I8042::kAcceptTime);
  }
  void Data(uint8_t value) {
    bench_.Out(kDataPort, value);
    bench_.RunFor(I8042::kAcceptTime);
  }
  // Waits for the output buffer as a BIOS would and reads it; -1 if nothing came.
  int ReadOutput(Nanos within = 5 * kMilli) {
    if (!bench_.WaitFor([this] { return (bench_.In(kStatusPort) & I8042::kStatusOutputFull) != 0; },
                        within)) {
      return -1;
    }
    return bench_.In(kDataPort);
  }
  std::vector<int> ReadAll() {
    std::vector<int> bytes;
    for (int b = ReadOutput(); b >= 0; b = ReadOutput()) bytes.push_back(b);
    return bytes;
  }

  DeviceBench bench_;
  KeyboardDevice kbd_{bench_.scheduler(), KeyboardType::kMf101};
  IrqProbe& irq1_ = bench_.Irq(1);
  int resets_ = 0;
  std::vector<bool> a20_;
  I8042 kbc_;
};

TEST_F(KbcTest, IdleStatusAndInputBufferTiming) {
  EXPECT_EQ(bench_.In(kStatusPort), 0x14);
  EXPECT_EQ(bench_.In(0x61), 0xFF);  // inside its range, but the board puts port B there
  bench_.Out(kStatusPort, 0xAB);
  EXPECT_EQ(bench_.In(kStatusPort), 0x14 | I8042::kStatusInputFull | I8042::kStatusCommand);
  bench_.RunFor(I8042::kAcceptTime - 1);
  EXPECT_TRUE(bench_.In(kStatusPort) & I8042::kStatusInputFull);
  bench_.RunFor(1);
  EXPECT_EQ(bench_.In(kStatusPort), 0x14 | I8042::kStatusCommand | I8042::kStatusOutputFull);
  EXPECT_EQ(bench_.Peek(kDataPort), 0x00);
  EXPECT_TRUE(bench_.Peek(kStatusPort) & I8042::kStatusOutputFull);  // looking does not empty it
  EXPECT_EQ(bench_.In(kDataPort), 0x00);
  EXPECT_EQ(bench_.In(kStatusPort), 0x14 | I8042::kStatusCommand);
  bench_.Out(kDataPort, 0xEE);
  EXPECT_EQ(bench_.In(kStatusPort), 0x14 | I8042::kStatusInputFull);  // data: A2 clear
}

TEST_F(KbcTest, CommandByteControlsIrqAndKeyboard) {
  Command(0x60);
  Data(0x04);  // no IRQ 1, keyboard enabled
  Command(0x20);
  EXPECT_EQ(irq1_.RiseCount(), 0u);
  EXPECT_EQ(ReadOutput(), 0x04);
  kbd_.KeyDown(0x1E);
  EXPECT_EQ(ReadOutput(), 0x1E);
  EXPECT_EQ(irq1_.RiseCount(), 0u);

  Command(0x60);
  Data(0x15);  // IRQ 1, keyboard disabled
  kbd_.KeyUp(0x1E);
  EXPECT_EQ(ReadOutput(), -1);
  Command(0x60);
  Data(0x05);
  EXPECT_EQ(ReadOutput(), 0x9E);
  EXPECT_EQ(irq1_.RiseCount(), 1u);
  EXPECT_FALSE(irq1_.high());  // reading 60h releases the line
}

TEST_F(KbcTest, KeyBytesArriveOneAtATimeWithAnIrqEach) {
  kbd_.KeyDown(0xE048);  // grey Up
  kbd_.KeyUp(0xE048);    // released in the same instant
  EXPECT_FALSE(bench_.In(kStatusPort) & I8042::kStatusOutputFull);
  bench_.RunFor(I8042::kTransferTime);
  EXPECT_TRUE(bench_.In(kStatusPort) & I8042::kStatusOutputFull);
  EXPECT_TRUE(irq1_.high());
  // An unread byte holds back the next one.
  bench_.RunFor(10 * kMilli);
  EXPECT_EQ(irq1_.RiseCount(), 1u);
  EXPECT_EQ(ReadAll(), (std::vector<int>{0xE0, 0x48, 0xE0, 0xC8}));
  EXPECT_EQ(irq1_.RiseCount(), 4u);
  bench_.RunFor(2 * kSecond);
  EXPECT_EQ(ReadOutput(), -1);  // no repeat
}

TEST_F(KbcTest, DisableCommandHoldsKeyBytesInTheKeyboard) {
  Command(0xAD);
  kbd_.KeyDown(0x1E);
  bench_.RunFor(10 * kMilli);
  EXPECT_EQ(ReadOutput(), -1);
  EXPECT_TRUE(kbd_.HasByte());
  Command(0xAE);
  EXPECT_EQ(ReadOutput(), 0x1E);
  // A byte already in the output buffer stays readable after ADh.
  kbd_.KeyUp(0x1E);
  bench_.RunFor(I8042::kTransferTime);
  Command(0xAD);
  EXPECT_EQ(ReadOutput(), 0x9E);
}

TEST_F(KbcTest, KeyboardCommandsGoThroughThePortAndAnswer) {
  Data(0xED);
  EXPECT_EQ(ReadOutput(), 0xFA);
  Data(0x06);
  EXPECT_EQ(ReadOutput(), 0xFA);
  EXPECT_EQ(kbd_.leds(), 0x06);
  Data(0xF2);
  EXPECT_EQ(ReadAll(), (std::vector<int>{0xFA, 0xAB, 0x41}));
  Data(0xFF);
  EXPECT_EQ(ReadAll(), (std::vector<int>{0xFA, 0xAA}));
  EXPECT_EQ(kbd_.leds(), 0x00);
}

TEST_F(KbcTest, OutputPortSwitchesA20AndResets) {
  struct Case {
    std::vector<std::pair<bool, uint8_t>> writes;  // (command?, byte)
    std::vector<bool> a20;
    int resets;
    uint8_t output_port;
  };
  for (const Case& c : std::vector<Case>{
           {{{true, 0xD1}, {false, 0xDF}}, {true}, 0, 0xDF},
           {{{true, 0xD1}, {false, 0xDF}, {true, 0xD1}, {false, 0xDD}}, {true, false}, 0, 0xDD},
           {{{true, 0xD1}, {false, 0xDE}}, {true}, 1, 0xDF},
           {{{true, 0xFE}}, {}, 1, 0xDD},
           {{{true, 0xF0}}, {}, 1, 0xDD},
           {{{true, 0xFF}}, {}, 0, 0xDD},
           {{{true, 0xFD}}, {}, 0, 0xDD},
           // A command between D1h and its byte cancels it: the byte goes to the keyboard.
           {{{true, 0xD1}, {true, 0xAB}, {false, 0xF4}}, {}, 0, 0xDD},
       }) {
    kbc_.Reset();
    a20_.clear();
    resets_ = 0;
    for (auto [command, byte] : c.writes) {
      if (command) {
        Command(byte);
      } else {
        Data(byte);
      }
    }
    EXPECT_EQ(a20_, c.a20);
    EXPECT_EQ(resets_, c.resets);
    EXPECT_EQ(kbc_.output_port(), c.output_port);
    EXPECT_FALSE(bench_.In(kStatusPort) & I8042::kStatusInputFull);
  }
}

TEST(KbcFaultTest, StuckA20GateIgnoresTheOutputPortWrite) {
  struct Case {
    bool a20_stuck;
    uint8_t written;
    bool a20;            // the line after the write
    uint8_t read_back;   // D0h
    int resets;
  };
  const Case cases[] = {
      {false, 0xDF, true, 0xDF, 0},
      {true, 0xDF, false, 0xDD, 0},
      {true, 0xDD, false, 0xDD, 0},
      {true, 0xDE, false, 0xDD, 1},  // the reset line still works
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stuck " << c.a20_stuck << ", wrote " << int(c.written));
    DeviceBench bench;
    KeyboardDevice kbd(bench.scheduler(), KeyboardType::kMf101);
    bool a20 = false;
    int resets = 0;
    I8042 kbc(
        bench.scheduler(), kbd, IrqLine(), [&] { ++resets; }, [&](bool on) { a20 = on; },
        I8042Faults{c.a20_stuck});
    bench.Map(kDataPort, 5, kbc);
    auto put = [&](uint16_t port, uint8_t value) {
      bench.Out(port, value);
      bench.RunFor(I8042::kAcceptTime);
    };
    put(kStatusPort, 0xD1);
    put(kDataPort, c.written);
    // The controller took the byte as usual: a program cannot tell from the status.
    EXPECT_FALSE(bench.In(kStatusPort) & I8042::kStatusInputFull);
    EXPECT_EQ(a20, c.a20);
    EXPECT_EQ(resets, c.resets);
    put(kStatusPort, 0xD0);
    bench.RunFor(kMilli);
    EXPECT_TRUE(bench.In(kStatusPort) & I8042::kStatusOutputFull);
    EXPECT_EQ(bench.In(kDataPort), c.read_back);
  }
}

TEST(KbcFaultTest, HungOutputPortRoutineTakesNoByteAfterD1hButKeysComeThrough) {
  DeviceBench bench;
  KeyboardDevice kbd(bench.scheduler(), KeyboardType::kMf101);
  std::vector<bool> a20;
  int resets = 0;
  I8042Faults faults;
  faults.output_port_write_hangs = true;
  I8042 kbc(
      bench.scheduler(), kbd, IrqLine(), [&] { ++resets; }, [&](bool on) { a20.push_back(on); },
      faults);
  bench.Map(kDataPort, 5, kbc);
  a20.clear();
  auto input_full = [&] { return (bench.In(kStatusPort) & I8042::kStatusInputFull) != 0; };
  // Commands before D1h are taken as usual.
  bench.Out(kStatusPort, 0xAA);
  bench.RunFor(kMilli);
  EXPECT_FALSE(input_full());
  EXPECT_EQ(bench.In(kDataPort), 0x55);
  // D1h itself is taken; the byte after it never is, nor anything later.
  bench.Out(kStatusPort, 0xD1);
  bench.RunFor(I8042::kAcceptTime);
  EXPECT_FALSE(input_full());
  bench.Out(kDataPort, 0xDF);
  bench.RunFor(kSecond);
  EXPECT_TRUE(input_full());
  EXPECT_TRUE(a20.empty());
  bench.Out(kStatusPort, 0xFE);
  bench.RunFor(kSecond);
  EXPECT_TRUE(input_full());
  EXPECT_EQ(resets, 0);
  // The keyboard side still works: a key's bytes reach the output buffer.
  kbd.KeyDown(0x1E);
  ASSERT_TRUE(bench.WaitFor(
      [&] { return (bench.In(kStatusPort) & I8042::kStatusOutputFull) != 0; }, 10 * kMilli));
  EXPECT_EQ(bench.In(kDataPort), 0x1E);
  // A reset of the board brings the controller back.
  kbc.Reset();
  EXPECT_FALSE(input_full());
  bench.Out(kStatusPort, 0xAA);
  bench.RunFor(kMilli);
  EXPECT_EQ(bench.In(kDataPort), 0x55);
}

TEST(KbcResetTest, ThrowingResetLeavesControllerConsistent) {
  DeviceBench bench;
  KeyboardDevice kbd(bench.scheduler(), KeyboardType::kAt84);
  I8042 kbc(
      bench.scheduler(), kbd, IrqLine(), [] { throw std::runtime_error("reset"); }, [](bool) {});
  bench.Map(kDataPort, 5, kbc);
  bench.Out(kStatusPort, 0xFE);
  EXPECT_THROW(bench.RunFor(kMilli), std::runtime_error);
  EXPECT_EQ(bench.In(kStatusPort) & I8042::kStatusInputFull, 0);
  bench.Out(kStatusPort, 0xAA);
  bench.RunFor(kMilli);
  EXPECT_EQ(bench.In(kDataPort), 0x55);
}

}  // namespace
}  // namespace machine
