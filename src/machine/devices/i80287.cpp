#include "machine/devices/i80287.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace machine {

namespace {

static_assert(std::numeric_limits<long double>::digits >= 64,
              "the 80287 model needs a long double with a 64-bit significand or wider");

// Clock counts, the middle of the data sheet's ranges (register and 16-bit
// integer forms).
constexpr int kFninitCycles = 5;
constexpr int kFnstcwCycles = 15;
constexpr int kFldcwCycles = 10;
constexpr int kFnstswCycles = 15;
constexpr int kFildCycles = 50;
constexpr int kFistCycles = 85;
constexpr int kFistpCycles = 87;
constexpr int kFsqrtCycles = 183;
constexpr int kFmulCycles = 138;
constexpr int kFdivCycles = 198;
// An invalid operand, a denormal operand or a zero divisor is found when the
// chip looks at the operands, before it computes anything; with that
// exception unmasked the instruction stops there.
constexpr int kOperandCheckCycles = 20;
constexpr uint16_t kTrapFlags = I80287::kIe | I80287::kDe | I80287::kZe;

constexpr int kExponentBias = 16383;
constexpr int kMaxExponent = 0x7FFF;
constexpr uint16_t kSignBit = 0x8000;
constexpr uint64_t kIntegerBit = 1ull << 63;

long double RoundToInteger(long double value, uint16_t rounding) {
  switch (rounding) {
    case I80287::kRcDown:
      return std::floor(value);
    case I80287::kRcUp:
      return std::ceil(value);
    case I80287::kRcChop:
      return std::trunc(value);
    default: {
      // Ties to even, whatever rounding mode the host is in.
      const long double below = std::floor(value);
      const long double fraction = value - below;
      if (fraction > 0.5L) return below + 1;
      if (fraction < 0.5L) return below;
      return std::fmod(below, 2.0L) == 0 ? below : below + 1;
    }
  }
}

int SignificandBits(uint16_t control) {
  switch (control & I80287::kPcMask) {
    case I80287::kPc24:
      return 24;
    case I80287::kPc53:
      return 53;
    default:
      return 64;  // 64 bits, and the reserved setting 01
  }
}

uint8_t TagOf(const X87Register& r) {
  const int exponent = r.sign_exponent & kMaxExponent;
  if (exponent == kMaxExponent) return I80287::kTagSpecial;
  if (exponent == 0) return r.significand == 0 ? I80287::kTagZero : I80287::kTagSpecial;
  return I80287::kTagValid;
}

bool Denormal(long double v) { return std::fpclassify(v) == FP_SUBNORMAL; }

// The host gives the result rounded to nearest; `error` has the sign of the
// exact result minus it. A directed rounding moves it by one unit where the
// exact result lies on the other side, so the full-width result is the one
// the chip gives in every rounding mode.
long double Directed(long double nearest, long double error, uint16_t rounding) {
  constexpr long double kInf = std::numeric_limits<long double>::infinity();
  if (error == 0 || !std::isfinite(nearest)) return nearest;
  const bool exact_above = error > 0;
  switch (rounding) {
    case I80287::kRcDown:
      return exact_above ? nearest : std::nextafter(nearest, -kInf);
    case I80287::kRcUp:
      return exact_above ? std::nextafter(nearest, kInf) : nearest;
    case I80287::kRcChop:
      if (nearest > 0 && !exact_above) return std::nextafter(nearest, -kInf);
      if (nearest < 0 && exact_above) return std::nextafter(nearest, kInf);
      return nearest;
    default:
      return nearest;
  }
}

}  // namespace

long double ToLongDouble(const X87Register& r) {
  const int exponent = r.sign_exponent & kMaxExponent;
  long double v = 0;
  if (exponent == kMaxExponent) {
    v = (r.significand << 1) == 0 ? std::numeric_limits<long double>::infinity()
                                  : std::numeric_limits<long double>::quiet_NaN();
  } else {
    // A denormal has the exponent of the smallest normal number.
    const int e = (exponent == 0 ? 1 : exponent) - kExponentBias - 63;
    v = std::ldexp(static_cast<long double>(r.significand), e);
  }
  return (r.sign_exponent & kSignBit) != 0 ? -v : v;
}

