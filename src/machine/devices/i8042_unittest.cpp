#include "machine/devices/i8042.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace machine {
namespace {

void Advance(Scheduler& s, Nanos by) {
  Nanos target = s.Now() + by;
  while (s.RunNextUntil(target)) {
  }
  s.SetNow(target);
}

class KbcTest : public ::testing::Test {
 protected:
  KbcTest()
      : kbc_(
            scheduler_, kbd_, IrqLine([this](bool level) {
              if (level && !irq_high_) ++irq_rises_;
              irq_high_ = level;
            }),
            [this] { ++resets_; }, [this](bool on) { a20_.push_back(on); }) {
    a20_.clear();
  }

  // Writes a command (or data) and lets the controller take it.
  void Command(uint8_t command) {
    kbc_.Write(4, command);
    Advance(scheduler_, I8042::kAcceptTime);
  }
  void Data(uint8_t value) {
    kbc_.Write(0, value);
    Advance(scheduler_, I8042::kAcceptTime);
  }
  // Waits for the output buffer as a BIOS would and reads it; -1 if nothing came.
  int ReadOutput(Nanos within = 5 * kMilli) {
    Nanos end = scheduler_.Now() + within;
    while (!(kbc_.Read(4) & I8042::kStatusOutputFull)) {
      if (scheduler_.Now() >= end) return -1;
      Advance(scheduler_, kMicro);
    }
    return kbc_.Read(0);
  }
  std::vector<int> ReadAll() {
    std::vector<int> bytes;
    for (int b = ReadOutput(); b >= 0; b = ReadOutput()) bytes.push_back(b);
    return bytes;
  }

  Scheduler scheduler_;
  KeyboardDevice kbd_{scheduler_, KeyboardType::kMf101};
  bool irq_high_ = false;
  int irq_rises_ = 0;
  int resets_ = 0;
  std::vector<bool> a20_;
  I8042 kbc_;
};

TEST_F(KbcTest, IdleStatusAndInputBufferTiming) {
  EXPECT_EQ(kbc_.Read(4), 0x14);
  EXPECT_EQ(kbc_.Read(1), 0xFF);
  kbc_.Write(4, 0xAB);
  EXPECT_EQ(kbc_.Read(4), 0x14 | I8042::kStatusInputFull | I8042::kStatusCommand);
  Advance(scheduler_, I8042::kAcceptTime - 1);
  EXPECT_TRUE(kbc_.Read(4) & I8042::kStatusInputFull);
  Advance(scheduler_, 1);
  EXPECT_EQ(kbc_.Read(4), 0x14 | I8042::kStatusCommand | I8042::kStatusOutputFull);
  EXPECT_EQ(kbc_.Peek(0), 0x00);
  EXPECT_TRUE(kbc_.Peek(4) & I8042::kStatusOutputFull);  // looking does not empty it
  EXPECT_EQ(kbc_.Read(0), 0x00);
  EXPECT_EQ(kbc_.Read(4), 0x14 | I8042::kStatusCommand);
  kbc_.Write(0, 0xEE);
  EXPECT_EQ(kbc_.Read(4), 0x14 | I8042::kStatusInputFull);  // data: A2 clear
}

TEST_F(KbcTest, ControllerCommandAnswers) {
  struct Case {
    uint8_t command;
    int answer;
  };
  for (const Case& c : std::vector<Case>{{0x20, 0x45},
                                         {0xAA, 0x55},
                                         {0xAB, 0x00},
                                         {0xC0, 0xB0},
                                         {0xD0, 0xDD},
                                         {0xAD, -1},
                                         {0xAE, -1},
                                         {0x13, -1}}) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.command});
    Command(c.command);
    EXPECT_EQ(ReadOutput(), c.answer);
  }
  EXPECT_EQ(resets_, 0);
}

