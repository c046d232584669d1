#include "machine/core/processor.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "machine/core/flag_scope.h"
#include "machine/core/power.h"

namespace machine {

namespace {

constexpr uint32_t kAddressMask = MemoryBus::kSize - 1;
constexpr uint16_t kSelectorIndexMask = 0xFFF8;
constexpr uint16_t kSelectorRplMask = 0x0003;
constexpr uint16_t kSelectorLocalTable = 0x0004;  // TI: the LDT, which the program never loads
constexpr uint32_t kDescriptorSize = 8;
// REP MOVS on the 80286: 5 clocks to start, 4 a repetition.
constexpr uint64_t kRepMovsSetup = 5;
constexpr uint64_t kRepMovsPerElement = 4;

// The error code of a fault about a selector: its index and table bit.
uint16_t SelectorError(uint16_t selector) {
  return static_cast<uint16_t>(selector & ~kSelectorRplMask);
}

std::string Hex4(uint16_t v) {
  char text[5];
  std::snprintf(text, sizeof text, "%04X", v);
  return text;
}

}  // namespace

Processor::Processor(Scheduler& scheduler, MemoryBus& mem, InterruptInput intr, Board board)
    : scheduler_(scheduler), mem_(mem), intr_(std::move(intr)), board_(std::move(board)) {}

void Processor::PowerOn() {
  natives_.clear();
  next_native_offset_.clear();
  if_ = false;
  in_interrupt_delivery_ = false;
  // The BIOS keeps NMI masked until POST has set up what it needs.
  nmi_masked_ = true;
  nmi_pending_ = false;
  in_nmi_ = false;
  reset_pending_ = false;
  msw_ = 0;
  gdtr_ = {};
  idtr_ = {0, 0x03FF};
  cs_ = {};
  last_exception_.reset();
}

// ---- native code ----

void Processor::RegisterNative(platform::FarPtr at, Native routine) {
  natives_[at.Linear()] = std::move(routine);
}

platform::FarPtr Processor::AllocateNative(Native routine, uint16_t segment,
                                           uint16_t first_offset) {
  uint16_t& next = next_native_offset_[segment];
  if (next == 0) next = first_offset;
  platform::FarPtr at{segment, next};
  next = static_cast<uint16_t>(next + 4);
  RegisterNative(at, std::move(routine));
  return at;
}

void Processor::RunNative(uint32_t linear, Regs& r, bool clear_if) {
  auto it = natives_.find(linear & kAddressMask);
  if (it == natives_.end()) return;  // no code there: as good as an IRET
  bool saved_if = if_;
  if (clear_if) if_ = false;
  // Copy: the routine may replace itself in the table while it runs.
  Native fn = it->second;
  fn(r);
  if_ = saved_if;
}

// ---- interrupts ----

platform::FarPtr Processor::Vector(uint8_t n) {
  const uint32_t at = static_cast<uint32_t>(n) * 4;
  auto word = [&](uint32_t a) {
    return static_cast<uint16_t>(mem_.Read(a) | (mem_.Read(a + 1) << 8));
  };
  return {word(at + 2), word(at)};
}

void Processor::SetVector(uint8_t n, platform::FarPtr p) {
  const uint32_t at = static_cast<uint32_t>(n) * 4;
  mem_.Write(at, static_cast<uint8_t>(p.offset & 0xFF));
  mem_.Write(at + 1, static_cast<uint8_t>(p.offset >> 8));
  mem_.Write(at + 2, static_cast<uint8_t>(p.segment & 0xFF));
  mem_.Write(at + 3, static_cast<uint8_t>(p.segment >> 8));
}

void Processor::CallRoutine(platform::FarPtr routine, Regs& r, bool hardware) {
  RunNative(routine.Linear(), r, hardware);
}

void Processor::Interrupt(uint8_t n, Regs& r, bool hardware) {
  if (!protected_mode()) {
    // Real mode reads the vector where IDTR points: at 0 since reset.
    const uint32_t at = idtr_.base + static_cast<uint32_t>(n) * 4;
    auto word = [&](uint32_t a) {
      return static_cast<uint16_t>(mem_.Read(a & kAddressMask) |
                                   (mem_.Read((a + 1) & kAddressMask) << 8));
    };
    CallRoutine({word(at + 2), word(at)}, r, hardware);
    return;
  }
  std::optional<uint16_t> fault;
  if (!DeliverThroughIdt(n, r, hardware, &fault)) {
    RaiseException(kGeneralProtection, fault);
  }
}

bool Processor::DeliverNmi() {
  if (!nmi_pending_ || in_nmi_) return false;
  nmi_pending_ = false;
  ++wakeups_;
  FlagScope nmi(in_nmi_, true);
  Regs r;
  Interrupt(kNmiVector, r, /*hardware=*/true);
  return true;
}

bool Processor::DeliverInterrupts() {
  if (in_interrupt_delivery_) return false;
  bool delivered = DeliverNmi();
  // A handler that enables interrupts can take another one: nested delivery
  // goes through the same loop, guarded against recursion through Consume.
  while (if_ && intr_.pending && intr_.pending()) {
    uint8_t vector = intr_.acknowledge();
    Regs r;
    ++wakeups_;
    FlagScope delivery(in_interrupt_delivery_, true);
    Interrupt(vector, r, /*hardware=*/true);
    delivered = true;
  }
  return delivered;
}

void Processor::AtInstructionBoundary() {
  if (reset_pending_) Reset();
  DeliverInterrupts();
}

// ---- NMI ----

IrqLine Processor::NmiLine() {
  return IrqLine([this](bool level) {
    const bool before = nmi_level_ && !nmi_masked_;
    nmi_level_ = level;
    if (!before && nmi_level_ && !nmi_masked_) nmi_pending_ = true;
  });
}

void Processor::SetNmiMasked(bool masked) {
  const bool before = nmi_level_ && !nmi_masked_;
  nmi_masked_ = masked;
  // A check still latched when NMI is enabled again comes in then.
  if (!before && nmi_level_ && !nmi_masked_) nmi_pending_ = true;
}

// ---- time ----

Nanos Processor::Cycles(uint64_t cycles) const {
  return static_cast<Nanos>(static_cast<double>(cycles) * 1e9 / clock_hz_);
}

void Processor::CheckTimeLimit() const {
  if (scheduler_.Now() > time_limit_) throw HostError("the run passed its virtual time limit");
}

void Processor::Consume(Nanos cost) { Advance(cost, /*running=*/true); }

void Processor::Advance(Nanos cost, bool running) {
  Nanos target = scheduler_.Now() + cost;
  while (scheduler_.RunNextUntil(target)) AtInstructionBoundary();
  scheduler_.SetNow(target);
  AtInstructionBoundary();
  if (board_.after_time_step) board_.after_time_step(running);
  CheckTimeLimit();
}

void Processor::WaitForInput() {
  work_.Idle();
  FlagScope sti(if_, true);
  const uint64_t before = wakeups_;
  AtInstructionBoundary();
  if (wakeups_ != before) return;
  Nanos now = scheduler_.Now();
  Nanos deadline = scheduler_.NextEventTime();
  Nanos resume = board_.wait_input ? board_.wait_input(now, deadline) : deadline;
  if (resume == kNever) throw HostError("nothing left to wait for");
  if (resume < now) resume = now;
  while (scheduler_.RunNextUntil(resume)) AtInstructionBoundary();
  scheduler_.SetNow(resume);
  AtInstructionBoundary();
  CheckTimeLimit();
}

void Processor::Halt() {
  const uint64_t start = wakeups_;
  const Nanos halted_at = scheduler_.Now();
  for (;;) {
    AtInstructionBoundary();
    if (wakeups_ != start) return;
    const Nanos now = scheduler_.Now();
    Nanos until = scheduler_.NextEventTime();
    if (!if_) {
      // Only a reset or an NMI can end this HLT. While the processor stands
      // still nothing reads memory, so no parity check can come from it.
      if (now - halted_at >= kHungAfter) {
        Hung(std::string("HLT with interrupts disabled") +
             (nmi_masked_ ? " and NMI masked" : "") + " and no reset coming");
      }
      until = std::min(until, halted_at + kHungAfter);
    } else if (until == kNever) {
      Hung("HLT with nothing left that could interrupt it");
    }
    Advance(std::max<Nanos>(until - now, 0), /*running=*/false);
  }
}

// ---- reset ----

std::function<void()> Processor::ResetLine() {
  return [this] { reset_pending_ = true; };
}

void Processor::Reset() {
  reset_pending_ = false;
  // As after RESET: real mode, the vector table at 0, interrupts disabled.
  msw_ = 0;
  gdtr_ = {};
  idtr_ = {0, 0x03FF};
  cs_ = {};
  if_ = false;
  nmi_pending_ = false;
  in_nmi_ = false;
  ++wakeups_;
  if (board_.reset_entry) board_.reset_entry();
}

void Processor::ResumeAt(platform::FarPtr at) {
  auto it = natives_.find(at.Linear());
  if (it == natives_.end()) {
    Hung("the resume pointer at 0040:0067h leads to " + Hex4(at.segment) + ":" +
         Hex4(at.offset) + ", where the program placed no code");
  }
  // A jump, not a call: the routine leaves the flags as it likes.
  Native fn = it->second;
  Regs r;
  fn(r);
}

void Processor::Hung(const std::string& why) {
  if (board_.report) board_.report("the machine hangs: " + why + "; switching it off");
  throw MachineHang{};
}

// ---- protected mode ----

void Processor::LoadMsw(uint16_t msw) {
  // PE, once set, stays set: only a reset leaves protected mode.
  msw_ = static_cast<uint16_t>((msw & 0x000F) | (msw_ & kMswProtectionEnable));
}

Processor::Descriptor Processor::ReadDescriptor(uint32_t at) {
  auto byte = [&](uint32_t i) { return mem_.Read((at + i) & kAddressMask); };
  Descriptor d;
  d.limit = static_cast<uint16_t>(byte(0) | (byte(1) << 8));
  d.base = static_cast<uint32_t>(byte(2)) | (static_cast<uint32_t>(byte(3)) << 8) |
           (static_cast<uint32_t>(byte(4)) << 16);
  d.access = byte(5);
  return d;
}

std::optional<Processor::Segment> Processor::LoadDataSegment(uint16_t selector, bool for_write,
                                                             uint8_t* vector,
                                                             uint16_t* error_code) {
  (void)for_write;
  if ((selector & ~kSelectorRplMask) == 0) {
    // The null selector may be loaded; any use of it faults.
    Segment null;
    null.selector = selector;
    null.usable = false;
    return null;
  }
  *vector = kGeneralProtection;
  *error_code = SelectorError(selector);
  const uint32_t offset = selector & kSelectorIndexMask;
  if ((selector & kSelectorLocalTable) || offset + kDescriptorSize - 1 > gdtr_.limit) {
    return std::nullopt;
  }
  const uint32_t at = gdtr_.base + offset;
  Descriptor d = ReadDescriptor(at);
  const bool segment = (d.access & kAccessSegment) != 0;
  const bool execute_only =
      (d.access & kAccessExecutable) != 0 && (d.access & kAccessWritable) == 0;
  if (!segment || execute_only) return std::nullopt;
  if (!(d.access & kAccessPresent)) {
    *vector = kNotPresent;
    return std::nullopt;
  }
  // The processor marks the descriptor accessed as it loads it.
  d.access |= kAccessAccessed;
  mem_.Write((at + 5) & kAddressMask, d.access);
  Segment s;
  s.selector = selector;
  s.base = d.base;
  s.limit = d.limit;
  s.access = d.access;
  return s;
}

bool Processor::SegmentAllows(const Segment& s, uint16_t offset, unsigned size) const {
  if (!s.usable) return false;
  const uint32_t first = offset;
  const uint32_t last = first + size - 1;
  const bool expand_down =
      (s.access & kAccessExecutable) == 0 && (s.access & kAccessExpandDown) != 0;
  if (expand_down) return first > s.limit && last <= 0xFFFF;
  return last <= s.limit;
}

bool Processor::SegmentAllowsBlock(const Segment& s, uint16_t offset, uint32_t bytes) const {
  // No wrap of the offset within the block: the element path handles that.
  if (bytes == 0 || uint32_t{offset} + bytes > 0x10000) return false;
  return SegmentAllows(s, offset, 1) && SegmentAllows(s, static_cast<uint16_t>(offset + bytes - 1), 1);
}

bool Processor::JumpFar(uint16_t selector) {
  if (!protected_mode()) {
    cs_ = {};
    cs_.selector = selector;
    cs_.base = static_cast<uint32_t>(selector) << 4;
    Consume(Cycles(11));
    return true;
  }
  const uint32_t offset = selector & kSelectorIndexMask;
  bool ok = false;
  uint8_t vector = kGeneralProtection;
  if (offset != 0 && !(selector & kSelectorLocalTable) &&
      offset + kDescriptorSize - 1 <= gdtr_.limit) {
    Descriptor d = ReadDescriptor(gdtr_.base + offset);
    const bool code = (d.access & (kAccessSegment | kAccessExecutable)) ==
                      (kAccessSegment | kAccessExecutable);
    if (code && !(d.access & kAccessPresent)) {
      vector = kNotPresent;
    } else if (code) {
      cs_.selector = selector;
      cs_.base = d.base;
      cs_.limit = d.limit;
      cs_.access = static_cast<uint8_t>(d.access | kAccessAccessed);
      mem_.Write((gdtr_.base + offset + 5) & kAddressMask, cs_.access);
      ok = true;
    }
  }
  if (!ok) RaiseException(vector, SelectorError(selector));
  Consume(Cycles(11));
  return ok;
}

bool Processor::RepMovs(Width width, platform::FarPtr source, platform::FarPtr target,
                        uint16_t count) {
  if (width == Width::kDoubleword) {
    // The operand size prefix 66h means nothing to an 80286.
    RaiseException(kInvalidOpcode, std::nullopt);
    Consume(Cycles(kRepMovsSetup));
    return false;
  }
  Segment ds, es;
  if (protected_mode()) {
    uint8_t vector = 0;
    uint16_t error = 0;
    std::optional<Segment> loaded = LoadDataSegment(source.segment, false, &vector, &error);
    if (loaded) {
      ds = *loaded;
      loaded = LoadDataSegment(target.segment, true, &vector, &error);
    }
    if (!loaded) {
      RaiseException(vector, error);
      Consume(Cycles(kRepMovsSetup));
      return false;
    }
    es = *loaded;
  } else {
    ds.base = source.Linear() - source.offset;
    es.base = target.Linear() - target.offset;
  }
  const bool target_writable =
      (es.access & kAccessExecutable) == 0 && (es.access & kAccessWritable) != 0;
  const unsigned size = static_cast<unsigned>(width);
  uint16_t si = source.offset;
  uint16_t di = target.offset;
  uint32_t done = 0;
  bool ok = true;
  // A move that every limit allows, between plain RAM, is done at once: the
  // same bytes and the same cost as element by element. Faulty memory, a
  // device window or a limit on the way takes the element-by-element path,
  // so each check and each fault is met where it lies.
  const uint32_t bytes = uint32_t{count} * size;
  // A copy out of or into extended memory is the expansion memory test at
  // work; which of the two ends lies there says the bank.
  for (const uint32_t end : {(ds.base + si) & kAddressMask, (es.base + di) & kAddressMask}) {
    if (end >= WorkWatch::kExtendedBase && mem_.KindAt(end) == MemoryBus::Kind::kRam) {
      work_.NoteExtendedMemory(end, scheduler_.Now());
    }
  }
  if (count > 0 && target_writable && SegmentAllowsBlock(ds, si, bytes) &&
      SegmentAllowsBlock(es, di, bytes) && mem_.CopyRam(es.base + di, ds.base + si, bytes)) {
    done = count;
  }
  for (; done < count; ++done) {
    if (!SegmentAllows(ds, si, size) || !target_writable || !SegmentAllows(es, di, size)) {
      ok = false;
      break;
    }
    for (unsigned b = 0; b < size; ++b) {
      const uint8_t v = mem_.Read((ds.base + si + b) & kAddressMask);
      mem_.Write((es.base + di + b) & kAddressMask, v);
    }
    si = static_cast<uint16_t>(si + size);
    di = static_cast<uint16_t>(di + size);
  }
  // Beyond a limit, or through an unusable or read-only segment: #GP(0).
  if (!ok) RaiseException(kGeneralProtection, 0);
  Consume(Cycles(kRepMovsSetup + kRepMovsPerElement * done));
  return ok;
}

// ---- exceptions ----

bool Processor::DeliverThroughIdt(uint8_t vector, Regs& r, bool hardware,
                                  std::optional<uint16_t>* fault) {
  (void)hardware;
  // The error code of a fault on the way to a gate names the gate.
  *fault = static_cast<uint16_t>(vector * kDescriptorSize + 2);
  const uint32_t at = static_cast<uint32_t>(vector) * kDescriptorSize;
  if (at + kDescriptorSize - 1 > idtr_.limit) return false;
  auto byte = [&](uint32_t i) { return mem_.Read((idtr_.base + at + i) & kAddressMask); };
  const uint16_t offset = static_cast<uint16_t>(byte(0) | (byte(1) << 8));
  const uint16_t selector = static_cast<uint16_t>(byte(2) | (byte(3) << 8));
  const uint8_t access = byte(5);
  const uint8_t type = access & kGateTypeMask;
  if ((type != kInterruptGate && type != kTrapGate) || !(access & kAccessPresent)) return false;
  const uint32_t code_at = selector & kSelectorIndexMask;
  if (code_at == 0 || (selector & kSelectorLocalTable) ||
      code_at + kDescriptorSize - 1 > gdtr_.limit) {
    *fault = SelectorError(selector);
    return false;
  }
  Descriptor code = ReadDescriptor(gdtr_.base + code_at);
  if ((code.access & (kAccessPresent | kAccessSegment | kAccessExecutable)) !=
      (kAccessPresent | kAccessSegment | kAccessExecutable)) {
    *fault = SelectorError(selector);
    return false;
  }
  RunNative(code.base + offset, r, type == kInterruptGate);
  return true;
}

void Processor::RaiseException(uint8_t vector, std::optional<uint16_t> error_code) {
  last_exception_ = Exception{vector, error_code.value_or(0)};
  Regs r;
  if (!protected_mode()) {
    Interrupt(vector, r, /*hardware=*/true);
    return;
  }
  std::optional<uint16_t> fault;
  if (DeliverThroughIdt(vector, r, /*hardware=*/true, &fault)) return;
  if (vector == kDoubleFault) {
    // A fault while delivering a double fault shuts the processor down; the
    // AT's board turns the shutdown cycle into a reset.
    reset_pending_ = true;
    return;
  }
  // The gate of the exception is itself at fault.
  RaiseException(kDoubleFault, 0);
}

}  // namespace machine
