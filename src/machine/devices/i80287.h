// Intel 80287 numeric coprocessor as the AT fits it. The processor hands it
// the ESC instructions (the methods below, called by the processor's side,
// which waits on BUSY# first where the 80286 does). The chip has no ports of
// its own: the AT's latch beside it (numeric_error_latch.h) takes its ERROR#
// output to IRQ 13 and BUSY#, and drives its RESET input.
//
// Time is not ticked: an instruction makes the chip busy until its clock
// count has passed, and the exception flags it raises show at that moment.
// An event is scheduled only when an unmasked exception must raise ERROR#.
//
// Arithmetic is done in the host's long double (at least 64 significand
// bits), rounded to the precision control's width by the rounding control.
// Rounded to nearest at 24 or 53 bits, the result is rounded twice (at 64
// bits first), which can differ from the chip in the last bit when the
// exact result lies just beside a halfway point; no 16-bit integer result
// is affected. An unmasked overflow or underflow stores the masked
// response where the chip would store the result with its exponent
// rebiased; nothing a diagnostic runs depends on it. Registers are kept as
// the chip's 80-bit patterns.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "machine/core/irq.h"
#include "machine/core/scheduler.h"

namespace machine {

// Physical defects of the part and its wiring, for the diagnostics to find.
struct I80287Faults {
  int stuck_register = -1;       // physical stack register with a stuck bit (0..7), -1 none
  int stuck_bit = 0;             // of its 80 bits: 0..63 significand, 64..78 exponent, 79 sign
  bool stuck_high = false;       // the bit reads 1 (else 0) whatever is written
  int sqrt_operand_bit = -1;     // significand bit (0..63) of the square root unit's operand
                                 // latch stuck at 1, -1 none
  bool error_not_wired = false;  // the ERROR# pin is open: neither the latch nor IRQ 13 sees it
  bool init_leaves_bit8_clear = false;  // initialisation does not set control bit 8:
                                        // FNINIT and reset give 027Fh
  friend bool operator==(const I80287Faults&, const I80287Faults&) = default;
};

// One stack register as the chip holds it.
struct X87Register {
  uint64_t significand = 0;    // bit 63 is the explicit integer bit
  uint16_t sign_exponent = 0;  // bit 15 sign, bits 14-0 biased exponent
  friend bool operator==(const X87Register&, const X87Register&) = default;
};

class I80287 {
 public:
  // Control word bits.
  static constexpr uint16_t kIm = 0x0001;             // invalid operation masked
  static constexpr uint16_t kDm = 0x0002;             // denormal operand masked
  static constexpr uint16_t kZm = 0x0004;             // zero divide masked
  static constexpr uint16_t kOm = 0x0008;             // overflow masked
  static constexpr uint16_t kUm = 0x0010;             // underflow masked
  static constexpr uint16_t kPm = 0x0020;             // precision (inexact result) masked
  static constexpr uint16_t kExceptionBits = 0x003F;  // the six masks, or the six flags
  static constexpr uint16_t kPcMask = 0x0300;         // precision control
  static constexpr uint16_t kPc24 = 0x0000;           // 24-bit significands
  static constexpr uint16_t kPc53 = 0x0200;           // 53-bit significands
  static constexpr uint16_t kPc64 = 0x0300;           // 64-bit significands
  static constexpr uint16_t kRcMask = 0x0C00;         // rounding control
  static constexpr uint16_t kRcNearest = 0x0000;      // to nearest, ties to even
  static constexpr uint16_t kRcDown = 0x0400;         // towards minus infinity
  static constexpr uint16_t kRcUp = 0x0800;           // towards plus infinity
  static constexpr uint16_t kRcChop = 0x0C00;         // towards zero
  static constexpr uint16_t kIc = 0x1000;             // infinity control (1 = affine)
  static constexpr uint16_t kInitControl = 0x037F;    // after FNINIT: all masked, 64 bits, nearest
  static constexpr uint16_t kPcBit8 = 0x0100;         // the low bit of the precision control

  // Status word bits (the exception flags have the mask bits' positions).
  static constexpr uint16_t kIe = 0x0001;  // invalid operation (also stack over/underflow)
  static constexpr uint16_t kDe = 0x0002;  // denormal operand
  static constexpr uint16_t kZe = 0x0004;  // zero divide
  static constexpr uint16_t kOe = 0x0008;  // overflow
  static constexpr uint16_t kUe = 0x0010;  // underflow
  static constexpr uint16_t kPe = 0x0020;  // precision (result rounded)
  static constexpr uint16_t kEs = 0x0080;  // error summary: an unmasked flag is set
  static constexpr uint16_t kC0 = 0x0100;  // condition code bits
  static constexpr uint16_t kC1 = 0x0200;
  static constexpr uint16_t kC2 = 0x0400;
  static constexpr uint16_t kTopMask = 0x3800;  // stack top pointer
  static constexpr int kTopShift = 11;
  static constexpr uint16_t kC3 = 0x4000;
  static constexpr uint16_t kBusy = 0x8000;  // executing, or an unmasked error pending

