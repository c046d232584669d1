#include "machine/devices/upd765.h"

#include <algorithm>
#include <cstdlib>

namespace machine {

namespace {
constexpr uint8_t kCommandMask = 0x1F;
constexpr uint8_t kDriveBits = 0x03;
constexpr uint8_t kHeadBit = 0x04;
constexpr uint8_t kNoChange = 0x7F;  // 3F7h read: change line clear, the rest not driven
}  // namespace

Upd765::Upd765(Scheduler& scheduler, IrqLine irq, std::array<DisketteDrive*, 4> drives)
    : scheduler_(scheduler), irq_(std::move(irq)), drives_(drives) {}

Upd765::~Upd765() {
  for (int d = 0; d < 4; ++d) {
    if (seeking_[d]) scheduler_.Cancel(seek_event_[d]);
  }
}

void Upd765::Reset() {
  WriteDor(0);
  rate_kbps_ = 250;
  step_rate_code_ = 0;
  pcn_ = {};
  seek_status_ = {};
}

Nanos Upd765::StepTime() const {
  // SRT counts down from 16 ms at 500 kbit/s; the step clock is derived from
  // the data rate, so slower rates step more slowly.
  Nanos at_500 = static_cast<Nanos>(16 - step_rate_code_) * kMilli;
  return at_500 * 500 / rate_kbps_;
}

uint8_t Upd765::Peek(uint16_t offset) {
  switch (offset) {
    case kMsr: {
      if (!(dor_ & kDorNotReset)) return 0;
      uint8_t msr = kMsrRequest;
      for (int d = 0; d < 4; ++d) {
        if (seeking_[d] || seek_ended_[d]) msr |= static_cast<uint8_t>(kMsrDriveBusy << d);
      }
      if (result_at_ < results_.size()) msr |= kMsrToHost | kMsrBusy;
      if (!command_.empty()) msr |= kMsrBusy;
      return msr;
    }
    case kData:
      return result_at_ < results_.size() ? results_[result_at_] : 0xFF;
    default:
      return 0xFF;  // the digital output register cannot be read back on the AT
  }
}

uint8_t Upd765::Read(uint16_t offset) {
  uint8_t value = Peek(offset);
  if (offset == kData && result_at_ < results_.size()) {
    ++result_at_;
    if (result_at_ == results_.size()) {
      results_.clear();
      result_at_ = 0;
    }
  }
  return value;
}

void Upd765::Write(uint16_t offset, uint8_t value) {
  if (offset == kDor) {
    WriteDor(value);
  } else if (offset == kData && (dor_ & kDorNotReset) && result_at_ >= results_.size()) {
    CommandByte(value);
  }
  // A byte written while results wait is lost, as on the chip.
}

void Upd765::WriteDor(uint8_t value) {
  bool was_running = dor_ & kDorNotReset;
  dor_ = value;
  for (int d = 0; d < 4; ++d) {
    if (drives_[d]) drives_[d]->SetMotor(value & (kDorMotorA << d));
  }
  if (!(value & kDorNotReset)) {
    ResetController();
  } else if (!was_running) {
    // Coming out of reset the controller polls the four drives and reports
    // each ready line as changed: one interrupt, four sense interrupts.
    reset_polls_ = 4;
  }
  UpdateIrq();
}

void Upd765::ResetController() {
  command_.clear();
  results_.clear();
  result_at_ = 0;
  reset_polls_ = 0;
  for (int d = 0; d < 4; ++d) {
    if (seeking_[d]) scheduler_.Cancel(seek_event_[d]);
    seeking_[d] = false;
    seek_ended_[d] = false;
    // A head stops where the pulses stopped.
    if (drives_[d]) drives_[d]->Step(scheduler_.Now(), 0, 0, 1);
  }
}

size_t Upd765::ParameterCount(uint8_t command) const {
  switch (command & kCommandMask) {
    case kSpecify:
      return 2;
    case kSenseDriveStatus:
    case kRecalibrate:
      return 1;
    case kSeek:
      return 2;
    default:
      return 0;
  }
}

void Upd765::CommandByte(uint8_t value) {
  command_.push_back(value);
  if (command_.size() > ParameterCount(command_[0])) Execute();
}

void Upd765::Execute() {
  std::vector<uint8_t> c = std::move(command_);
  command_.clear();
  switch (c[0] & kCommandMask) {
    case kSpecify:
      step_rate_code_ = c[1] >> 4;  // head unload and load times are not modelled
      return;
    case kSenseDriveStatus: {
      int d = c[1] & kDriveBits;
      uint8_t st3 = static_cast<uint8_t>(c[1] & (kDriveBits | kHeadBit));
      if (DisketteDrive* drive = drives_[d]) {
        st3 |= kSt3Ready | kSt3TwoSided;
        if (drive->Track0At(scheduler_.Now())) st3 |= kSt3Track0;
      }
      Results({st3});
      return;
    }
    case kRecalibrate:
      StartSeek(c[1] & kDriveBits, 0, true);
      return;
    case kSeek:
      StartSeek(c[1] & kDriveBits, c[2], false);
      return;
    case kSenseInterrupt:
      SenseInterrupt();
      return;
    default:
      Results({kSt0Invalid});
      return;
  }
}

void Upd765::StartSeek(int d, int target, bool recalibrate) {
  if (seeking_[d]) scheduler_.Cancel(seek_event_[d]);
  seek_ended_[d] = false;
  DisketteDrive* drive = drives_[d];
  const Nanos now = scheduler_.Now();
  const Nanos step = StepTime();
  int steps = 0;
  uint8_t st0 = static_cast<uint8_t>(kSt0SeekEnd | d);
  if (recalibrate) {
    // Step out until the drive reports track 0, or give up.
    std::optional<int> needed =
        drive ? drive->StepsToTrack0(now, kRecalibrateSteps) : std::nullopt;
    steps = needed.value_or(kRecalibrateSteps);
    if (!needed) st0 |= kSt0Abnormal | kSt0EquipmentCheck;
    if (drive) drive->Step(now, -1, steps, step);
    pcn_[d] = 0;
  } else {
    // The controller steps by the difference from where it believes the
    // head is; the head follows as far as its end stops let it.
    int delta = target - pcn_[d];
    steps = std::abs(delta);
    if (drive) drive->Step(now, delta < 0 ? -1 : 1, steps, step);
    pcn_[d] = static_cast<uint8_t>(target);
  }
  seek_status_[d] = st0;
  seeking_[d] = true;
  seek_event_[d] = scheduler_.ScheduleAt(now + steps * step, [this, d] { SeekEnded(d); });
}

void Upd765::SeekEnded(int d) {
  seeking_[d] = false;
  seek_ended_[d] = true;
  UpdateIrq();
}

void Upd765::SenseInterrupt() {
  if (reset_polls_ > 0) {
    int d = 4 - reset_polls_;
    --reset_polls_;
    Results({static_cast<uint8_t>(kSt0ReadyChange | d), pcn_[d]});
  } else {
    auto ended = std::find(seek_ended_.begin(), seek_ended_.end(), true);
    if (ended == seek_ended_.end()) {
      Results({kSt0Invalid});  // nothing to report
    } else {
      int d = static_cast<int>(ended - seek_ended_.begin());
      *ended = false;
      Results({seek_status_[d], pcn_[d]});
    }
  }
  UpdateIrq();
}

void Upd765::Results(std::vector<uint8_t> bytes) {
  results_ = std::move(bytes);
  result_at_ = 0;
}

void Upd765::UpdateIrq() {
  bool pending = reset_polls_ > 0 ||
                 std::find(seek_ended_.begin(), seek_ended_.end(), true) != seek_ended_.end();
  bool level = pending && (dor_ & kDorIrqDma) && (dor_ & kDorNotReset);
  if (level != irq_level_) {
    irq_level_ = level;
    irq_.Set(level);
  }
}

uint8_t Upd765::RatePort::Read(uint16_t) { return kNoChange; }

void Upd765::RatePort::Write(uint16_t, uint8_t value) {
  static constexpr uint16_t kRates[] = {500, 300, 250, 250};
  fdc_.rate_kbps_ = kRates[value & 0x03];
}

}  // namespace machine