X87Register FromLongDouble(long double value) {
  const uint16_t sign = std::signbit(value) ? kSignBit : 0;
  if (std::isnan(value)) return {0xC000000000000000ull, static_cast<uint16_t>(sign | kMaxExponent)};
  if (std::isinf(value)) return {kIntegerBit, static_cast<uint16_t>(sign | kMaxExponent)};
  if (value == 0) return {0, sign};
  int e = 0;
  const long double m = std::frexp(std::fabs(value), &e);  // value = m x 2^e, m in [0.5, 1)
  int biased = e - 1 + kExponentBias;
  if (biased >= kMaxExponent) return {kIntegerBit, static_cast<uint16_t>(sign | kMaxExponent)};
  if (biased >= 1) {
    return {static_cast<uint64_t>(std::ldexp(m, 64)), static_cast<uint16_t>(sign | biased)};
  }
  // Below the normal range: the significand is shifted down, exponent 0.
  const int shift = biased + 63;
  if (shift < 0) return {0, sign};
  return {static_cast<uint64_t>(std::ldexp(m, shift)), sign};
}

I80287::I80287(Scheduler& scheduler, IrqLine error, std::function<double()> clock_hz, Faults faults)
    : scheduler_(scheduler),
      error_out_(std::move(error)),
      clock_hz_(std::move(clock_hz)),
      faults_(faults) {
  Initialise();
}

I80287::~I80287() { scheduler_.Cancel(event_); }

// ---- reset ----

void I80287::Reset() {
  scheduler_.Cancel(event_);
  event_ = 0;
  pending_ = 0;
  busy_until_ = scheduler_.Now();
  Initialise();
}

void I80287::Initialise() {
  control_ = kInitControl;
  // The defect of the part: the precision control's low bit is not set.
  if (faults_.init_leaves_bit8_clear) control_ &= static_cast<uint16_t>(~kPcBit8);
  status_ = 0;
  top_ = 0;
  tags_.fill(kTagEmpty);
  UpdateError();
}

// ---- time and the error output ----

void I80287::Issue(int cycles, uint16_t raised) {
  if ((raised & ~control_ & kTrapFlags) != 0) cycles = kOperandCheckCycles;
  const double hz = clock_hz_ ? clock_hz_() : 0.0;
  const Nanos length = hz > 0 ? static_cast<Nanos>(cycles * 1e9 / hz) : 0;
  busy_until_ = scheduler_.Now() + length;
  pending_ = raised;
  scheduler_.Cancel(event_);
  event_ = 0;
  // Only an unmasked flag changes an output at the end.
  if ((pending_ & ~control_ & kExceptionBits) != 0) {
    event_ = scheduler_.ScheduleAt(busy_until_, [this] { CatchUp(); });
  }
  CatchUp();
}

void I80287::CatchUp() {
  if (pending_ != 0 && scheduler_.Now() >= busy_until_) {
    status_ |= pending_;
    pending_ = 0;
    UpdateError();
  }
}

void I80287::UpdateError() {
  const bool unmasked = (status_ & ~control_ & kExceptionBits) != 0;
  status_ = unmasked ? (status_ | kEs) : (status_ & static_cast<uint16_t>(~kEs));
  error_ = unmasked;
  // The defect of the part: its ERROR# pin drives nothing.
  if (!faults_.error_not_wired) error_out_.Set(error_);
}

bool I80287::busy() {
  CatchUp();
  return scheduler_.Now() < busy_until_;
}

uint16_t I80287::StatusWord() {
  CatchUp();
  uint16_t s = static_cast<uint16_t>(status_ | (top_ << kTopShift));
  // B follows the error summary as well as the chip being at work, so a
  // program polling it waits for an error to be dealt with.
  if (scheduler_.Now() < busy_until_ || (status_ & kEs) != 0) s |= kBusy;
  return s;
}

uint16_t I80287::TagWord() const {
  uint16_t word = 0;
  for (int n = 0; n < 8; ++n) word = static_cast<uint16_t>(word | (tags_[n] << (2 * n)));
  return word;
}