  // Tag word values, two bits per physical register.
  static constexpr uint8_t kTagValid = 0;
  static constexpr uint8_t kTagZero = 1;
  static constexpr uint8_t kTagSpecial = 2;  // NaN, infinity, denormal
  static constexpr uint8_t kTagEmpty = 3;

  // The masked response to an invalid operation: the integer indefinite
  // (stored by FIST) and the real indefinite (a quiet NaN).
  static constexpr int16_t kIntegerIndefinite = INT16_MIN;
  static constexpr X87Register kRealIndefinite{0xC000000000000000ull, 0xFFFF};

  using Faults = I80287Faults;

  // `error` is the ERROR# output (high while an unmasked exception is
  // flagged). `clock_hz` gives the chip's clock now; on the AT it is two
  // thirds of the processor clock, so it follows the speed switch.
  I80287(Scheduler& scheduler, IrqLine error, std::function<double()> clock_hz, Faults faults = {});
  ~I80287();
  I80287(const I80287&) = delete;
  I80287& operator=(const I80287&) = delete;

  // The RESET input: what is under way is abandoned and the chip initialised.
  void Reset();

  // ---- The instructions. Stores give nothing when an unmasked invalid
  // operation leaves the destination as it was. ----
  void Fninit();
  uint16_t Fnstcw();
  void Fldcw(uint16_t control);
  uint16_t Fnstsw();
  void Fild(int16_t value);
  std::optional<int16_t> Fist();
  std::optional<int16_t> Fistp();
  void Fsqrt();
  void FmulSt0(int i);  // ST(0) = ST(0) x ST(i)
  void FdivSti(int i);  // ST(i) = ST(i) / ST(0)

  // The chip's own BUSY# output: an instruction under way.
  bool busy();
  // When the instruction under way ends (in the past when the chip is idle).
  Nanos busy_until() const { return busy_until_; }
  // How long until then, from now (zero or less when idle).
  Nanos busy_left() const { return busy_until_ - scheduler_.Now(); }

  // ---- For tests and screens: no side effects. ----
  uint16_t control_word() const { return control_; }
  uint16_t StatusWord();  // as FNSTSW would store it now
  uint16_t TagWord() const;
  int top() const { return top_; }
  const X87Register& PhysicalRegister(int n) const { return regs_[n & 7]; }
  bool error_asserted() const { return error_; }  // the ERROR# output
  const Faults& faults() const { return faults_; }

 private:
  // Makes the chip busy for `cycles`; `raised` are the flags the instruction
  // sets, shown when it ends.
  void Issue(int cycles, uint16_t raised);
  // Applies what has happened up to now: flags of a finished instruction.
  void CatchUp();
  void UpdateError();
  void Initialise();
  bool Masked(uint16_t flag) const { return (control_ & flag) != 0; }
  int Physical(int i) const { return (top_ + i) & 7; }
  bool Empty(int i) const { return tags_[Physical(i)] == kTagEmpty; }
  long double Value(int i) const;
  void SetRegister(int physical, const X87Register& value);
  void SetSt(int i, long double value);
  // Rounds to the precision control's width and notes PE when that changed it.
  long double Narrow(long double value, uint16_t& raised) const;
  // FIST and FISTP.
  std::optional<int16_t> Store(bool pop);

  Scheduler& scheduler_;
  IrqLine error_out_;
  std::function<double()> clock_hz_;
  Faults faults_;
  std::array<X87Register, 8> regs_{};
  std::array<uint8_t, 8> tags_{};
  int top_ = 0;
  uint16_t control_ = kInitControl;
  uint16_t status_ = 0;   // flags, ES and condition codes; TOP and B are added when read
  uint16_t pending_ = 0;  // flags of the instruction under way
  Nanos busy_until_ = 0;
  bool error_ = false;
  Scheduler::EventId event_ = 0;
};

// Conversions between the chip's register format and the host's long double.
long double ToLongDouble(const X87Register& r);
X87Register FromLongDouble(long double value);

}  // namespace machine
