/*
 * Checks the functions that talk to a multiport board, from the texts made of its messages to the
 * commands and waits its firmware answers. The first test is pure data; the others run code on a
 * simulated machine whose profile places one board at bank 0x0C. That code selects the board
 * first, because the later calls name none, and stores what it reads in locals that are compared
 * once the run is over.
 */
#include "diagnostics/multiport/board_interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/pc.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

// Must agree with `bank = 0x0C` in the profiles below: 0x0C << 16 = 0xC0000. Board offsets are
// added to it, so the cell at 0xFD8C is reached at 0xCFD8C.
constexpr uint32_t kWindow = 0xC0000;

TEST(BoardMessagesTest, ClassesAndDetailTexts) {
  struct Case {
    BoardMessage message;
    MessageClass expected;
    std::string text;
  };
  // Three classes share this text, so the text alone cannot tell them apart and each case checks
  // the class as well.
  const std::string unknown = "\r\n-ERROR:  Unknown message encountered???????$";
  // The third byte picks the class, but just when the first is 0x06: with 0x07 the same 0x02 is
  // unrecognised. The rate text fills seven columns whatever its length, and the port is printed
  // as two hexadecimal digits, 0x1A as 1A.
  const Case cases[] = {
      {{0x06, 2, 0x02, 0},
       MessageClass::kChannel,
       "\r\n-ERROR:  Channel (transmit/receive) error on PORT=02, BAUD RATE=300    $"},
      {{0x06, 7, 0x02, 6},
       MessageClass::kChannel,
       "\r\n-ERROR:  Channel (transmit/receive) error on PORT=07, BAUD RATE=19,200 $"},
      {{0x06, 3, 0x02, 8},
       MessageClass::kChannel,
       "\r\n-ERROR:  Channel (transmit/receive) error on PORT=03, BAUD RATE=76,800 $"},
      // A rate past the table is not read from beyond it.
      {{0x06, 0x1A, 0x02, 9},
       MessageClass::kChannel,
       "\r\n-ERROR:  Channel (transmit/receive) error on PORT=1A, BAUD RATE=?????? $"},
      {{0x06, 5, 0x03, 0}, MessageClass::kHandshake, "\r\n-ERROR:  Handshake error on PORT=05$"},
      {{0x06, 1, 0x00, 0}, MessageClass::kCode0, unknown},
      {{0x06, 1, 0x01, 0}, MessageClass::kCode1, unknown},
      {{0x06, 1, 0x04, 0}, MessageClass::kUnrecognised, unknown},
      {{0x07, 1, 0x02, 0}, MessageClass::kUnrecognised, unknown},
      {{0x00, 0, 0x00, 0}, MessageClass::kUnrecognised, unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ClassifyMessage(c.message), c.expected);
    EXPECT_EQ(MessageDetailText(c.message), c.text);
  }
}

TEST(BoardMessagesTest, TheQueueIsReadWithinTheSharedRamOnly) {
  struct Case {
    const char* what;
    uint16_t end;    // W2
    uint16_t start;  // W3
    std::vector<BoardMessage> expected;
  };
  // Every cell of the shared RAM holds its offset's low byte, so a message
  // tells where it was read.
  auto at = [](uint16_t offset) {
    // at(0x5004) is {04, 05, 06, 07}, four cells in a row.
    return BoardMessage{static_cast<uint8_t>(offset), static_cast<uint8_t>(offset + 1),
                        static_cast<uint8_t>(offset + 2), static_cast<uint8_t>(offset + 3)};
  };
  // Expected once for a queue whose bounds leave the shared RAM, in place of whatever lies there.
  const BoardMessage outside{};
  // Messages are four bytes long and are taken while the offset is below the end: 0x5000 to 0x500C
  // gives three, and 0x5000 to 0x5006 gives two, since 0x5004 is still below 0x5006. Equal words
  // mean empty without a range check, even at 0x1234. The last message that fits starts at 0xFDFC;
  // one at 0xFDFE would run on to 0xFE01.
  const Case cases[] = {
      {"empty", 0x4000, 0x4000, {}},
      {"empty anywhere", 0x1234, 0x1234, {}},
      {"three", 0x500C, 0x5000, {at(0x5000), at(0x5004), at(0x5008)}},
      {"an end not on a message", 0x5006, 0x5000, {at(0x5000), at(0x5004)}},
      {"start past the end: one is always taken", 0x4000, 0x6000, {at(0x6000)}},
      {"the last cell", 0xFE00, 0xFDFC, {at(0xFDFC)}},
      {"start below the shared RAM", 0x4010, 0x3FFC, {outside}},
      {"start in its last bytes", 0xFE00, 0xFDFE, {outside}},
      {"end past it", 0xFE04, 0xFDF8, {outside}},
      {"both far outside", 0xFFFF, 0x0000, {outside}},
  };
  test_support::MachineFixture fixture("[[multiport]]\nbank = 0x0C\n");
  std::vector<std::vector<BoardMessage>> got;
  fixture.RunCode([&](int) {
    platform::Memory& memory = Pc().memory();
    // Past the board's own power-on, which sets the words itself.
    Pc().bios().Wait(2'000'000);
    // The fill also overwrites the two queue words, which lie in the shared RAM, so it must come
    // before the cases set them.
    for (uint32_t offset = kBoardSharedRam; offset < kBoardSharedRam + kBoardSharedRamSize;
         ++offset) {
      memory.WritePhysical(kWindow + offset, static_cast<uint8_t>(offset));
    }
    SelectBoard(kWindow);
    for (const Case& c : cases) {
      // Both words are stored low byte first: an end of 0x500C puts 0C at 0xFD8C and 50 at 0xFD8D.
      memory.WritePhysical(kWindow + 0xFD8C, static_cast<uint8_t>(c.end));
      memory.WritePhysical(kWindow + 0xFD8D, static_cast<uint8_t>(c.end >> 8));
      memory.WritePhysical(kWindow + 0xFD8E, static_cast<uint8_t>(c.start));
      memory.WritePhysical(kWindow + 0xFD8F, static_cast<uint8_t>(c.start >> 8));
      got.push_back(ReadBoardMessages());
    }
  });
  // A shorter list would let the loop below pass without having looked at the remaining cases.
  ASSERT_EQ(got.size(), std::size(cases));
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(got[i], cases[i].expected);
  }
}

