// An intelligent eight-port serial adapter board, the "VM-417": a Z80 with
// its firmware in EPROM, eight ports in four pairs that loop back cables
// connect, and 64 KB of board memory that the host sees as a window at
// bank x 10000h and reaches with the BIOS block move.
//
// The host and the firmware talk only through that memory. The host writes
// a command byte and then FFh over the first byte of the identification; that
// write is the doorbell the board latches for its Z80. The firmware takes
// the command, puts its identification back (so a later board scan still
// finds the board) and carries the command out over the time a Z80 at 4 MHz
// takes, leaving its answer in the status byte, the loop back completion
// byte and the message queue.
//
// What the firmware does inside (its EPROM checksum, its own RAM tests, the
// UART work of the loop back) is modelled by the time it takes and by what
// it reports; the ports themselves have no registers the host can reach.
#pragma once

#include <array>
#include <cstdint>

#include "machine/core/memory_bus.h"
#include "machine/core/scheduler.h"

namespace machine {

// Physical defects of the board for the diagnostics to find.
struct MultiportBoardFaults {
  // One cell of the board memory has a data bit stuck: reads of that window
  // offset give the bit at `ram_stuck_at_one`, whoever wrote the cell.
  bool ram_bit_stuck = false;
  uint16_t ram_stuck_offset = 0;
  uint8_t ram_stuck_bit = 0;
  bool ram_stuck_at_one = false;
  // The firmware's restart routine is corrupt: the board comes up at power-on,
  // but a reset command hangs it after it was taken, and until the machine is
  // switched off and on it carries out nothing more.
  bool dead_firmware = false;
  // Bit n: the handshake lines between the ports of pair n (2n and 2n+1) are
  // open on the board, cable or not.
  uint8_t broken_handshake = 0;
  // A firmware revision that leaves this many messages of a type the host
  // does not know (07h) in the queue at the end of each loop back test.
  uint8_t unknown_messages = 0;
  friend bool operator==(const MultiportBoardFaults&, const MultiportBoardFaults&) = default;
};

class MultiportBoard : public MemoryDevice {
 public:
  using Faults = MultiportBoardFaults;

  static constexpr uint32_t kSize = 0x10000;

  // Window offsets.
  static constexpr uint16_t kSharedRam = 0x4000;     // shared RAM, holding the message queue
  static constexpr uint16_t kSharedRamEnd = 0xFE00;  // first offset past the shared RAM
  static constexpr uint16_t kQueueBase = 0xFD88;     // W0 (W0..W3 little-endian): queue area start
  static constexpr uint16_t kQueueLimit = 0xFD8A;    // W1: the first offset past the queue area
  static constexpr uint16_t kQueueEnd = 0xFD8C;      // W2: where the next message goes
  static constexpr uint16_t kQueueStart = 0xFD8E;    // W3: the oldest message
  static constexpr uint16_t kStatus = 0xFDFE;        // firmware status byte
  static constexpr uint16_t kCommand = 0xFDFF;       // command byte from the host
  static constexpr uint16_t kIdentification = 0xFE00;  // "VM-417"; a host write here rings
  static constexpr uint16_t kLoopBackDone = 0xFFF0;    // loop back completion byte

  // Command bytes.
  static constexpr uint8_t kStandBy = 0x00;   // the host tests the shared RAM: keep off it
  static constexpr uint8_t kWakeUp = 0x01;    // leave sleep and take the ports
  static constexpr uint8_t kLoopBack = 0x02;  // RAM, handshake and channel tests over the cables
  static constexpr uint8_t kReset = 0xFF;     // restart: power-on checks, defaults, sleep

  // Status bytes.
  static constexpr uint8_t kSleeping = 0x00;  // reset done
  static constexpr uint8_t kAwake = 0x01;     // wake-up done
  static constexpr uint8_t kBusy = 0xFF;      // restarting (the firmware's own choice)
  static constexpr uint8_t kLoopBackComplete = 0x4E;

  // Messages: four bytes, type, port, code, baud-rate index.
  static constexpr uint8_t kMessageSize = 4;
  static constexpr uint8_t kErrorReport = 0x06;
  static constexpr uint8_t kChannelError = 0x02;  // transmit/receive
  static constexpr uint8_t kHandshakeError = 0x03;
  static constexpr uint8_t kStatisticsNote = 0x07;  // the later revision's type
  static constexpr int kPairs = 4;
  static constexpr int kBaudRates = 9;  // 300 to 76,800 bit/s

  // How long the firmware takes, as its Z80 at 4 MHz runs it.
  static constexpr Nanos kDoorbellLatency = 20 * kMicro;  // the doorbell interrupt
  static constexpr Nanos kPowerOnChecks = 1200 * kMilli;  // EPROM sum, 64 KB RAM test, defaults
  static constexpr Nanos kWakeUpTime = 5 * kMilli;        // the UARTs programmed
  static constexpr Nanos kBoardRamTest = 2500 * kMilli;   // the loop back's extensive RAM test
  static constexpr Nanos kHandshakeTests = 40 * kMilli;   // 10 ms a pair
  static constexpr int kTestCharacters = 16;              // sent each way per rate

  // `cables`: bit n set when the loop back cable of pair n is connected.
  MultiportBoard(Scheduler& scheduler, uint8_t cables, Faults faults = {});
  // Takes its pending work off the scheduler.
  ~MultiportBoard() override;
  MultiportBoard(const MultiportBoard&) = delete;
  MultiportBoard& operator=(const MultiportBoard&) = delete;

  // `offset` is taken modulo the window size. Reads have no side effect.
  uint8_t ReadMem(uint32_t offset) override;
  void WriteMem(uint32_t offset, uint8_t value) override;

  // RESET DRV at power-on: the Z80 starts its firmware from the top. The
  // board keeps running across a processor reset, which does not reach it.
  void PowerUp();

  uint8_t cables() const { return cables_; }
  const Faults& faults() const { return faults_; }

  // The time a channel test at one rate takes, on good cables and where
  // the receiver waits in vain for its characters.
  static Nanos ChannelTestTime(int baud_index, bool all_arrive);

 private:
  enum class State : uint8_t { kPoweringUp, kRestarting, kSleeping, kAwake, kHung };

  // The Z80's own access to its memory: through the same cells as the host's.
  uint8_t Load(uint16_t offset) const;
  void Store(uint16_t offset, uint8_t value);
  void StoreWord(uint16_t offset, uint16_t value);
  void PutIdentification();

  void TakeCommand();
  void Continue(Nanos delay, void (MultiportBoard::*step)());
  void CancelJob();
  void Restart();
  void FinishPowerOnChecks();
  void FinishWakeUp();
  void StartLoopBack();
  void FinishBoardRamTest();
  void FinishHandshakeTests();
  void FinishChannelTest();
  void Post(uint8_t type, uint8_t port, uint8_t code, uint8_t baud_index);
  bool PairLoops(int pair) const { return (cables_ >> pair) & 1; }

  Scheduler& scheduler_;
  uint8_t cables_;
  Faults faults_;
  std::array<uint8_t, kSize> ram_{};
  State state_ = State::kPoweringUp;
  Scheduler::EventId doorbell_ = 0;
  Scheduler::EventId job_ = 0;
  int baud_index_ = 0;      // the rate of the channel test under way
  uint16_t queue_end_ = 0;  // the firmware's own copy of W2
};

}  // namespace machine
