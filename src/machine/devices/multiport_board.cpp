#include "machine/devices/multiport_board.h"

#include <string_view>

namespace machine {

namespace {

constexpr std::string_view kIdentificationText = "VM-417";
constexpr int kBitsPerCharacter = 10;  // start, eight data bits, stop
constexpr int32_t kBitRates[MultiportBoard::kBaudRates] = {300,  600,   1200,  2400, 4800,
                                                           9600, 19200, 38400, 76800};
// A handshake test has no rate; its reports carry the first index.
constexpr uint8_t kNoRate = 0;

}  // namespace

MultiportBoard::MultiportBoard(Scheduler& scheduler, uint8_t cables, Faults faults)
    : scheduler_(scheduler), cables_(cables), faults_(faults) {}

MultiportBoard::~MultiportBoard() {
  scheduler_.Cancel(doorbell_);
  CancelJob();
}

uint8_t MultiportBoard::ReadMem(uint32_t offset) { return Load(static_cast<uint16_t>(offset)); }

void MultiportBoard::WriteMem(uint32_t offset, uint8_t value) {
  const auto at = static_cast<uint16_t>(offset);
  ram_[at] = value;
  // The board latches a host write to the first identification byte as an
  // interrupt for its Z80; a second ring before it was served is the same one.
  if (at == kIdentification && !scheduler_.Pending(doorbell_)) {
    doorbell_ = scheduler_.ScheduleIn(kDoorbellLatency, [this] { TakeCommand(); });
  }
}

uint8_t MultiportBoard::Load(uint16_t offset) const {
  uint8_t value = ram_[offset];
  if (faults_.ram_bit_stuck && offset == faults_.ram_stuck_offset) {
    const auto bit = static_cast<uint8_t>(1u << faults_.ram_stuck_bit);
    value = faults_.ram_stuck_at_one ? (value | bit) : (value & static_cast<uint8_t>(~bit));
  }
  return value;
}

void MultiportBoard::Store(uint16_t offset, uint8_t value) { ram_[offset] = value; }

void MultiportBoard::StoreWord(uint16_t offset, uint16_t value) {
  Store(offset, static_cast<uint8_t>(value & 0xFF));
  Store(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

void MultiportBoard::PutIdentification() {
  for (size_t i = 0; i < kIdentificationText.size(); ++i) {
    Store(static_cast<uint16_t>(kIdentification + i), static_cast<uint8_t>(kIdentificationText[i]));
  }
}

void MultiportBoard::PowerUp() {
  scheduler_.Cancel(doorbell_);
  CancelJob();
  // The first thing the firmware does is put up its identification, so that
  // a host scanning for boards finds it while the checks still run.
  PutIdentification();
  Store(kStatus, kBusy);
  state_ = State::kPoweringUp;
  Continue(kPowerOnChecks, &MultiportBoard::FinishPowerOnChecks);
}

void MultiportBoard::Continue(Nanos delay, void (MultiportBoard::*step)()) {
  job_ = scheduler_.ScheduleIn(delay, [this, step] { (this->*step)(); });
}

void MultiportBoard::CancelJob() { scheduler_.Cancel(job_); }

void MultiportBoard::TakeCommand() {
  // A hung Z80 serves no interrupt: the doorbell stays rung and the first
  // identification byte stays as the host wrote it.
  if (state_ == State::kHung) return;
  const uint8_t command = Load(kCommand);
  PutIdentification();
  switch (command) {
    case kReset:
      Restart();
      return;
    case kStandBy:
      // Whatever was under way would write into the RAM the host now tests.
      CancelJob();
      return;
    case kWakeUp:
      if (state_ != State::kSleeping) return;
      CancelJob();
      Continue(kWakeUpTime, &MultiportBoard::FinishWakeUp);
      return;
    case kLoopBack:
      // The ports are the firmware's only once it is awake.
      if (state_ != State::kAwake) return;
      StartLoopBack();
      return;
    default:
      return;  // not a command of this firmware: taken and ignored
  }
}

void MultiportBoard::Restart() {
  CancelJob();
  Store(kStatus, kBusy);
  if (faults_.dead_firmware) {
    state_ = State::kHung;
    return;
  }
  state_ = State::kRestarting;
  Continue(kPowerOnChecks, &MultiportBoard::FinishPowerOnChecks);
}

void MultiportBoard::FinishPowerOnChecks() {
  // The defaults: an empty queue over the shared RAM below the queue words,
  // no loop back result, and the board asleep.
  queue_end_ = kSharedRam;
  StoreWord(kQueueBase, kSharedRam);
  StoreWord(kQueueLimit, kQueueBase);
  StoreWord(kQueueEnd, queue_end_);
  StoreWord(kQueueStart, kSharedRam);
  Store(kLoopBackDone, 0x00);
  Store(kStatus, kSleeping);
  state_ = State::kSleeping;
}

void MultiportBoard::FinishWakeUp() {
  Store(kStatus, kAwake);
  state_ = State::kAwake;
}

void MultiportBoard::StartLoopBack() {
  CancelJob();
  Store(kLoopBackDone, 0x00);
  Continue(kBoardRamTest, &MultiportBoard::FinishBoardRamTest);
}

void MultiportBoard::FinishBoardRamTest() {
  Continue(kHandshakeTests, &MultiportBoard::FinishHandshakeTests);
}

void MultiportBoard::FinishHandshakeTests() {
  // The handshake lines run through the cable: without one, or with the
  // lines open on the board, neither port sees the other's output.
  for (int pair = 0; pair < kPairs; ++pair) {
    if (PairLoops(pair) && !((faults_.broken_handshake >> pair) & 1)) continue;
    for (int port = 2 * pair; port <= 2 * pair + 1; ++port) {
      Post(kErrorReport, static_cast<uint8_t>(port), kHandshakeError, kNoRate);
    }
  }
  baud_index_ = 0;
  Continue(ChannelTestTime(baud_index_, cables_ == 0x0F), &MultiportBoard::FinishChannelTest);
}

void MultiportBoard::FinishChannelTest() {
  // Each port of a pair sends to the other; without a cable both wait in vain.
  for (int pair = 0; pair < kPairs; ++pair) {
    if (PairLoops(pair)) continue;
    for (int port = 2 * pair; port <= 2 * pair + 1; ++port) {
      Post(kErrorReport, static_cast<uint8_t>(port), kChannelError,
           static_cast<uint8_t>(baud_index_));
    }
  }
  if (++baud_index_ < kBaudRates) {
    Continue(ChannelTestTime(baud_index_, cables_ == 0x0F), &MultiportBoard::FinishChannelTest);
    return;
  }
  for (int i = 0; i < faults_.unknown_messages; ++i) {
    Post(kStatisticsNote, static_cast<uint8_t>(i % 8), 0x00, 0x00);
  }
  Store(kLoopBackDone, kLoopBackComplete);
}

void MultiportBoard::Post(uint8_t type, uint8_t port, uint8_t code, uint8_t baud_index) {
  // A full queue drops what does not fit rather than run over the words.
  if (queue_end_ + kMessageSize > kQueueBase) return;
  const uint8_t message[kMessageSize] = {type, port, code, baud_index};
  for (uint8_t i = 0; i < kMessageSize; ++i) {
    Store(static_cast<uint16_t>(queue_end_ + i), message[i]);
  }
  queue_end_ = static_cast<uint16_t>(queue_end_ + kMessageSize);
  StoreWord(kQueueEnd, queue_end_);
}

Nanos MultiportBoard::ChannelTestTime(int baud_index, bool all_arrive) {
  // All pairs run at once; a receiver that misses characters gives up after
  // twice the time they take.
  const Nanos characters =
      Nanos{kTestCharacters} * kBitsPerCharacter * kSecond / kBitRates[baud_index];
  return all_arrive ? characters : 2 * characters;
}

}  // namespace machine