// ---- registers ----

long double I80287::Value(int i) const { return ToLongDouble(regs_[Physical(i)]); }

void I80287::SetRegister(int physical, const X87Register& value) {
  X87Register v = value;
  if (faults_.stuck_register == physical) {
    const int bit = faults_.stuck_bit;
    if (bit < 64) {
      const uint64_t mask = 1ull << bit;
      v.significand = faults_.stuck_high ? (v.significand | mask) : (v.significand & ~mask);
    } else {
      const auto mask = static_cast<uint16_t>(1u << (bit - 64));
      v.sign_exponent = static_cast<uint16_t>(faults_.stuck_high ? (v.sign_exponent | mask)
                                                                 : (v.sign_exponent & ~mask));
    }
  }
  regs_[physical] = v;
  tags_[physical] = TagOf(v);
}

void I80287::SetSt(int i, long double value) { SetRegister(Physical(i), FromLongDouble(value)); }

long double I80287::Narrow(long double value, uint16_t& raised) const {
  const int bits = SignificandBits(control_);
  if (!std::isfinite(value) || value == 0) return value;
  int e = 0;
  const long double m = std::frexp(value, &e);
  const long double scaled = std::ldexp(m, bits);
  const long double rounded = RoundToInteger(scaled, control_ & kRcMask);
  if (rounded != scaled) raised |= kPe;
  return std::ldexp(rounded, e - bits);
}

// ---- instructions ----

void I80287::Fninit() {
  // A no-wait instruction: whatever is under way is abandoned.
  scheduler_.Cancel(event_);
  pending_ = 0;
  busy_until_ = scheduler_.Now();
  Initialise();
  Issue(kFninitCycles, 0);
}

uint16_t I80287::Fnstcw() {
  CatchUp();
  // A no-wait store does not disturb an instruction under way.
  if (scheduler_.Now() >= busy_until_) Issue(kFnstcwCycles, 0);
  return control_;
}

void I80287::Fldcw(uint16_t control) {
  CatchUp();
  control_ = control;
  // Unmasking a flag that is already set raises ERROR# at once.
  UpdateError();
  Issue(kFldcwCycles, 0);
}

uint16_t I80287::Fnstsw() {
  const uint16_t status = StatusWord();
  if (scheduler_.Now() >= busy_until_) Issue(kFnstswCycles, 0);
  return status;
}

void I80287::Fild(int16_t value) {
  CatchUp();
  uint16_t raised = 0;
  const int next = (top_ - 1) & 7;
  if (tags_[next] != kTagEmpty) {
    // Stack overflow: the masked response pushes the indefinite.
    raised |= kIe;
    if (Masked(kIm)) {
      top_ = next;
      SetRegister(next, kRealIndefinite);
    }
  } else {
    top_ = next;
    SetRegister(next, FromLongDouble(value));
  }
  Issue(kFildCycles, raised);
}

std::optional<int16_t> I80287::Fist() { return Store(false); }
std::optional<int16_t> I80287::Fistp() { return Store(true); }

std::optional<int16_t> I80287::Store(bool pop) {
  CatchUp();
  uint16_t raised = 0;
  std::optional<int16_t> out;
  if (Empty(0)) {
    raised |= kIe;
  } else {
    const long double v = Value(0);
    if (Denormal(v)) raised |= kDe;
    const long double r = std::isnan(v) ? v : RoundToInteger(v, control_ & kRcMask);
    if (std::isnan(r) || r < INT16_MIN || r > INT16_MAX) {
      raised |= kIe;
    } else {
      out = static_cast<int16_t>(r);
      if (r != v) raised |= kPe;
    }
  }
  if ((raised & ~control_ & kTrapFlags) != 0) {
    // Unmasked: memory and the stack stay as they were.
    Issue(0, raised);
    return std::nullopt;
  }
  if ((raised & kIe) != 0) out = kIntegerIndefinite;
  if (pop) {
    tags_[top_] = kTagEmpty;
    top_ = (top_ + 1) & 7;
  }
  Issue(pop ? kFistpCycles : kFistCycles, raised);
  return out;
}

