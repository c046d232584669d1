// INT 09h (the keyboard interrupt: scan codes to shift flags and buffered
// keys) and INT 16h (reading the buffer), as an AT BIOS with enhanced
// keyboard support keeps them. The BIOS reaches the hardware only through
// ports 20h, 60h and 64h, and keeps its state in the BIOS data area.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "machine/core/memory_bus.h"
#include "machine/core/port_bus.h"
#include "machine/core/processor.h"
#include "machine/core/regs.h"
#include "machine/profile/profile.h"

namespace machine {

class KeyboardBios {
 public:
  // `cpu` is where INT 16h AH=00h/10h waits for input while the buffer is
  // empty, and where Ctrl-Break issues INT 1Bh. Ctrl-Alt-Del restarts the
  // machine (MachineReset).
  KeyboardBios(Processor& cpu, MemoryBus& mem, PortBus& ports, KeyboardType type);

  // Power-on: empty buffer at 0040:001Eh-003Dh, shift and lock flags off,
  // the 101/102-key bit of 0040:0096h as the keyboard type says.
  void Initialise();

  void Int09(Regs& r);
  void Int16(Regs& r);

  // The speaker, for the beep of a key dropped from a full buffer.
  void set_bell(std::function<void()> bell) { bell_ = std::move(bell); }

 private:
  enum class LedStep : uint8_t { kIdle, kAwaitCommandAck, kAwaitValueAck };

  uint8_t Bda8(uint16_t offset);
  uint16_t Bda16(uint16_t offset);
  void SetBda8(uint16_t offset, uint8_t value);
  void SetBda16(uint16_t offset, uint16_t value);

  // One byte from the keyboard: an answer to a command or part of a key.
  void Process(uint8_t code);
  void ProcessKey(uint8_t code);
  // Returns true when the byte was a shift, lock or other key fully handled here.
  bool ShiftOrLockKey(uint8_t make, bool is_break, bool grey);
  void TranslateAndStore(uint8_t make, bool grey);
  void CtrlBreak();
  // Alt released: the code typed on the keypad becomes a key.
  void StoreAltEntry();

  // The type-ahead buffer. Store returns false when it is full.
  bool Store(uint16_t word);
  bool Empty();
  uint16_t Front();
  void PopFront();
  void Flush();
  uint16_t Advance(uint16_t pointer);

  // Keyboard LEDs: EDh and the LED byte, each answered with FAh.
  void UpdateLeds();
  // False (and the update ended as failed) when the controller never takes it.
  bool SendToKeyboard(uint8_t byte);
  void AwaitAnswer();
  void Answer(uint8_t code);
  void EndLedUpdate(bool failed);
  uint8_t WantedLeds();

  // The compatible (AH=00h/01h) view of a buffered word: false when the
  // word is one that only the extended calls report.
  static bool Compatible(uint16_t& word);
  static bool Extended(uint16_t& word);
  // Skips words the caller's view does not report; true when one is left.
  bool PeekKey(bool extended, uint16_t& word);
  void ReadKey(Regs& r, bool extended);

  Processor& cpu_;
  MemoryBus& mem_;
  PortBus& ports_;
  KeyboardType type_;
  std::function<void()> bell_;

  LedStep led_step_ = LedStep::kIdle;
  uint8_t led_value_ = 0;  // the LED byte being sent
  uint8_t last_sent_ = 0;  // for a resend request
  int resends_ = 0;
  int codes_while_awaiting_ = 0;  // key bytes processed since the last answer
  bool eoi_sent_ = false;
  std::deque<uint8_t> early_codes_;  // key bytes that came while an answer was awaited
};

}  // namespace machine
