#include "machine/devices/multiport_board.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "machine/testing/device_bench.h"

namespace machine {
namespace {

using B = MultiportBoard;

constexpr uint32_t kBank = 0x0C;
constexpr uint32_t kBase = kBank << 16;
constexpr uint8_t kAllCables = 0x0F;
// How often the host looks, as its delay between polls takes.
constexpr Nanos kPoll = 400 * kMilli;

// One message as the queue holds it.
struct Message {
  uint8_t type, port, code, baud;
  friend bool operator==(const Message&, const Message&) = default;
};

std::ostream& operator<<(std::ostream& os, const Message& m) {
  return os << "{" << int{m.type} << "," << int{m.port} << "," << int{m.code} << "," << int{m.baud}
            << "}";
}

// A board in bank 0Ch on the bench, and the host's side of the window
// protocol done with block moves as the utility does it.
class MultiportBoardTest : public ::testing::Test {
 protected:
  void Make(uint8_t cables = kAllCables, B::Faults faults = {}) {
    board_ = std::make_unique<B>(bench_.scheduler(), cables, faults);
    bench_.MapMemory(kBase, B::kSize, *board_);
    board_->PowerUp();
  }

  uint8_t Byte(uint16_t offset) { return bench_.MoveFrom(kBase + offset, 2)[0]; }
  uint16_t Word(uint16_t offset) {
    const std::vector<uint8_t> b = bench_.MoveFrom(kBase + offset, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
  }
  std::string Identification() {
    const std::vector<uint8_t> b = bench_.MoveFrom(kBase + B::kIdentification, 10);
    return std::string(b.begin(), b.begin() + 6);
  }
  // The command and the FFh over the identification in one move.
  void Command(uint8_t command) {
    const std::array<uint8_t, 2> bytes = {command, 0xFF};
    bench_.MoveTo(kBase + B::kCommand, bytes);
  }
  // Polls `offset` until it holds `value`; gives the time it took, or -1.
  Nanos WaitByte(uint16_t offset, uint8_t value, int polls) {
    const Nanos start = bench_.Now();
    for (int i = 0; i < polls; ++i) {
      bench_.RunFor(kPoll);
      if (Byte(offset) == value) return bench_.Now() - start;
    }
    return -1;
  }
  std::vector<Message> Queue() {
    std::vector<Message> messages;
    for (uint16_t at = Word(B::kQueueStart); at < Word(B::kQueueEnd); at += 4) {
      const std::vector<uint8_t> b = bench_.MoveFrom(kBase + at, 4);
      messages.push_back({b[0], b[1], b[2], b[3]});
    }
    return messages;
  }
  // Reset, wake up and loop back, as the board test runs them.
  void ResetAndWake() {
    Command(B::kReset);
    ASSERT_GE(WaitByte(B::kStatus, B::kSleeping, 100), 0);
    Command(B::kWakeUp);
    ASSERT_GE(WaitByte(B::kStatus, B::kAwake, 100), 0);
  }

  DeviceBench bench_;
  std::unique_ptr<B> board_;
};

Nanos LoopBackTime(bool all_cables) {
  Nanos t = B::kBoardRamTest + B::kHandshakeTests;
  for (int i = 0; i < B::kBaudRates; ++i) t += B::ChannelTestTime(i, all_cables);
  return t;
}

TEST_F(MultiportBoardTest, PowerUpShowsTheIdentificationAtOnceAndSleepsAfterItsChecks) {
  Make();
  EXPECT_EQ(Identification(), "VM-417");
  EXPECT_EQ(Byte(B::kStatus), B::kBusy);
  bench_.RunTo(B::kPowerOnChecks - kMicro);
  EXPECT_EQ(Byte(B::kStatus), B::kBusy);
  bench_.RunTo(B::kPowerOnChecks);
  EXPECT_EQ(Byte(B::kStatus), B::kSleeping);
  EXPECT_EQ(Word(B::kQueueBase), 0x4000);
  EXPECT_EQ(Word(B::kQueueLimit), 0xFD88);
  EXPECT_EQ(Word(B::kQueueEnd), 0x4000);
  EXPECT_EQ(Word(B::kQueueStart), 0x4000);
  EXPECT_EQ(Byte(B::kLoopBackDone), 0x00);
  // The window ends at its 64 KB: the next bank is not the board's.
  EXPECT_EQ(bench_.MoveFrom(kBase + B::kSize, 1)[0], 0xFF);
}

TEST_F(MultiportBoardTest, AHealthyBoardAnswersEachCommandInItsTimeAndPutsItsNameBack) {
  Make();
  bench_.RunTo(B::kPowerOnChecks);
  // The host's RAM test writes every pattern over the shared RAM, the
  // command byte included; without the doorbell none of it is a command.
  Command(B::kStandBy);
  bench_.RunFor(kMilli);
  EXPECT_EQ(Identification(), "VM-417");
  for (uint8_t pattern : std::to_array<uint8_t>({0x00, 0xFF, 0x01, 0x02})) {
    const std::vector<uint8_t> fill(B::kSharedRamEnd - B::kSharedRam, pattern);
    bench_.MoveTo(kBase + B::kSharedRam, fill);
    bench_.RunFor(kMilli);
    EXPECT_EQ(bench_.MoveFrom(kBase + B::kSharedRam, fill.size()), fill);
  }
  bench_.RunFor(5 * kSecond);
  EXPECT_EQ(Byte(B::kStatus), 0x02) << "the firmware kept off the RAM under test";
  bench_.MoveTo(kBase + B::kQueueEnd, std::array<uint8_t, 4>{0x34, 0x12, 0x00, 0x40});

  // The command write shows in the identification until the Z80 takes it.
  Command(B::kReset);
  EXPECT_EQ(Identification(), "\xFFM-417");
  bench_.RunFor(B::kDoorbellLatency);
  EXPECT_EQ(Identification(), "VM-417");
  EXPECT_EQ(Byte(B::kStatus), B::kBusy);
  // The RAM test left its pattern in the queue words; the reset puts the
  // queue back to empty before it reports.
  EXPECT_NE(Word(B::kQueueEnd), Word(B::kQueueStart));
  bench_.RunFor(B::kPowerOnChecks - kMicro);
  EXPECT_EQ(Byte(B::kStatus), B::kBusy);
  bench_.RunFor(kMicro);
  EXPECT_EQ(Byte(B::kStatus), B::kSleeping);
  EXPECT_EQ(Word(B::kQueueEnd), Word(B::kQueueStart));

  Command(B::kWakeUp);
  bench_.RunFor(B::kDoorbellLatency + B::kWakeUpTime - kMicro);
  EXPECT_EQ(Byte(B::kStatus), B::kSleeping);
  bench_.RunFor(kMicro);
  EXPECT_EQ(Byte(B::kStatus), B::kAwake);

  Command(B::kLoopBack);
  bench_.RunFor(B::kDoorbellLatency + LoopBackTime(true) - kMicro);
  EXPECT_EQ(Byte(B::kLoopBackDone), 0x00);
  bench_.RunFor(kMicro);
  EXPECT_EQ(Byte(B::kLoopBackDone), B::kLoopBackComplete);
  EXPECT_EQ(Byte(B::kStatus), B::kAwake);
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(Identification(), "VM-417");
  // About five seconds: well inside the host's 200 polls.
  EXPECT_GT(LoopBackTime(true), 3 * kSecond);
  EXPECT_LT(LoopBackTime(true), 6 * kSecond);
}

TEST_F(MultiportBoardTest, LoopBackReportsWhatTheCablesAndLinesMakeFail) {
  struct Case {
    const char* what;
    uint8_t cables;
    B::Faults faults;
    std::vector<Message> expected;
  };
  std::vector<Message> cable_2_3 = {{6, 2, 3, 0}, {6, 3, 3, 0}};
  for (uint8_t baud = 0; baud < B::kBaudRates; ++baud) {
    cable_2_3.push_back({6, 2, 2, baud});
    cable_2_3.push_back({6, 3, 2, baud});
  }
  std::vector<Message> no_cables;
  for (uint8_t port = 0; port < 8; ++port) no_cables.push_back({6, port, 3, 0});
  for (uint8_t baud = 0; baud < B::kBaudRates; ++baud) {
    for (uint8_t port = 0; port < 8; ++port) no_cables.push_back({6, port, 2, baud});
  }
  const Case cases[] = {
      {"all cables", kAllCables, {}, {}},
      {"cable 2/3 missing", 0x0D, {}, cable_2_3},
      {"handshake 4/5 open", kAllCables, {.broken_handshake = 0x04}, {{6, 4, 3, 0}, {6, 5, 3, 0}}},
      {"no cables", 0x00, {}, no_cables},
      {"three unknown messages",
       kAllCables,
       {.unknown_messages = 3},
       {{7, 0, 0, 0}, {7, 1, 0, 0}, {7, 2, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.cables, c.faults);
    ResetAndWake();
    Command(B::kLoopBack);
    const Nanos took = WaitByte(B::kLoopBackDone, B::kLoopBackComplete, 200);
    ASSERT_GE(took, 0);
    // A receiver waiting in vain takes its time.
    EXPECT_GE(took, LoopBackTime(c.cables == kAllCables));
    EXPECT_LT(took, LoopBackTime(c.cables == kAllCables) + kPoll);
    EXPECT_EQ(Queue(), c.expected);
    // The next reset empties the queue again.
    Command(B::kReset);
    ASSERT_GE(WaitByte(B::kStatus, B::kSleeping, 100), 0);
    EXPECT_TRUE(Queue().empty());
  }
}

TEST_F(MultiportBoardTest, CommandsOutOfTurnAreTakenButNotCarriedOut) {
  Make();
  bench_.RunTo(B::kPowerOnChecks);
  // Asleep: no loop back.
  Command(B::kLoopBack);
  EXPECT_EQ(WaitByte(B::kLoopBackDone, B::kLoopBackComplete, 20), -1);
  EXPECT_EQ(Identification(), "VM-417");
  // A byte no firmware command has.
  Command(0x37);
  bench_.RunFor(kSecond);
  EXPECT_EQ(Identification(), "VM-417");
  EXPECT_EQ(Byte(B::kStatus), B::kSleeping);
  // A stand-by in the middle of a loop back stops it.
  Command(B::kWakeUp);
  ASSERT_GE(WaitByte(B::kStatus, B::kAwake, 10), 0);
  Command(B::kLoopBack);
  bench_.RunFor(kSecond);
  Command(B::kStandBy);
  EXPECT_EQ(WaitByte(B::kLoopBackDone, B::kLoopBackComplete, 30), -1);
}

TEST_F(MultiportBoardTest, AStuckBitShowsInItsOneCellForHostAndFirmware) {
  struct Case {
    const char* what;
    uint8_t bit;
    bool at_one;
    uint8_t written;
    uint8_t read;
  };
  const Case cases[] = {
      {"bit 3 at 1, 00h", 3, true, 0x00, 0x08},
      {"bit 3 at 1, FFh", 3, true, 0xFF, 0xFF},
      {"bit 7 at 0, FFh", 7, false, 0xFF, 0x7F},
      {"bit 7 at 0, 55h", 7, false, 0x55, 0x55},
  };
  constexpr uint16_t kCell = 0x7123;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(kAllCables, {.ram_bit_stuck = true,
                      .ram_stuck_offset = kCell,
                      .ram_stuck_bit = c.bit,
                      .ram_stuck_at_one = c.at_one});
    const std::array<uint8_t, 4> bytes = {c.written, c.written, c.written, c.written};
    bench_.MoveTo(kBase + kCell - 1, bytes);
    const std::vector<uint8_t> read = bench_.MoveFrom(kBase + kCell - 1, 4);
    EXPECT_EQ(read, (std::vector<uint8_t>{c.written, c.read, c.written, c.written}));
  }
  // Stuck in the status byte, the firmware's own answer reads wrong.
  Make(kAllCables, {.ram_bit_stuck = true,
                    .ram_stuck_offset = B::kStatus,
                    .ram_stuck_bit = 0,
                    .ram_stuck_at_one = true});
  Command(B::kReset);
  EXPECT_EQ(WaitByte(B::kStatus, B::kSleeping, 100), -1);
  EXPECT_EQ(Byte(B::kStatus), 0x01);
}

TEST_F(MultiportBoardTest, DeadFirmwareTakesTheResetThenNothingUntilPoweredUpAgain) {
  Make(kAllCables, {.dead_firmware = true});
  bench_.RunTo(B::kPowerOnChecks);
  EXPECT_EQ(Byte(B::kStatus), B::kSleeping);
  Command(B::kReset);
  EXPECT_EQ(WaitByte(B::kStatus, B::kSleeping, 100), -1);
  EXPECT_EQ(Byte(B::kStatus), B::kBusy);
  EXPECT_EQ(Identification(), "VM-417");
  // Hung: the next ring stays unanswered.
  Command(B::kWakeUp);
  bench_.RunFor(10 * kSecond);
  EXPECT_EQ(Identification(), "\xFFM-417");
  EXPECT_EQ(Byte(B::kStatus), B::kBusy);
  board_->PowerUp();
  EXPECT_EQ(Identification(), "VM-417");
  EXPECT_GE(WaitByte(B::kStatus, B::kSleeping, 10), 0);
}

}  // namespace
}  // namespace machine
