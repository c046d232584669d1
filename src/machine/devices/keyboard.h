// The keyboard itself: turns physical key presses into the scan code bytes
// the system reads (set 1, as the 8042 hands them on with translation on),
// repeats a held key, and answers the commands the controller passes on.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "machine/core/scheduler.h"
#include "machine/devices/keyboard_faults.h"
#include "machine/devices/keyboard_keys.h"
#include "machine/host/host.h"

namespace machine {

class KeyboardDevice {
 public:
  // Bytes the keyboard holds for the controller; scan codes past this are
  // lost and the last place holds the overrun code instead.
  static constexpr size_t kBufferSize = 16;
  static constexpr uint8_t kOverrun = 0xFF;  // set 1's overrun code (set 2's 00h translated)
  static constexpr uint8_t kDefaultTypematic = 0x2B;  // 500 ms delay, 10.9 per second

  using Faults = KeyboardFaults;

  KeyboardDevice(Scheduler& scheduler, KeyboardType type, Faults faults = {});
  ~KeyboardDevice();
  KeyboardDevice(const KeyboardDevice&) = delete;
  KeyboardDevice& operator=(const KeyboardDevice&) = delete;

  // A physical key goes down or up. Keys this keyboard does not have, and
  // a second press of a key already down, are ignored; so are a dead key,
  // and the release of a stuck key that has been pressed.
  void KeyDown(KeyId key);
  void KeyUp(KeyId key);
  // The key of this keyboard where the 101-key layout, by which the
  // frontends name keys, has `key`. The 84-key keyboard has most of the
  // 101-key layout's E0h keys elsewhere: the grey cursor keys are its
  // keypad's, right Ctrl and Alt its only ones, keypad Enter and / its main
  // Enter and /, Print Screen its PrtSc/* key; all sent without the prefix.
  KeyId KeyAt101KeyPlace(KeyId key) const;
  bool IsDown(KeyId key) const { return down_.count(key) != 0; }

  // A byte from the controller (written to port 60h).
  void Command(uint8_t byte);

  bool HasByte() const { return !replies_.empty() || !scan_codes_.empty(); }
  // The next byte for the controller; answers to commands go before scan
  // codes. Returns the last byte sent again when there is nothing.
  uint8_t TakeByte();
  // Told each time a byte becomes available.
  void SetByteReadyCallback(std::function<void()> callback) { byte_ready_ = std::move(callback); }

  uint8_t leds() const { return leds_; }  // b0 Scroll, b1 Num, b2 Caps
  uint8_t typematic() const { return typematic_; }
  bool enabled() const { return enabled_; }
  KeyboardType type() const { return type_; }
  const Faults& faults() const { return faults_; }

  // Power-on state: defaults, LEDs off, buffer empty, scanning. Keys held
  // down stay down.
  void Reset();

  // The typematic period and delay that a rate/delay byte (command F3h) selects.
  static Nanos RepeatPeriod(uint8_t typematic);
  static Nanos RepeatDelay(uint8_t typematic);

 private:
  // What a grey key's make put around it, so its break undoes the same.
  enum class Wrap : uint8_t { kNone, kNumLock, kShiftLeft, kShiftRight, kShiftBoth, kAlt, kBare };
  // kLedsLost: the EDh of a keyboard that never acknowledges it; its data
  // byte is swallowed the same way.
  enum class Pending : uint8_t { kNone, kLeds, kLedsLost, kTypematic };

  bool AnyDown(KeyId a, KeyId b) const { return IsDown(a) || IsDown(b); }
  Wrap WrapFor(KeyId key) const;
  std::vector<uint8_t> MakeBytes(KeyId key, Wrap wrap) const;
  std::vector<uint8_t> BreakBytes(KeyId key, Wrap wrap) const;
  std::vector<uint8_t> RepeatBytes(KeyId key, Wrap wrap) const;
  void SendScanCodes(const std::vector<uint8_t>& bytes);
  void Reply(std::initializer_list<uint8_t> bytes);
  void Defaults();
  void StopRepeat();
  void OnRepeat();

  Scheduler& scheduler_;
  KeyboardType type_;
  Faults faults_;
  std::function<void()> byte_ready_;
  std::deque<uint8_t> replies_;
  std::deque<uint8_t> scan_codes_;
  std::set<KeyId> down_;
  std::map<KeyId, Wrap> wraps_;  // keys down whose make was wrapped
  uint8_t leds_ = 0;
  uint8_t typematic_ = kDefaultTypematic;
  bool enabled_ = true;
  Pending pending_ = Pending::kNone;
  uint8_t last_sent_ = 0xAA;
  KeyId repeat_key_ = 0;
  Scheduler::EventId repeat_event_ = 0;
};

}  // namespace machine