TEST(BoardMessagesTest, CommandsReachTheFirmwareAndWaitsCountTheirPolls) {
  test_support::MachineFixture fixture("[[multiport]]\nbank = 0x0C\n");
  // The starting values are the failing ones, so a run that never reaches the code cannot pass.
  struct Seen {
    bool sleeping = false;
    bool awake = false;
    bool never = true;
    double poll_seconds = 0;
    uint8_t identification = 0;
  } seen;
  fixture.RunCode([&](int) {
    SelectBoard(kWindow);
    // The order matters: the reset has to end in sleep before the wake-up is sent.
    SendBoardCommand(kBoardReset);
    seen.sleeping = WaitBoard(kBoardStatus, kBoardSleeping, kResetPolls);
    SendBoardCommand(kBoardWakeUp);
    seen.awake = WaitBoard(kBoardStatus, kBoardAwake, kWakeUpPolls);
    // Awake, the board never answers a second wake-up with sleep.
    seen.never = WaitBoard(kBoardStatus, kBoardSleeping, 3);
    seen.identification = Pc().memory().ReadPhysical(kWindow + 0xFE00);
    // The tick count advances about 18.2 times a second, so the bounds below accept 6 to 10 ticks;
    // 0.45 s is about 8.
    platform::TickCount before = Pc().bios().ReadTicks();
    BoardDelay();
    platform::TickCount after = Pc().bios().ReadTicks();
    seen.poll_seconds = (after.ticks - before.ticks) / 18.2;
  });
  EXPECT_TRUE(seen.sleeping);
  EXPECT_TRUE(seen.awake);
  EXPECT_FALSE(seen.never);
  EXPECT_EQ(seen.identification, 'V');
  // Delay D at 8 MHz: about 0.45 s.
  EXPECT_GT(seen.poll_seconds, 0.3);
  EXPECT_LT(seen.poll_seconds, 0.6);
}

TEST(BoardMessagesTest, AProcessorResetDoesNotReachTheBoard) {
  // The board restarts only from its own reset command or at power-on: a
  // restart of the program (a processor reset) finds it as it was left.
  test_support::MachineFixture fixture("[[multiport]]\nbank = 0x0C\n");
  std::vector<uint8_t> status;
  // `start` is 0 on the first run of the code and higher after a processor reset. The second start
  // skips the block and reads the status without sending the board a command.
  fixture.RunCode([&](int start) {
    SelectBoard(kWindow);
    if (start == 0) {
      SendBoardCommand(kBoardReset);
      WaitBoard(kBoardStatus, kBoardSleeping, kResetPolls);
      SendBoardCommand(kBoardWakeUp);
      WaitBoard(kBoardStatus, kBoardAwake, kWakeUpPolls);
      status.push_back(Pc().memory().ReadPhysical(kWindow + kBoardStatus));
      Pc().cpu().ResetProcessor();
    }
    status.push_back(Pc().memory().ReadPhysical(kWindow + kBoardStatus));
  });
  // One reading from before the reset and one from after it.
  EXPECT_EQ(status, (std::vector<uint8_t>{kBoardAwake, kBoardAwake}));
}

}  // namespace
}  // namespace fdu