void I80287::Fsqrt() {
  CatchUp();
  uint16_t raised = 0;
  long double result = 0;
  if (Empty(0)) {
    raised |= kIe;
    result = ToLongDouble(kRealIndefinite);
  } else {
    X87Register operand = regs_[Physical(0)];
    if (faults_.sqrt_operand_bit >= 0) operand.significand |= 1ull << faults_.sqrt_operand_bit;
    const long double x = ToLongDouble(operand);
    if (std::isnan(x)) {
      result = x;
    } else if (x < 0) {
      raised |= kIe;  // -0 is allowed and gives -0
      result = ToLongDouble(kRealIndefinite);
    } else {
      if (Denormal(x)) raised |= kDe;
      result = std::sqrt(x);
      if (std::isfinite(result)) {
        const long double over = std::fma(result, result, -x);  // result^2 - x
        if (over != 0) raised |= kPe;
        result = Directed(result, -over, control_ & kRcMask);
      }
      result = Narrow(result, raised);
    }
  }
  if ((raised & ~control_ & kTrapFlags) == 0) SetSt(0, result);
  Issue(kFsqrtCycles, raised);
}

void I80287::FmulSt0(int i) {
  CatchUp();
  uint16_t raised = 0;
  long double product = ToLongDouble(kRealIndefinite);
  if (Empty(0) || Empty(i)) {
    raised |= kIe;
  } else {
    const long double a = Value(0);
    const long double b = Value(i);
    if (Denormal(a) || Denormal(b)) raised |= kDe;
    if ((std::isinf(a) && b == 0) || (a == 0 && std::isinf(b))) {
      raised |= kIe;
    } else {
      product = a * b;
      if (std::isfinite(a) && std::isfinite(b)) {
        if (std::isinf(product)) {
          raised |= kOe;
        } else {
          if (product != 0 && std::fabs(product) < LDBL_MIN) raised |= kUe;
          const long double error = std::fma(a, b, -product);
          if (error != 0) raised |= kPe;
          product = Directed(product, error, control_ & kRcMask);
        }
      }
      product = Narrow(product, raised);
    }
  }
  if ((raised & ~control_ & kTrapFlags) == 0) SetSt(0, product);
  Issue(kFmulCycles, raised);
}

void I80287::FdivSti(int i) {
  CatchUp();
  uint16_t raised = 0;
  long double quotient = ToLongDouble(kRealIndefinite);
  if (Empty(0) || Empty(i)) {
    raised |= kIe;
  } else {
    const long double dividend = Value(i);
    const long double divisor = Value(0);
    if (Denormal(dividend) || Denormal(divisor)) raised |= kDe;
    if (std::isnan(dividend) || std::isnan(divisor)) {
      quotient = std::isnan(dividend) ? dividend : divisor;
    } else if ((dividend == 0 && divisor == 0) || (std::isinf(dividend) && std::isinf(divisor))) {
      raised |= kIe;
    } else if (divisor == 0) {
      // A finite dividend over zero; infinity over zero is infinity without a flag.
      if (std::isfinite(dividend)) raised |= kZe;
      const bool negative = std::signbit(dividend) != std::signbit(divisor);
      quotient = negative ? -std::numeric_limits<long double>::infinity()
                          : std::numeric_limits<long double>::infinity();
    } else {
      quotient = dividend / divisor;
      if (std::isfinite(dividend) && std::isfinite(divisor)) {
        if (std::isinf(quotient)) {
          raised |= kOe;
        } else {
          if (quotient != 0 && std::fabs(quotient) < LDBL_MIN) raised |= kUe;
          // The remainder of a rounded quotient is exact: zero only when
          // the quotient is, and its sign says on which side the exact one lies.
          const long double over = std::fma(quotient, divisor, -dividend);
          if (over != 0) raised |= kPe;
          const long double error = std::signbit(divisor) ? over : -over;
          quotient = Directed(quotient, error, control_ & kRcMask);
        }
      }
      quotient = Narrow(quotient, raised);
    }
  }
  if ((raised & ~control_ & kTrapFlags) == 0) SetSt(i, quotient);
  Issue(kFdivCycles, raised);
}

}  // namespace machine