TEST_F(KbcTest, CommandByteControlsIrqAndKeyboard) {
  Command(0x60);
  Data(0x04);  // no IRQ 1, keyboard enabled
  Command(0x20);
  EXPECT_EQ(irq_rises_, 0);
  EXPECT_EQ(ReadOutput(), 0x04);
  kbd_.KeyDown(0x1E);
  EXPECT_EQ(ReadOutput(), 0x1E);
  EXPECT_EQ(irq_rises_, 0);

  Command(0x60);
  Data(0x15);  // IRQ 1, keyboard disabled
  kbd_.KeyUp(0x1E);
  EXPECT_EQ(ReadOutput(), -1);
  Command(0x60);
  Data(0x05);
  EXPECT_EQ(ReadOutput(), 0x9E);
  EXPECT_EQ(irq_rises_, 1);
  EXPECT_FALSE(irq_high_);  // reading 60h releases the line
}

TEST_F(KbcTest, KeyBytesArriveOneAtATimeWithAnIrqEach) {
  kbd_.KeyDown(0xE048);  // grey Up
  kbd_.KeyUp(0xE048);    // released in the same instant
  EXPECT_FALSE(kbc_.Read(4) & I8042::kStatusOutputFull);
  Advance(scheduler_, I8042::kTransferTime);
  EXPECT_TRUE(kbc_.Read(4) & I8042::kStatusOutputFull);
  EXPECT_TRUE(irq_high_);
  // An unread byte holds back the next one.
  Advance(scheduler_, 10 * kMilli);
  EXPECT_EQ(irq_rises_, 1);
  EXPECT_EQ(ReadAll(), (std::vector<int>{0xE0, 0x48, 0xE0, 0xC8}));
  EXPECT_EQ(irq_rises_, 4);
  Advance(scheduler_, 2 * kSecond);
  EXPECT_EQ(ReadOutput(), -1);  // no repeat
}

TEST_F(KbcTest, DisableCommandHoldsKeyBytesInTheKeyboard) {
  Command(0xAD);
  kbd_.KeyDown(0x1E);
  Advance(scheduler_, 10 * kMilli);
  EXPECT_EQ(ReadOutput(), -1);
  EXPECT_TRUE(kbd_.HasByte());
  Command(0xAE);
  EXPECT_EQ(ReadOutput(), 0x1E);
  // A byte already in the output buffer stays readable after ADh.
  kbd_.KeyUp(0x1E);
  Advance(scheduler_, I8042::kTransferTime);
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
    EXPECT_FALSE(kbc_.Read(4) & I8042::kStatusInputFull);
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
    Scheduler scheduler;
    KeyboardDevice kbd(scheduler, KeyboardType::kMf101);
    bool a20 = false;
    int resets = 0;
    I8042 kbc(
        scheduler, kbd, IrqLine(), [&] { ++resets; }, [&](bool on) { a20 = on; },
        I8042Faults{c.a20_stuck});
    auto put = [&](uint16_t offset, uint8_t value) {
      kbc.Write(offset, value);
      Advance(scheduler, I8042::kAcceptTime);
    };
    put(4, 0xD1);
    put(0, c.written);
    // The controller took the byte as usual: a program cannot tell from the status.
    EXPECT_FALSE(kbc.Read(4) & I8042::kStatusInputFull);
    EXPECT_EQ(a20, c.a20);
    EXPECT_EQ(resets, c.resets);
    put(4, 0xD0);
    Advance(scheduler, kMilli);
    EXPECT_TRUE(kbc.Read(4) & I8042::kStatusOutputFull);
    EXPECT_EQ(kbc.Read(0), c.read_back);
  }
}

TEST(KbcResetTest, ThrowingResetLeavesControllerConsistent) {
  Scheduler scheduler;
  KeyboardDevice kbd(scheduler, KeyboardType::kAt84);
  I8042 kbc(
      scheduler, kbd, IrqLine(), [] { throw std::runtime_error("reset"); }, [](bool) {});
  kbc.Write(4, 0xFE);
  EXPECT_THROW(Advance(scheduler, kMilli), std::runtime_error);
  EXPECT_EQ(kbc.Read(4) & I8042::kStatusInputFull, 0);
  kbc.Write(4, 0xAA);
  Advance(scheduler, kMilli);
  EXPECT_EQ(kbc.Read(0), 0x55);
}

}  // namespace
}  // namespace machine
