#include "machine/bios/keyboard_bios.h"

#include "machine/core/power.h"

#include <utility>

#include "machine/bios/bda.h"
#include "machine/bios/keyboard_tables.h"

namespace machine {

namespace {

namespace kt = keyboard_tables;

constexpr uint32_t kBdaBase = bda::kBase;

using bda::kAltEntry;
using bda::kBreakFlag;
using bda::kBufferEnd;
using bda::kBufferStart;
using bda::kHeldFlags;
using bda::kKeyboardMode;
using bda::kLedFlags;
using bda::kResetFlag;
using bda::kShiftFlags;
using bda::kWarmStart;
constexpr uint16_t kHead = bda::kBufferHead;
constexpr uint16_t kTail = bda::kBufferTail;
constexpr uint16_t kDefaultStart = bda::kBuffer;
constexpr uint16_t kDefaultEnd = bda::kBufferDefaultEnd;

// 0040:0017h.
constexpr uint8_t kRightShift = 0x01;
constexpr uint8_t kLeftShift = 0x02;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;
constexpr uint8_t kScrollOn = 0x10;
constexpr uint8_t kNumOn = 0x20;
constexpr uint8_t kCapsOn = 0x40;
constexpr uint8_t kInsertOn = 0x80;
// 0040:0018h.
constexpr uint8_t kLeftCtrlDown = 0x01;
constexpr uint8_t kLeftAltDown = 0x02;
constexpr uint8_t kSysReqDown = 0x04;
constexpr uint8_t kPaused = 0x08;
constexpr uint8_t kScrollHeld = 0x10;
constexpr uint8_t kNumHeld = 0x20;
constexpr uint8_t kCapsHeld = 0x40;
constexpr uint8_t kInsertHeld = 0x80;
// 0040:0096h.
constexpr uint8_t kLastE1 = 0x01;
constexpr uint8_t kLastE0 = 0x02;
constexpr uint8_t kRightCtrlDown = 0x04;
constexpr uint8_t kRightAltDown = 0x08;
constexpr uint8_t kEnhancedKeyboard = 0x10;
// 0040:0097h.
constexpr uint8_t kLedMask = 0x07;
constexpr uint8_t kAckReceived = 0x10;
constexpr uint8_t kResendReceived = 0x20;
constexpr uint8_t kLedUpdating = 0x40;
constexpr uint8_t kTransmitError = 0x80;

// Ports.
constexpr uint16_t kPicCommand = 0x20;
constexpr uint8_t kEoi = 0x20;
constexpr uint16_t kKbcData = 0x60;
constexpr uint16_t kKbcStatus = 0x64;
constexpr uint8_t kOutputFull = 0x01;
constexpr uint8_t kInputFull = 0x02;

// Keyboard bytes.
constexpr uint8_t kAck = 0xFA;
constexpr uint8_t kResend = 0xFE;
constexpr uint8_t kOverrun = 0xFF;
constexpr uint8_t kSetLeds = 0xED;
constexpr uint8_t kEnable = 0xF4;
constexpr uint8_t kPrefixE0 = 0xE0;
constexpr uint8_t kPrefixE1 = 0xE1;

// Make codes with a meaning of their own here.
constexpr uint8_t kCtrlKey = 0x1D;
constexpr uint8_t kLeftShiftKey = 0x2A;
constexpr uint8_t kRightShiftKey = 0x36;
constexpr uint8_t kAltKey = 0x38;
constexpr uint8_t kCapsKey = 0x3A;
constexpr uint8_t kNumKey = 0x45;
constexpr uint8_t kScrollKey = 0x46;  // with Ctrl: Break
constexpr uint8_t kInsKey = 0x52;
constexpr uint8_t kDelKey = 0x53;
constexpr uint8_t kSysReqKey = 0x54;

// Status polls before the controller counts as not answering. Reading the
// status port costs no time here, so an answer that the keyboard sends
// later arrives as an interrupt of its own and is taken up then.
constexpr int kPolls = 1000;
constexpr int kMaxResends = 3;
// Key bytes seen while an answer is awaited before the command counts as
// lost (a keyboard answers a command ahead of further keys; one key byte
// may already wait in the controller).
constexpr int kLostAfterCodes = 2;
// Bound on words skipped in one look at the buffer, in case a program has
// left the pointers where the tail cannot be reached.
constexpr int kMaxSkips = 0x8000;
// Key bytes kept while an answer is awaited: the keyboard's own buffer.
constexpr size_t kMaxEarlyCodes = 16;

constexpr uint16_t Word(uint8_t scan, uint8_t ch) {
  return static_cast<uint16_t>((scan << 8) | ch);
}

}  // namespace

KeyboardBios::KeyboardBios(Processor& cpu, MemoryBus& mem, PortBus& ports, KeyboardType type)
    : cpu_(cpu), mem_(mem), ports_(ports), type_(type) {}

uint8_t KeyboardBios::Bda8(uint16_t offset) { return mem_.Read(kBdaBase + offset); }

uint16_t KeyboardBios::Bda16(uint16_t offset) {
  return static_cast<uint16_t>(Bda8(offset) | (Bda8(static_cast<uint16_t>(offset + 1)) << 8));
}

void KeyboardBios::SetBda8(uint16_t offset, uint8_t value) { mem_.Write(kBdaBase + offset, value); }

void KeyboardBios::SetBda16(uint16_t offset, uint16_t value) {
  SetBda8(offset, static_cast<uint8_t>(value & 0xFF));
  SetBda8(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

void KeyboardBios::Initialise() {
  SetBda16(kBufferStart, kDefaultStart);
  SetBda16(kBufferEnd, kDefaultEnd);
  SetBda16(kHead, kDefaultStart);
  SetBda16(kTail, kDefaultStart);
  SetBda8(kShiftFlags, 0);
  SetBda8(kHeldFlags, 0);
  SetBda8(kAltEntry, 0);
  SetBda8(kKeyboardMode, type_ == KeyboardType::kAt84 ? 0 : kEnhancedKeyboard);
  // The keyboard comes out of its reset with every LED off.
  SetBda8(kLedFlags, 0);
  SetBda8(kBreakFlag, Bda8(kBreakFlag) & 0x7F);
  led_step_ = LedStep::kIdle;
  codes_while_awaiting_ = 0;
  early_codes_.clear();
}

// ---------------------------------------------------------------------------
// INT 09h

void KeyboardBios::Int09(Regs&) {
  eoi_sent_ = false;
  Process(ports_.In(kKbcData));
  while (!early_codes_.empty()) {
    uint8_t code = early_codes_.front();
    early_codes_.pop_front();
    Process(code);
  }
  if (!eoi_sent_) ports_.Out(kPicCommand, kEoi);
}

void KeyboardBios::Process(uint8_t code) {
  if (code == kAck || code == kResend) {
    Answer(code);
    AwaitAnswer();
  } else {
    if (led_step_ != LedStep::kIdle) ++codes_while_awaiting_;
    ProcessKey(code);
  }
  UpdateLeds();
}

void KeyboardBios::ProcessKey(uint8_t code) {
  if (code == 0x00 || code == kOverrun) return;  // keyboard error or overrun
  uint8_t mode = Bda8(kKeyboardMode);
  if (code == kPrefixE0 || code == kPrefixE1) {
    mode = static_cast<uint8_t>(mode & ~(kLastE0 | kLastE1));
    SetBda8(kKeyboardMode, mode | (code == kPrefixE0 ? kLastE0 : kLastE1));
    return;
  }
  const bool grey = (mode & kLastE0) != 0;
  const uint8_t make = code & 0x7F;
  const bool is_break = (code & 0x80) != 0;
  if (mode & kLastE1) {
    // Pause sends E1 1D 45 (and E1 9D C5): the 1D inside is no Ctrl key.
    if (make == kCtrlKey) return;
    SetBda8(kKeyboardMode, mode & ~kLastE1);
    if (code == kNumKey) SetBda8(kHeldFlags, Bda8(kHeldFlags) | kPaused);
    return;
  }
  SetBda8(kKeyboardMode, mode & ~kLastE0);
  // The keyboard's fake shifts around grey keys change nothing.
  if (grey && (make == kLeftShiftKey || make == kRightShiftKey)) return;

  const uint8_t flags = Bda8(kShiftFlags);
  if (!is_break && (flags & kCtrl)) {
    if (make == kScrollKey) {  // Ctrl+Scroll Lock, or Ctrl+Pause (E0 46)
      CtrlBreak();
      return;
    }
    // The 84-key keyboard has no Pause key: Ctrl+Num Lock stands for it.
    if (make == kNumKey && !grey && !(mode & kEnhancedKeyboard)) {
      SetBda8(kHeldFlags, Bda8(kHeldFlags) | kPaused);
      return;
    }
  }
  if (ShiftOrLockKey(make, is_break, grey)) return;
  if (is_break) return;

  // Paused: the next key ends the pause and is itself not kept.
  uint8_t held = Bda8(kHeldFlags);
  if (held & kPaused) {
    SetBda8(kHeldFlags, held & ~kPaused);
    return;
  }
  if ((flags & kCtrl) && (flags & kAlt) && make == kDelKey) {
    SetBda16(kResetFlag, kWarmStart);
    ports_.Out(kPicCommand, kEoi);
    eoi_sent_ = true;
    RestartMachine();
  }
  TranslateAndStore(make, grey);
}

bool KeyboardBios::ShiftOrLockKey(uint8_t make, bool is_break, bool grey) {
  uint8_t flags = Bda8(kShiftFlags);
  uint8_t held = Bda8(kHeldFlags);
  uint8_t mode = Bda8(kKeyboardMode);
  auto set = [is_break](uint8_t value, uint8_t bit) {
    return static_cast<uint8_t>(is_break ? (value & ~bit) : (value | bit));
  };
  switch (make) {
    case kLeftShiftKey:
      SetBda8(kShiftFlags, set(flags, kLeftShift));
      return true;
    case kRightShiftKey:
      SetBda8(kShiftFlags, set(flags, kRightShift));
      return true;
    case kCtrlKey: {
      if (grey) {
        mode = set(mode, kRightCtrlDown);
        SetBda8(kKeyboardMode, mode);
      } else {
        held = set(held, kLeftCtrlDown);
        SetBda8(kHeldFlags, held);
      }
      bool down = (held & kLeftCtrlDown) || (mode & kRightCtrlDown);
      SetBda8(kShiftFlags, down ? (flags | kCtrl) : (flags & ~kCtrl));
      return true;
    }
    case kAltKey: {
      if (grey) {
        mode = set(mode, kRightAltDown);
        SetBda8(kKeyboardMode, mode);
      } else {
        held = set(held, kLeftAltDown);
        SetBda8(kHeldFlags, held);
      }
      bool down = (held & kLeftAltDown) || (mode & kRightAltDown);
      SetBda8(kShiftFlags, down ? (flags | kAlt) : (flags & ~kAlt));
      if (!down) StoreAltEntry();
      return true;
    }
    case kCapsKey:
    case kNumKey:
    case kScrollKey: {
      if (grey) return true;  // E0 46 without Ctrl: nothing
      uint8_t on = make == kCapsKey ? kCapsOn : make == kNumKey ? kNumOn : kScrollOn;
      uint8_t down = make == kCapsKey ? kCapsHeld : make == kNumKey ? kNumHeld : kScrollHeld;
      if (is_break) {
        SetBda8(kHeldFlags, held & ~down);
      } else if (!(held & down)) {  // a repeated make does not toggle again
        SetBda8(kHeldFlags, held | down);
        SetBda8(kShiftFlags, flags ^ on);
      }
      return true;
    }
    case kSysReqKey:
      if (grey) return false;
      SetBda8(kHeldFlags, set(held, kSysReqDown));
      return true;
    case kInsKey:
      if (!is_break) return false;
      SetBda8(kHeldFlags, held & ~kInsertHeld);
      return true;
    default:
      return false;
  }
}

void KeyboardBios::TranslateAndStore(uint8_t make, bool grey) {
  const kt::KeyTranslation& key = grey ? kt::GreyKey(make) : kt::MainKey(make);
  if (key.kind == kt::KeyKind::kNone) return;
  const uint8_t flags = Bda8(kShiftFlags);
  uint16_t word = kt::kNoKey;
  if (flags & kAlt) {
    if (key.kind == kt::KeyKind::kKeypad) {
      int digit = kt::KeypadDigit(make);
      if (digit >= 0) {
        SetBda8(kAltEntry, static_cast<uint8_t>(Bda8(kAltEntry) * 10 + digit));
        return;
      }
    }
    SetBda8(kAltEntry, 0);  // any other key ends an Alt+keypad entry
    word = key.alt;
  } else if (flags & kCtrl) {
    word = key.ctrl;
  } else {
    bool shifted = (flags & (kLeftShift | kRightShift)) != 0;
    if (key.kind == kt::KeyKind::kLetter && (flags & kCapsOn)) shifted = !shifted;
    if (key.kind == kt::KeyKind::kKeypad && (flags & kNumOn)) shifted = !shifted;
    word = shifted ? key.shift : key.normal;
    // Insert toggles where the key acts as Ins, once per press.
    if (make == kInsKey && (grey || !shifted)) {
      uint8_t held = Bda8(kHeldFlags);
      if (held & kInsertHeld) return;
      SetBda8(kHeldFlags, held | kInsertHeld);
      SetBda8(kShiftFlags, flags ^ kInsertOn);
    }
  }
  // A full type-ahead buffer drops the key with a beep, as the AT BIOS does.
  if (word != kt::kNoKey && !Store(word) && bell_) bell_();
}

void KeyboardBios::StoreAltEntry() {
  uint8_t code = Bda8(kAltEntry);
  SetBda8(kAltEntry, 0);
  if (code != 0) Store(Word(0, code));
}

void KeyboardBios::CtrlBreak() {
  Flush();
  SetBda8(kBreakFlag, Bda8(kBreakFlag) | 0x80);
  Regs r;
  cpu_.Interrupt(0x1B, r);
  Store(0x0000);
}

// ---------------------------------------------------------------------------
// The type-ahead buffer

uint16_t KeyboardBios::Advance(uint16_t pointer) {
  pointer = static_cast<uint16_t>(pointer + 2);
  return pointer >= Bda16(kBufferEnd) ? Bda16(kBufferStart) : pointer;
}

bool KeyboardBios::Store(uint16_t word) {
  uint16_t tail = Bda16(kTail);
  uint16_t next = Advance(tail);
  if (next == Bda16(kHead)) return false;  // full: the key is dropped
  SetBda16(tail, word);
  SetBda16(kTail, next);
  return true;
}

bool KeyboardBios::Empty() { return Bda16(kHead) == Bda16(kTail); }

uint16_t KeyboardBios::Front() { return Bda16(Bda16(kHead)); }

void KeyboardBios::PopFront() { SetBda16(kHead, Advance(Bda16(kHead))); }

void KeyboardBios::Flush() {
  uint16_t start = Bda16(kBufferStart);
  SetBda16(kHead, start);
  SetBda16(kTail, start);
}

// ---------------------------------------------------------------------------
// Keyboard LEDs

uint8_t KeyboardBios::WantedLeds() { return (Bda8(kShiftFlags) >> 4) & kLedMask; }

void KeyboardBios::UpdateLeds() {
  if (led_step_ != LedStep::kIdle) {
    if (codes_while_awaiting_ < kLostAfterCodes) return;
    // The answer went elsewhere (a program's own keyboard handler took it):
    // start over, a new command also ends the keyboard's wait for the byte.
    EndLedUpdate(false);
  }
  uint8_t wanted = WantedLeds();
  if (wanted == (Bda8(kLedFlags) & kLedMask)) return;
  led_value_ = wanted;
  resends_ = 0;
  codes_while_awaiting_ = 0;
  SetBda8(kLedFlags, (Bda8(kLedFlags) & ~kTransmitError) | kLedUpdating);
  led_step_ = LedStep::kAwaitCommandAck;
  if (!SendToKeyboard(kSetLeds)) return;
  AwaitAnswer();
}

bool KeyboardBios::SendToKeyboard(uint8_t byte) {
  SetBda8(kLedFlags, Bda8(kLedFlags) & ~(kAckReceived | kResendReceived));
  for (int i = 0; i < kPolls; ++i) {
    if (!(ports_.In(kKbcStatus) & kInputFull)) {
      ports_.Out(kKbcData, byte);
      last_sent_ = byte;
      return true;
    }
  }
  EndLedUpdate(true);
  return false;
}

void KeyboardBios::AwaitAnswer() {
  while (led_step_ != LedStep::kIdle) {
    int i = 0;
    while (i < kPolls && !(ports_.In(kKbcStatus) & kOutputFull)) ++i;
    if (i == kPolls) return;  // the answer will come as an interrupt
    uint8_t code = ports_.In(kKbcData);
    if (code == kAck || code == kResend) {
      Answer(code);
    } else if (early_codes_.size() < kMaxEarlyCodes) {
      // A key that came before the answer: handled once the LEDs are done.
      early_codes_.push_back(code);
    }
  }
}

void KeyboardBios::Answer(uint8_t code) {
  SetBda8(kLedFlags, Bda8(kLedFlags) | (code == kAck ? kAckReceived : kResendReceived));
  if (led_step_ == LedStep::kIdle) return;  // an answer to someone else's command
  codes_while_awaiting_ = 0;
  if (code == kResend) {
    if (++resends_ > kMaxResends) {
      EndLedUpdate(true);
    } else {
      SendToKeyboard(last_sent_);
    }
    return;
  }
  resends_ = 0;
  if (led_step_ == LedStep::kAwaitCommandAck) {
    led_step_ = LedStep::kAwaitValueAck;
    SendToKeyboard(led_value_);
    return;
  }
  SetBda8(kLedFlags, static_cast<uint8_t>((Bda8(kLedFlags) & ~kLedMask) | led_value_));
  EndLedUpdate(false);
}

void KeyboardBios::EndLedUpdate(bool failed) {
  led_step_ = LedStep::kIdle;
  codes_while_awaiting_ = 0;
  uint8_t leds = Bda8(kLedFlags) & ~kLedUpdating;
  SetBda8(kLedFlags, failed ? (leds | kTransmitError) : leds);
  // A keyboard left waiting for the LED byte is put back to scanning; its
  // answer arrives as an interrupt and is only noted.
  if (failed && !(ports_.In(kKbcStatus) & kInputFull)) ports_.Out(kKbcData, kEnable);
}

// ---------------------------------------------------------------------------
// INT 16h

bool KeyboardBios::Compatible(uint16_t& word) {
  uint8_t scan = static_cast<uint8_t>(word >> 8);
  uint8_t ch = static_cast<uint8_t>(word & 0xFF);
  if (scan == kt::kGreyKey) {  // keypad Enter and / as their main-keyboard twins
    word = Word(ch == '/' ? 0x35 : 0x1C, ch);
    return true;
  }
  if (scan >= kt::kFirstExtendedScan) return false;
  if (ch == kt::kExtendedOnly && scan != 0) return false;
  if (ch == kt::kGreyKey && scan != 0) word = Word(scan, 0);
  return true;
}

bool KeyboardBios::Extended(uint16_t& word) {
  uint8_t scan = static_cast<uint8_t>(word >> 8);
  uint8_t ch = static_cast<uint8_t>(word & 0xFF);
  if (ch == kt::kExtendedOnly && scan != 0) word = Word(scan, 0);
  return true;
}

bool KeyboardBios::PeekKey(bool extended, uint16_t& word) {
  for (int i = 0; i < kMaxSkips && !Empty(); ++i) {
    uint16_t w = Front();
    if (extended ? Extended(w) : Compatible(w)) {
      word = w;
      return true;
    }
    PopFront();  // a key this call does not report is dropped, as the BIOS does
  }
  return false;
}

void KeyboardBios::ReadKey(Regs& r, bool extended) {
  uint16_t word = 0;
  while (!PeekKey(extended, word)) {
    cpu_.WaitForInput();
  }
  PopFront();
  r.ax = word;
}

void KeyboardBios::Int16(Regs& r) {
  switch (r.ah()) {
    case 0x00:
    case 0x10:
      ReadKey(r, r.ah() == 0x10);
      return;
    case 0x01:
    case 0x11: {
      uint16_t word = 0;
      r.zf = !PeekKey(r.ah() == 0x11, word);
      if (!r.zf) r.ax = word;
      return;
    }
    case 0x02:
      r.set_al(Bda8(kShiftFlags));
      return;
    case 0x05:
      r.set_al(Store(r.cx) ? 0x00 : 0x01);
      return;
    case 0x12: {
      uint8_t held = Bda8(kHeldFlags);
      uint8_t mode = Bda8(kKeyboardMode);
      uint8_t extended = static_cast<uint8_t>(
          (held & (kLeftCtrlDown | kLeftAltDown)) | (mode & (kRightCtrlDown | kRightAltDown)) |
          (held & (kScrollHeld | kNumHeld | kCapsHeld)) | ((held & kSysReqDown) ? 0x80 : 0));
      r.set_al(Bda8(kShiftFlags));
      r.set_ah(extended);
      return;
    }
    default:
      return;  // functions this BIOS does not have leave the registers alone
  }
}

}  // namespace machine
