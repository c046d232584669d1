#include "machine/devices/i8042.h"

namespace machine {

namespace {
constexpr uint16_t kDataOffset = 0;
constexpr uint16_t kStatusOffset = 4;
constexpr uint8_t kInputKeylockOpen = 0x80;  // input port bit 7

enum Command : uint8_t {
  kReadCommandByte = 0x20,
  kWriteCommandByte = 0x60,
  kSelfTest = 0xAA,
  kInterfaceTest = 0xAB,
  kDisableKeyboard = 0xAD,
  kEnableKeyboard = 0xAE,
  kReadInputPort = 0xC0,
  kReadOutputPort = 0xD0,
  kWriteOutputPort = 0xD1,
  kPulseFirst = 0xF0,  // F0h-FFh: pulse output port bits 3-0 where the command bit is 0
};

constexpr uint8_t kSelfTestPassed = 0x55;
constexpr uint8_t kInterfaceOk = 0x00;
}  // namespace

I8042::I8042(Scheduler& scheduler, KeyboardDevice& keyboard, IrqLine irq1,
             std::function<void()> reset_cpu, std::function<void(bool)> set_a20,
             Faults faults)
    : scheduler_(scheduler),
      keyboard_(keyboard),
      irq1_(std::move(irq1)),
      reset_cpu_(std::move(reset_cpu)),
      set_a20_(std::move(set_a20)),
      faults_(faults) {
  keyboard_.SetByteReadyCallback([this] { ScheduleFill(); });
  Reset();
}

I8042::~I8042() {
  keyboard_.SetByteReadyCallback(nullptr);
  scheduler_.Cancel(accept_event_);
  scheduler_.Cancel(fill_event_);
}

void I8042::Reset() {
  scheduler_.Cancel(accept_event_);
  scheduler_.Cancel(fill_event_);
  accept_event_ = 0;
  fill_event_ = 0;
  command_byte_ = kCmdIrqEnable | kCmdSystem | kCmdTranslate;
  output_port_ = 0xDD;
  output_buffer_ = 0;
  output_full_ = false;
  input_full_ = false;
  input_buffer_ = 0;
  last_was_command_ = false;
  expect_ = Expect::kNone;
  hung_ = false;
  answers_.clear();
  if (set_a20_) set_a20_(false);
  UpdateIrq();
  ScheduleFill();
}

uint8_t I8042::Status() const {
  uint8_t status = 0;
  if (output_full_) status |= kStatusOutputFull;
  if (input_full_) status |= kStatusInputFull;
  if (command_byte_ & kCmdSystem) status |= kStatusSystem;
  if (last_was_command_) status |= kStatusCommand;
  if (input_port_ & kInputKeylockOpen) status |= kStatusNotInhibited;
  return status;
}

uint8_t I8042::Peek(uint16_t offset) {
  if (offset == kDataOffset) return output_buffer_;
  if (offset == kStatusOffset) return Status();
  return 0xFF;
}

uint8_t I8042::Read(uint16_t offset) {
  if (offset != kDataOffset) return Peek(offset);
  // With the buffer empty the last byte reads again.
  if (output_full_) {
    output_full_ = false;
    UpdateIrq();
    ScheduleFill();
  }
  return output_buffer_;
}

void I8042::Write(uint16_t offset, uint8_t value) {
  if (offset != kDataOffset && offset != kStatusOffset) return;
  // A write while the controller has not yet taken the last one replaces
  // it, as on the chip: the earlier byte is lost.
  input_buffer_ = value;
  last_was_command_ = offset == kStatusOffset;
  if (input_full_) return;
  input_full_ = true;
  // A controller hung in its output port routine never takes the byte.
  if (hung_) return;
  accept_event_ = scheduler_.ScheduleIn(kAcceptTime, [this] { Accept(); });
}

void I8042::Accept() {
  accept_event_ = 0;
  input_full_ = false;
  if (last_was_command_) {
    RunCommand(input_buffer_);
  } else {
    RunData(input_buffer_);
  }
}

void I8042::RunCommand(uint8_t command) {
  expect_ = Expect::kNone;  // a command abandons a parameter still awaited
  switch (command) {
    case kReadCommandByte:
      Answer(command_byte_);
      return;
    case kWriteCommandByte:
      expect_ = Expect::kCommandByte;
      return;
    case kSelfTest:
      Answer(kSelfTestPassed);
      return;
    case kInterfaceTest:
      Answer(kInterfaceOk);
      return;
    case kDisableKeyboard:
      command_byte_ |= kCmdDisableKeyboard;
      return;
    case kEnableKeyboard:
      command_byte_ &= static_cast<uint8_t>(~kCmdDisableKeyboard);
      ScheduleFill();
      return;
    case kReadInputPort:
      Answer(input_port_);
      return;
    case kReadOutputPort:
      Answer(output_port_);
      return;
    case kWriteOutputPort:
      expect_ = Expect::kOutputPort;
      if (faults_.output_port_write_hangs) hung_ = true;
      return;
    default:
      break;
  }
  if (command >= kPulseFirst) {
    // Only the reset line's pulse has an effect: a pulse of a few
    // microseconds on the A20 line is over before anything could see it.
    if (!(command & kOutNotReset)) reset_cpu_();
    return;
  }
  // The remaining commands (controller RAM, passwords, test inputs) are
  // not used on this machine; the controller takes and ignores them.
}

void I8042::RunData(uint8_t value) {
  Expect expect = expect_;
  expect_ = Expect::kNone;
  switch (expect) {
    case Expect::kCommandByte:
      command_byte_ = value;
      UpdateIrq();
      ScheduleFill();
      return;
    case Expect::kOutputPort: {
      bool reset = !(value & kOutNotReset);
      // The reset line comes back high once the processor is reset.
      output_port_ = value | kOutNotReset;
      if (faults_.a20_stuck) output_port_ &= static_cast<uint8_t>(~kOutA20);
      set_a20_((output_port_ & kOutA20) != 0);
      if (reset) reset_cpu_();  // last: it may end the program's run
      return;
    }
    case Expect::kNone:
      keyboard_.Command(value);
      return;
  }
}

void I8042::Answer(uint8_t value) {
  // The controller writes its own answer at once when the buffer is free.
  if (!output_full_ && answers_.empty()) {
    output_buffer_ = value;
    output_full_ = true;
    UpdateIrq();
    return;
  }
  answers_.push_back(value);
}

void I8042::ScheduleFill() {
  if (output_full_ || scheduler_.Pending(fill_event_)) return;
  Nanos delay;
  if (!answers_.empty()) {
    delay = kAcceptTime;
  } else if (KeyboardEnabled() && keyboard_.HasByte()) {
    delay = kTransferTime;
  } else {
    return;
  }
  fill_event_ = scheduler_.ScheduleIn(delay, [this] { Fill(); });
}

void I8042::Fill() {
  fill_event_ = 0;
  if (output_full_) return;
  if (!answers_.empty()) {
    output_buffer_ = answers_.front();
    answers_.pop_front();
  } else if (KeyboardEnabled() && keyboard_.HasByte()) {
    output_buffer_ = keyboard_.TakeByte();
  } else {
    return;
  }
  output_full_ = true;
  UpdateIrq();
}

void I8042::UpdateIrq() {
  bool level = output_full_ && (command_byte_ & kCmdIrqEnable);
  if (level == irq_level_) return;
  irq_level_ = level;
  irq1_.Set(level);
}

}  // namespace machine
