#include "machine/devices/ns16450.h"

namespace machine {

namespace {
// The divider gives sixteen clocks per bit: a half bit is eight.
constexpr int64_t kClocksPerHalfBit = 8;
// A byte written while the transmitter is idle reaches the shift register
// one bit time (sixteen clocks of the divider) later, and only then does
// the holding register read empty again and its interrupt come back.
constexpr int kTransferHalfBits = 2;
constexpr uint8_t kIerMask = 0x0F;
constexpr uint8_t kMcrMask = 0x1F;
}  // namespace

Ns16450::Ns16450(Scheduler& scheduler, IrqLine irq, std::optional<SerialLoopbackPlug> plug,
                 Faults faults)
    : scheduler_(scheduler), irq_(std::move(irq)), plug_(plug), faults_(faults) {}

Ns16450::~Ns16450() {
  scheduler_.Cancel(holding_event_);
  scheduler_.Cancel(receive_event_);
}

void Ns16450::Reset() {
  scheduler_.Cancel(holding_event_);
  scheduler_.Cancel(receive_event_);
  ier_ = 0;
  lcr_ = 0;
  mcr_ = 0;
  line_flags_ = 0;
  deltas_ = 0;
  thr_full_ = false;
  thre_pending_ = false;
  shift_end_ = scheduler_.Now();
  UpdateIrq();
}

// ---- timing ----

uint32_t Ns16450::divisor() const {
  const uint32_t d = static_cast<uint32_t>(dlm_) << 8 | dll_;
  return d == 0 ? 0x10000 : d;
}

int Ns16450::SampleHalfBits() const {
  const int data = 5 + (lcr_ & kWordLengthMask);
  const int parity = (lcr_ & kParityEnable) ? 1 : 0;
  return 2 * (1 + data + parity) + 1;
}

int Ns16450::FrameHalfBits() const {
  const int data = 5 + (lcr_ & kWordLengthMask);
  const int parity = (lcr_ & kParityEnable) ? 1 : 0;
  int stop = 2;
  if (lcr_ & kStopBits) stop = data == 5 ? 3 : 4;
  return 2 * (1 + data + parity) + stop;
}

Nanos Ns16450::HalfBits(int count) const {
  const int64_t clocks = int64_t{count} * divisor() * kClocksPerHalfBit;
  return (clocks * kSecond + kClockHz - 1) / kClockHz;
}

Nanos Ns16450::CharacterTime() const { return HalfBits(FrameHalfBits()); }

bool Ns16450::OutputReachesReceiver() const {
  if (mcr_ & kLoopback) return true;
  return plug_ && plug_->tx_to_rx;
}

// ---- ports ----

uint8_t Ns16450::Read(uint16_t offset) { return ReadRegister(offset, true); }

uint8_t Ns16450::Peek(uint16_t offset) { return ReadRegister(offset, false); }

uint8_t Ns16450::ReadRegister(uint16_t offset, bool side_effects) {
  switch (offset & 7) {
    case kData: {
      if (lcr_ & kDlab) return dll_;
      const uint8_t data = ReceivedData();
      if (side_effects && (line_flags_ & kDr)) {
        line_flags_ &= static_cast<uint8_t>(~kDr);
        UpdateIrq();
      }
      return data;
    }
    case kIer:
      return (lcr_ & kDlab) ? dlm_ : ier_;
    case kIir: {
      const uint8_t id = InterruptId();
      // Naming the transmitter as the source is what acknowledges it.
      if (side_effects && id == kIirTransmit) {
        thre_pending_ = false;
        UpdateIrq();
      }
      return id;
    }
    case kLcr:
      return lcr_;
    case kMcr:
      return mcr_;
    case kLsr: {
      const uint8_t status = LineStatus();
      if (side_effects && (line_flags_ & kLineErrors)) {
        line_flags_ &= static_cast<uint8_t>(~kLineErrors);
        UpdateIrq();
      }
      return status;
    }
    case kMsr: {
      const uint8_t status = ModemStatus();
      if (side_effects && deltas_ != 0) {
        deltas_ = 0;
        UpdateIrq();
      }
      return status;
    }
    default:
      return scratch_;
  }
}

void Ns16450::Write(uint16_t offset, uint8_t value) {
  switch (offset & 7) {
    case kData:
      if (lcr_ & kDlab) {
        dll_ = value;
      } else {
        WriteThr(value);
      }
      break;
    case kIer:
      if (lcr_ & kDlab) {
        dlm_ = value;
      } else {
        WriteIer(value);
      }
      break;
    case kIir:
      break;  // read only
    case kLcr:
      WriteLcr(value);
      break;
    case kMcr:
      WriteMcr(value);
      break;
    case kLsr:
      WriteLsr(value);
      break;
    case kMsr:
      // The chip's test facility: the delta bits take the value written and
      // can raise the modem status interrupt; the line bits follow the
      // inputs and cannot be written.
      deltas_ = value & kDeltas;
      UpdateIrq();
      break;
    default:
      scratch_ = value;
      break;
  }
}

// ---- registers ----

uint8_t Ns16450::ReceivedData() const {
  return static_cast<uint8_t>((rbr_ & ~faults_.stuck_mask) |
                              (faults_.stuck_value & faults_.stuck_mask));
}

uint8_t Ns16450::LineStatus() const {
  uint8_t status = line_flags_;
  if (!thr_full_) status |= kThre;
  if (!thr_full_ && !Transmitting()) status |= kTemt;
  return status;
}

uint8_t Ns16450::InterruptId() const {
  if ((ier_ & kElsi) && (line_flags_ & kLineErrors)) return kIirLineStatus;
  if ((ier_ & kErbfi) && (line_flags_ & kDr)) return kIirReceived;
  if ((ier_ & kEtbei) && thre_pending_) return kIirTransmit;
  if ((ier_ & kEdssi) && deltas_ != 0) return kIirModem;
  return kIirNone;
}

uint8_t Ns16450::InputBits() const {
  SerialModemInputs in;
  if (mcr_ & kLoopback) {
    // Inside the chip the outputs come back on the inputs; the pins are
    // left alone.
    in = {(mcr_ & kRts) != 0, (mcr_ & kDtr) != 0, (mcr_ & kOut1) != 0, (mcr_ & kOut2) != 0};
  } else if (plug_) {
    in = PlugInputs(*plug_, (mcr_ & kRts) != 0, (mcr_ & kDtr) != 0);
  }
  return static_cast<uint8_t>((in.cts ? kCts : 0) | (in.dsr ? kDsr : 0) | (in.ri ? kRi : 0) |
                              (in.dcd ? kDcd : 0));
}

void Ns16450::UpdateInputs(uint8_t before) {
  const uint8_t now = InputBits();
  const uint8_t changed = before ^ now;
  if (changed & kCts) deltas_ |= kDcts;
  if (changed & kDsr) deltas_ |= kDdsr;
  if (changed & kDcd) deltas_ |= kDdcd;
  if ((before & kRi) && !(now & kRi)) deltas_ |= kTeri;
}

void Ns16450::WriteIer(uint8_t value) {
  const uint8_t before = ier_;
  ier_ = value & kIerMask;
  // Enabling the transmitter interrupt with the holding register empty
  // raises it at once, as drivers that start sending this way rely on.
  if (!(before & kEtbei) && (ier_ & kEtbei) && !thr_full_) thre_pending_ = true;
  UpdateIrq();
}

void Ns16450::WriteLcr(uint8_t value) {
  const bool was_break = (lcr_ & kBreak) != 0;
  lcr_ = value;
  const bool is_break = (lcr_ & kBreak) != 0;
  if (is_break && !was_break) {
    StartBreak();
  } else if (was_break && !is_break && scheduler_.Pending(receive_event_)) {
    // A spacing shorter than a character reaches the receiver as noise, not
    // as a character; the model leaves it out.
    scheduler_.Cancel(receive_event_);
  }
}

void Ns16450::WriteMcr(uint8_t value) {
  const uint8_t before = InputBits();
  mcr_ = value & kMcrMask;
  UpdateInputs(before);
  UpdateIrq();
}

void Ns16450::WriteLsr(uint8_t value) {
  // The test facility: the receiver's flags take the value written and raise
  // their interrupts. The transmitter's flags follow the transmitter itself:
  // a write of THRE raises the transmitter interrupt, but nothing written
  // here fills or empties the holding register.
  line_flags_ = value & (kDr | kLineErrors);
  if (value & kThre) thre_pending_ = true;
  UpdateIrq();
}

// ---- the transmitter and the receiver ----

void Ns16450::WriteThr(uint8_t value) {
  // A byte written over one that has not moved on yet takes its place.
  thr_ = value;
  thr_full_ = true;
  thre_pending_ = false;
  if (!scheduler_.Pending(holding_event_)) {
    // The byte moves on when the shift register is free: at the end of the
    // character under way, or after the transfer time when it is idle.
    const Nanos transfer =
        Transmitting() ? shift_end_ : scheduler_.Now() + HalfBits(kTransferHalfBits);
    holding_event_ = scheduler_.ScheduleAt(transfer, [this] { HoldingRegisterEvent(); });
  }
  UpdateIrq();
}

void Ns16450::HoldingRegisterEvent() {
  if (!thr_full_) return;
  StartCharacter();
  UpdateIrq();
}

void Ns16450::StartCharacter() {
  const Nanos now = scheduler_.Now();
  const uint8_t data_mask = static_cast<uint8_t>((1u << (5 + (lcr_ & kWordLengthMask))) - 1);
  const uint8_t value = thr_ & data_mask;
  thr_full_ = false;
  thre_pending_ = true;
  shift_end_ = now + CharacterTime();
  // A break holds the line spacing: what the shift register sends meanwhile
  // never reaches a receiver. Both ends share this chip's format, so the
  // parity and the stop bit always check.
  if (OutputReachesReceiver() && !(lcr_ & kBreak)) {
    scheduler_.Cancel(receive_event_);
    receive_event_ =
        scheduler_.ScheduleAt(now + HalfBits(SampleHalfBits()), [this, value] { Receive(value, 0); });
  }
}

void Ns16450::StartBreak() {
  // The receiver takes the spacing line for a start bit and, one character
  // later, finds data and stop bit all zero: a 00h character with framing
  // error and break. A character under way on the line is lost.
  scheduler_.Cancel(receive_event_);
  if (!OutputReachesReceiver()) return;
  receive_event_ = scheduler_.ScheduleIn(HalfBits(SampleHalfBits()),
                                         [this] { Receive(0x00, kFe | kBi); });
}

void Ns16450::Receive(uint8_t value, uint8_t errors) {
  // A character the program has not read yet is overwritten.
  if (line_flags_ & kDr) line_flags_ |= kOe;
  rbr_ = value;
  line_flags_ |= static_cast<uint8_t>(kDr | errors);
  UpdateIrq();
}

void Ns16450::UpdateIrq() {
  // The PC's adapter drives the IRQ line only while OUT2 is on; in loopback
  // mode OUT2 stays inside the chip, so the line is quiet.
  const bool driver_on = (mcr_ & kOut2) && !(mcr_ & kLoopback);
  const bool level = driver_on && InterruptId() != kIirNone;
  if (level == line_) return;
  line_ = level;
  if (!faults_.irq_not_wired) irq_.Set(level);
}

}  // namespace machine
