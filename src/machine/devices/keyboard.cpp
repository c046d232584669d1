/*
 * Turns key presses and releases into the byte stream of a PC keyboard and answers the command
 * bytes the system sends it. KeyDown picks a wrap, the fake shift codes around a key, from the
 * other keys held and the LED state, and keeps it in wraps_ so that repeats and the release match
 * the make. Scan codes and command replies wait in separate queues; byte_ready_ announces new
 * bytes and TakeByte hands them out one at a time. One scheduler event at a time drives typematic
 * repeat for the last key pressed.
 */
#include "machine/devices/keyboard.h"

namespace machine {

namespace {
// A KeyId holds the make code in its low byte and the prefix, if there is one, in its high byte:
// E01Dh goes out as E0 1D.
constexpr KeyId kLeftShift = 0x002A;
constexpr KeyId kRightShift = 0x0036;
constexpr KeyId kLeftCtrl = 0x001D;
constexpr KeyId kRightCtrl = 0xE01D;
constexpr KeyId kLeftAlt = 0x0038;
constexpr KeyId kRightAlt = 0xE038;
constexpr KeyId kGreySlash = 0xE035;
constexpr uint8_t kPrefix = 0xE0;
constexpr uint8_t kBreak = 0x80;
constexpr uint8_t kSysReq = 0x54;  // what Alt+Print Screen sends
constexpr uint8_t kNumLockLed = 0x02;

constexpr uint8_t kAck = 0xFA;
constexpr uint8_t kResend = 0xFE;
constexpr uint8_t kEcho = 0xEE;
constexpr uint8_t kSelfTestPassed = 0xAA;
constexpr uint8_t kIdFirst = 0xAB;
constexpr uint8_t kIdSecondTranslated = 0x41;

// Command() takes a byte below kSetLeds as a parameter, so that must stay the lowest value here.
enum Command : uint8_t {
  kSetLeds = 0xED,
  kEchoCommand = 0xEE,
  kIdentify = 0xF2,
  kSetTypematic = 0xF3,
  kEnable = 0xF4,
  kDisable = 0xF5,
  kSetDefaults = 0xF6,
  kResendCommand = 0xFE,
  kResetCommand = 0xFF,
};

// The grey navigation keys, which get fake shifts around them.
bool IsGreyNavigation(KeyId key) {
  switch (key) {
    case 0xE047:
    case 0xE048:
    case 0xE049:
    case 0xE04B:
    case 0xE04D:
    case 0xE04F:
    case 0xE050:
    case 0xE051:
    case 0xE052:
    case 0xE053:
      return true;
    default:
      return false;
  }
}

uint8_t Low(KeyId key) { return static_cast<uint8_t>(key & 0xFF); }
}  // namespace

KeyboardDevice::KeyboardDevice(Scheduler& scheduler, KeyboardType type, Faults faults)
    : scheduler_(scheduler), type_(type), faults_(faults) {}

// The scheduled callback captures this, so it must not outlive the object.
KeyboardDevice::~KeyboardDevice() { scheduler_.Cancel(repeat_event_); }

Nanos KeyboardDevice::RepeatPeriod(uint8_t typematic) {
  // (8 + A) * 2^B / 240 s: 30 per second at 00h down to 2 per second at 1Fh.
  int64_t a = typematic & 7;
  int64_t b = (typematic >> 3) & 3;
  // 2Bh gives a = 3 and b = 1, so 11 * 2 / 240 s, about 92 ms. Multiplying by kSecond before the
  // integer division keeps the fraction.
  return (8 + a) * (int64_t{1} << b) * kSecond / 240;
}

Nanos KeyboardDevice::RepeatDelay(uint8_t typematic) {
  // Bits 5-6 choose 250, 500, 750 or 1000 ms; 2Bh gives 500 ms.
  return (1 + ((typematic >> 5) & 3)) * 250 * kMilli;
}

// down_ is left alone, since a reset does not lift any fingers. With wraps_ emptied, a key held
// across the reset sends no break when it is released.
void KeyboardDevice::Reset() {
  StopRepeat();
  replies_.clear();
  scan_codes_.clear();
  wraps_.clear();
  leds_ = 0;
  Defaults();
  enabled_ = true;
  pending_ = Pending::kNone;
  last_sent_ = kSelfTestPassed;
}

void KeyboardDevice::Defaults() { typematic_ = kDefaultTypematic; }

KeyboardDevice::Wrap KeyboardDevice::WrapFor(KeyId key) const {
  bool left = IsDown(kLeftShift);
  bool right = IsDown(kRightShift);
  // Print Screen has rules of its own and must be decided before the general test for grey keys.
  if (key == kKeyPrintScreen) {
    if (AnyDown(kLeftAlt, kRightAlt)) return Wrap::kAlt;
    if (left || right || AnyDown(kLeftCtrl, kRightCtrl)) return Wrap::kBare;
    return Wrap::kNumLock;  // E0 2A before, as a grey key with Num Lock on
  }
  if (!IsGreyNavigation(key) && key != kGreySlash) return Wrap::kNone;
  // The keyboard lifts each shift that is down, so the system sees the
  // grey key and not the keypad key it shares a code with.
  if (left && right) return Wrap::kShiftBoth;
  if (left) return Wrap::kShiftLeft;
  if (right) return Wrap::kShiftRight;
  // Grey slash gets a wrap only to lift real shifts, so Num Lock does not affect it.
  if (key != kGreySlash && (leds_ & kNumLockLed)) return Wrap::kNumLock;
  return Wrap::kNone;
}

std::vector<uint8_t> KeyboardDevice::MakeBytes(KeyId key, Wrap wrap) const {
  if (key == kKeyPause) {
    // Both Pause forms carry their make and break together, which is why BreakBytes returns
    // nothing for this key.
    if (AnyDown(kLeftCtrl, kRightCtrl)) return {kPrefix, 0x46, kPrefix, 0xC6};  // Ctrl+Break
    return {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
  }
  uint8_t code = Low(key);
  if ((key >> 8) == 0) return {code};
  switch (wrap) {
    case Wrap::kAlt:
      return {kSysReq};
    case Wrap::kNumLock:
      return {kPrefix, 0x2A, kPrefix, code};
    case Wrap::kShiftLeft:
      // AAh is the break of left shift (2Ah with bit 7 set). With left shift held, E048h sends E0
      // AA E0 48, and its release sends E0 C8 E0 2A to put the shift back.
      return {kPrefix, 0xAA, kPrefix, code};
    case Wrap::kShiftRight:
      return {kPrefix, 0xB6, kPrefix, code};
    case Wrap::kShiftBoth:
      return {kPrefix, 0xAA, kPrefix, 0xB6, kPrefix, code};
    default:
      return {kPrefix, code};
  }
}

std::vector<uint8_t> KeyboardDevice::BreakBytes(KeyId key, Wrap wrap) const {
  if (key == kKeyPause) return {};
  auto code = static_cast<uint8_t>(Low(key) | kBreak);
  if ((key >> 8) == 0) return {code};
  switch (wrap) {
    case Wrap::kAlt:
      return {static_cast<uint8_t>(kSysReq | kBreak)};
    case Wrap::kNumLock:
      return {kPrefix, code, kPrefix, 0xAA};
    case Wrap::kShiftLeft:
      return {kPrefix, code, kPrefix, 0x2A};
    case Wrap::kShiftRight:
      return {kPrefix, code, kPrefix, 0x36};
    case Wrap::kShiftBoth:
      return {kPrefix, code, kPrefix, 0x36, kPrefix, 0x2A};
    default:
      return {kPrefix, code};
  }
}

std::vector<uint8_t> KeyboardDevice::RepeatBytes(KeyId key, Wrap wrap) const {
  // A repeat sends the key's own code only: the fake shifts sent with the
  // make are still in force.
  if (key == kKeyPause) return {};
  if ((key >> 8) == 0) return {Low(key)};
  if (wrap == Wrap::kAlt) return {kSysReq};
  return {kPrefix, Low(key)};
}

void KeyboardDevice::SendScanCodes(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return;
  // The strict comparison keeps one place free, so an overrun marker still fits after the last
  // whole sequence.
  if (scan_codes_.size() + bytes.size() < kBufferSize) {
    scan_codes_.insert(scan_codes_.end(), bytes.begin(), bytes.end());
  } else if (scan_codes_.size() < kBufferSize &&
             (scan_codes_.empty() || scan_codes_.back() != kOverrun)) {
    // A key's sequence is kept whole or not at all, so the system never
    // sees half of one.
    scan_codes_.push_back(kOverrun);
  } else {
    // The marker is already last in the queue or no place is left, so the sequence is dropped
    // without a notification.
    return;
  }
  // Called once per sequence, not once per byte, and only after the bytes are queued.
  if (byte_ready_) byte_ready_();
}

void KeyboardDevice::Reply(std::initializer_list<uint8_t> bytes) {
  replies_.insert(replies_.end(), bytes.begin(), bytes.end());
  if (byte_ready_) byte_ready_();
}

uint8_t KeyboardDevice::TakeByte() {
  // Replies overtake waiting scan codes, even in the middle of a key's sequence. With both queues
  // empty the last byte is returned again.
  if (!replies_.empty()) {
    last_sent_ = replies_.front();
    replies_.pop_front();
  } else if (!scan_codes_.empty()) {
    last_sent_ = scan_codes_.front();
    scan_codes_.pop_front();
  }
  return last_sent_;
}

KeyId KeyboardDevice::KeyAt101KeyPlace(KeyId key) const {
  // An E0-prefixed key becomes the unprefixed key with the same low byte: E048h becomes 0048h.
  if (type_ == KeyboardType::kAt84 && (key & 0xFF00) == 0xE000) return key & 0x00FF;
  return key;
}

void KeyboardDevice::KeyDown(KeyId key) {
  // A press of a key already down is ignored, so repeats come only from OnRepeat.
  if (!KeyboardHasKey(type_, key) || IsDown(key) || key == faults_.dead_key) return;
  // The wrap depends on the other keys, so it is chosen before this one
  // counts as down.
  Wrap wrap = WrapFor(key);
  std::vector<uint8_t> bytes = MakeBytes(key, wrap);
  down_.insert(key);
  // While scanning is off the key still counts as down but gets no wraps_ entry, and KeyUp then
  // knows to send no break.
  if (!enabled_) return;
  wraps_[key] = wrap;
  SendScanCodes(bytes);
  StopRepeat();
  if (key == kKeyPause) return;
  repeat_key_ = key;
  repeat_event_ = scheduler_.ScheduleIn(RepeatDelay(typematic_), [this] { OnRepeat(); });
}

void KeyboardDevice::KeyUp(KeyId key) {
  if (!IsDown(key) || key == faults_.stuck_key) return;
  down_.erase(key);
  // Releasing another key leaves the repeat running; an older key still held does not take it
  // over.
  if (key == repeat_key_) StopRepeat();
  auto it = wraps_.find(key);
  if (it == wraps_.end()) return;  // its make was never sent
  Wrap wrap = it->second;
  // The entry goes even when scanning is off, so no stale wrap is left behind.
  wraps_.erase(it);
  if (enabled_) SendScanCodes(BreakBytes(key, wrap));
}

void KeyboardDevice::StopRepeat() {
  scheduler_.Cancel(repeat_event_);
  repeat_event_ = 0;
  repeat_key_ = 0;
}

void KeyboardDevice::OnRepeat() {
  // This event has fired, so its id is dropped before the early return below.
  repeat_event_ = 0;
  auto it = wraps_.find(repeat_key_);
  if (!enabled_ || !IsDown(repeat_key_) || it == wraps_.end()) return;
  SendScanCodes(RepeatBytes(repeat_key_, it->second));
  // The rate is read afresh here, so a new typematic setting applies from the next repeat.
  repeat_event_ = scheduler_.ScheduleIn(RepeatPeriod(typematic_), [this] { OnRepeat(); });
}

void KeyboardDevice::Command(uint8_t byte) {
  // A byte that is not itself a command completes a command waiting for
  // its parameter; a command byte abandons the wait.
  if (pending_ != Pending::kNone && byte < kSetLeds) {
    // With the no_led_ack fault the parameter is swallowed too: no reply, and leds_ keeps its
    // value.
    if (pending_ == Pending::kLedsLost) {
      pending_ = Pending::kNone;
      return;
    }
    if (pending_ == Pending::kLeds) {
      leds_ = byte & 7;
    } else {
      typematic_ = byte & 0x7F;
    }
    pending_ = Pending::kNone;
    Reply({kAck});
    return;
  }
  pending_ = Pending::kNone;
  switch (byte) {
    case kSetLeds:
      if (faults_.no_led_ack) {
        pending_ = Pending::kLedsLost;
        break;
      }
      pending_ = Pending::kLeds;
      Reply({kAck});
      break;
    case kEchoCommand:
      Reply({kEcho});
      break;
    case kIdentify:
      if (faults_.ignores_identify) break;
      // The AT keyboard predates the identify command and only acknowledges.
      if (type_ == KeyboardType::kAt84) {
        Reply({kAck});
      } else {
        Reply({kAck, kIdFirst, kIdSecondTranslated});
      }
      break;
    case kSetTypematic:
      pending_ = Pending::kTypematic;
      Reply({kAck});
      break;
    case kEnable:
      // Codes queued earlier are discarded, and a key still held does not start repeating again.
      StopRepeat();
      scan_codes_.clear();
      enabled_ = true;
      Reply({kAck});
      break;
    case kDisable:
    case kSetDefaults:
      StopRepeat();
      scan_codes_.clear();
      Defaults();
      // Both commands restore the default rate, but F5h leaves scanning off while F6h turns it on.
      enabled_ = byte == kSetDefaults;
      Reply({kAck});
      break;
    case kResendCommand:
      Reply({last_sent_});
      break;
    case kResetCommand:
      // Reset empties replies_, so the answer must be queued after it.
      Reset();
      Reply({kAck, kSelfTestPassed});
      break;
    default:
      // Unknown commands and parameter bytes that nothing is waiting for end up here.
      Reply({kResend});
      break;
  }
}

}  // namespace machine
