// The board: which chip sits at which port, IRQ line and memory range, and
// the processor's side of interrupts and time.
#include "machine/machine.h"

#include <chrono>
#include <thread>

#include "machine/calls/calls.h"
#include "machine/calls/costs.h"
#include "machine/bios/bda.h"
#include "machine/bios/disk_bios.h"
#include "machine/bios/keyboard_bios.h"
#include "machine/bios/post.h"
#include "machine/bios/post_cmos.h"
#include "machine/bios/rtc_bios.h"
#include "machine/bios/system_bios.h"
#include "machine/bios/timer_bios.h"
#include "machine/bios/vendor_bios.h"
#include "machine/bios/video_bios.h"
#include "machine/devices/front_panel.h"
#include "machine/devices/i8042.h"
#include "machine/devices/i8254.h"
#include "machine/devices/i8259.h"
#include "machine/devices/keyboard.h"
#include "machine/devices/mc146818.h"
#include "machine/devices/multiport_window.h"
#include "machine/state/cmos_store.h"
#include "machine/devices/system_control.h"
#include "machine/devices/text_video.h"
#include "machine/devices/upd765.h"
#include "machine/disk_drives.h"
#include "machine/dos/dos.h"
#include "machine/layout.h"

namespace machine {

namespace {

constexpr uint8_t kShutdownRegister = 0x0F;
constexpr uint8_t kShutdownJumpWithEoi = 0x05;  // flush the keyboard, EOI, jump via 0040:0067h
constexpr uint8_t kShutdownJump = 0x0A;         // jump via 0040:0067h, nothing else

int64_t WallNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

Machine::Machine(const Profile& profile, MachineOptions options, Host* host)
    : profile_(profile),
      options_(std::move(options)),
      host_(host),
      turbo_(options_.pacing == Pacing::kTurbo) {
  calls_ = std::make_unique<Calls>(*this);
  WireDevices();
}

Machine::~Machine() = default;

void Machine::PowerOn() {
  bool cold = !powered_;
  if (powered_) SaveCmos();
  if (powered_) FlushDisks();
  powered_ = true;
  if_ = false;
  reset_requested_ = false;
  resume_at_.reset();
  if (!cold && ResumeWithoutPost()) return;
  natives_.clear();
  next_native_offset_.clear();
  mem_.SetA20(false);
  MapMemory(*this);
  if (video_adapter_->memory_size() > 0) {
    mem_.MapRam(video_adapter_->memory_base(), video_adapter_->memory_size());
  }
  // ---- multiport board windows ----
  // The board RAM keeps its contents across a reset, so the windows are made
  // once; every power-on maps them again after the memory map was rebuilt. A
  // window is left out where RAM, ROM or display memory already answers:
  // two things on one address would make both unusable.
  if (multiport_windows_.empty()) {
    for (size_t i = 0; i < profile_.multiport.size(); ++i) {
      multiport_windows_.push_back(std::make_unique<MultiportWindow>());
    }
  }
  for (size_t i = 0; i < profile_.multiport.size(); ++i) {
    const uint32_t base = static_cast<uint32_t>(profile_.multiport[i].bank) << 16;
    bool free = true;
    for (uint32_t at = base; at < base + MultiportWindow::kSize; at += MemoryBus::kPageSize) {
      free = free && mem_.KindAt(at) == MemoryBus::Kind::kNone;
    }
    if (free) {
      mem_.MapDevice(base, MultiportWindow::kSize, multiport_windows_[i].get());
    } else if (cold) {
      messages_.push_back("multiport board in bank " + std::to_string(profile_.multiport[i].bank) +
                          ": its window would cover memory already there; board left out");
    }
  }
  // ---- end multiport board windows ----
  pic_->Reset();
  pit_->Reset();
  keyboard_device_->Reset();
  kbc_->Reset();
  if (front_panel_) front_panel_->Reset();
  set_high_speed(profile_.speed_selectable && profile_.start_high_speed);
  InstallFirmware();
  InitialisePics();
  SetupBiosDataArea(*this);
  SetVector(0x1E, disk_bios_->Initialise());  // the disk bytes and the diskette table
  PostCmosResult post = PostCmos(*rtc_, mem_,
                                 {cold, profile_.base_memory_kb, profile_.extended_memory_kb});
  (void)post;
  video_bios_->Initialise(profile_.display == DisplayAdapter::kMonochrome ? 7 : 3);
  keyboard_bios_->Initialise();
  system_bios_->set_extended_kb(profile_.extended_memory_kb);
  dos_->Initialise();
  // DOS starts the program with interrupts enabled.
  if_ = true;
  wall_origin_ns_ = WallNanos() - scheduler_.Now();
}

bool Machine::ResumeWithoutPost() {
  // A program that reset the processor on purpose (the way back from
  // protected mode) left a shutdown code asking to go on at 0040:0067h:
  // memory, vectors, the data area and the devices stay as they are.
  uint8_t code = rtc_->PeekRegister(kShutdownRegister);
  if (code != kShutdownJump && code != kShutdownJumpWithEoi) return false;
  PostCmosResult post = PostCmos(*rtc_, mem_,
                                 {false, profile_.base_memory_kb, profile_.extended_memory_kb});
  if (post.path == PostCmosResult::Path::kPost) return false;
  if (post.path == PostCmosResult::Path::kResumeAfterEoi) {
    Write16(layout::kBdaSegment, bda::kBufferHead, Read16(layout::kBdaSegment, bda::kBufferTail));
    ports_.Out(0xA0, 0x20);
    ports_.Out(0x20, 0x20);
  }
  resume_at_ = post.resume_at;
  wall_origin_ns_ = WallNanos() - scheduler_.Now();
  return true;
}

void Machine::Resume(platform::FarPtr at) {
  // Nothing at the resume address: the processor would run off into the
  // weeds; the machine is reset properly instead (the code is cleared now).
  if (natives_.find(at.Linear()) == natives_.end()) throw MachineReset{};
  Regs r;
  CallRoutine(at, r);
}

void Machine::PowerDown() {
  if (powered_) SaveCmos();
  if (powered_) FlushDisks();
  powered_ = false;
}

void Machine::WireDevices() {
  pic_ = std::make_unique<PicPair>();
  ports_.Map(0x20, 2, &pic_->master());
  ports_.Map(0xA0, 2, &pic_->slave());
  auto irq = [this](int n) { return IrqLine([this, n](bool level) { pic_->SetIrq(n, level); }); };

  pit_ = std::make_unique<I8254>(scheduler_, irq(0));
  ports_.Map(0x40, 4, pit_.get());

  keyboard_device_ = std::make_unique<KeyboardDevice>(scheduler_, profile_.keyboard);
  kbc_ = std::make_unique<I8042>(
      scheduler_, *keyboard_device_, irq(1), [this] { Reset(); },
      [this](bool on) { mem_.SetA20(on); });
  ports_.Map(0x60, 5, kbc_.get());
  port61_ = std::make_unique<SystemControlPort>(scheduler_, *pit_);
  ports_.Map(0x61, 1, port61_.get());

  video_adapter_ = std::make_unique<TextVideoAdapter>(scheduler_, mem_, profile_.display,
                                                      profile_.refresh_hz,
                                                      profile_.displayed_lines,
                                                      profile_.total_lines);
  if (profile_.display != DisplayAdapter::kNone) {
    // 3x0h-3xBh: the card's printer port at 3BCh on a monochrome card is not
    // the adapter's, so a parallel port may sit there.
    ports_.Map(video_adapter_->port_base(), 12, video_adapter_.get());
  }

  rtc_ = std::make_unique<Mc146818>(
      scheduler_, irq(8),
      Mc146818Faults{profile_.rtc_faults.stopped, profile_.rtc_faults.fast,
                     profile_.rtc_faults.alarm_not_wired});
  ports_.Map(0x70, 2, rtc_.get());
  cmos_store_ = std::make_unique<CmosStore>(options_.state_dir);
  LoadCmos();

  if (profile_.vendor_extensions && profile_.front_panel) {
    front_panel_ = std::make_unique<FrontPanel>([this] { SpeedSwitch(); });
    ports_.Map(0x28D, 2, front_panel_.get());
  }

  timer_bios_ = std::make_unique<TimerBios>(*this);
  keyboard_bios_ = std::make_unique<KeyboardBios>(mem_, ports_, [this] { Reset(); },
                                                  [this] { WaitForInput(); },
                                                  profile_.keyboard, [this] {
                                                    Regs r;
                                                    Interrupt(0x1B, r);
                                                  });
  keyboard_bios_->set_bell([this] { Bell(); });
  video_bios_ = std::make_unique<VideoBios>(mem_, ports_, [this] { Bell(); });
  vendor_bios_ = std::make_unique<VendorBios>(*this, front_panel_.get());
  system_bios_ = std::make_unique<SystemBios>(*this, *vendor_bios_);
  rtc_bios_ = std::make_unique<RtcBios>(mem_, ports_, [this](Nanos d) { Consume(d); },
                                        [this] {
                                          Regs r;
                                          Interrupt(0x4A, r);
                                        });
  dos_ = std::make_unique<DosServices>(*this);

  // ---- disks ----
  // The drives on their images; the diskette controller at 3F2h-3F5h and
  // 3F7h on IRQ 6 with drives A and B on its cable; the disk BIOS on both.
  disks_ = std::make_unique<DiskDrives>(
      DiskDrives::FromProfile(profile_, options_.state_dir, messages_));
  fdc_ = std::make_unique<Upd765>(
      scheduler_, irq(6),
      std::array<DisketteDrive*, 4>{disks_->diskette[0].get(), disks_->diskette[1].get()});
  ports_.Map(0x3F2, Upd765::kPortCount, fdc_.get());
  ports_.Map(0x3F7, 1, &fdc_->data_rate_port());
  DiskBios::Drives on_bios;
  for (int i = 0; i < 2; ++i) {
    on_bios.diskette[i] = disks_->diskette[i].get();
    on_bios.hard[i] = disks_->hard[i].get();
  }
  on_bios.diskette_cmos_type = {static_cast<uint8_t>(profile_.diskette_a),
                                static_cast<uint8_t>(profile_.diskette_b)};
  disk_bios_ = std::make_unique<DiskBios>(
      mem_, ports_, scheduler_, [this](Nanos d) { Consume(d); },
      [this](bool on) { return std::exchange(if_, on); }, on_bios);
  // ---- end disks ----
}

void Machine::FlushDisks() { disks_->Flush(messages_); }

void Machine::LoadCmos() {
  // The chip as the battery kept it; a machine without a kept state starts
  // as one whose battery was lost.
  rtc_->Reset();
  CmosLoadResult load = cmos_store_->Load();
  if (load.status == CmosLoadResult::Status::kBad) messages_.push_back(load.message);
  rtc_->LoadImage(load.bytes, load.battery_good());
  if (!load.battery_good()) {
    // A new battery: the clock is set going in the modes the BIOS uses (the
    // 32 kHz time base, 24 hours, BCD) before it gets its time, so that POST
    // reads the time it was given. The lost contents still show as lost.
    rtc_->PokeRegister(0x0A, 0x26);
    rtc_->PokeRegister(0x0B, 0x02);
  }
  if (options_.pacing == Pacing::kVirtual) {
    // Headless runs are repeatable: the clock starts where the profile says.
    auto start = ParseRtcStart(profile_.rtc_start);
    if (start) StartRtc(*rtc_, *start);
  } else {
    HostClock host = HostLocalClock();
    RtcOffsetResult offset = cmos_store_->LoadRtcOffset();
    if (!offset.message.empty()) messages_.push_back(offset.message);
    StartRtc(*rtc_, DateTimeFromSeconds(host.seconds + offset.seconds),
             kSecond - host.into_second);
  }
}

void Machine::SaveCmos() {
  std::optional<int64_t> host_seconds;
  if (options_.pacing != Pacing::kVirtual) host_seconds = HostLocalClock().seconds;
  if (!cmos_store_->SaveIfDirty(*rtc_, host_seconds) && !cmos_store_->error().empty()) {
    messages_.push_back(cmos_store_->error());
  }
}

void Machine::InstallFirmware() {
  // Every vector first points at a routine that does nothing, as an AT
  // BIOS's dummy handler; the hardware interrupt vectors at one that ends
  // the interrupt so a stray request cannot block the controllers.
  platform::FarPtr dummy = AllocateNative([](Regs&) {});
  platform::FarPtr master_eoi = AllocateNative([this](Regs&) { ports_.Out(0x20, 0x20); });
  platform::FarPtr slave_eoi = AllocateNative([this](Regs&) {
    ports_.Out(0xA0, 0x20);
    ports_.Out(0x20, 0x20);
  });
  for (int n = 0; n < 256; ++n) SetVector(static_cast<uint8_t>(n), dummy);
  for (int n = 0x08; n < 0x10; ++n) SetVector(static_cast<uint8_t>(n), master_eoi);
  for (int n = 0x70; n < 0x78; ++n) SetVector(static_cast<uint8_t>(n), slave_eoi);

  auto install = [this](uint8_t vector, auto member_fn, auto* object) {
    SetVector(vector, AllocateNative([object, member_fn](Regs& r) { (object->*member_fn)(r); }));
  };
  install(0x08, &TimerBios::Int08, timer_bios_.get());
  install(0x09, &KeyboardBios::Int09, keyboard_bios_.get());
  install(0x10, &VideoBios::Int10, video_bios_.get());
  install(0x11, &SystemBios::Int11, system_bios_.get());
  install(0x12, &SystemBios::Int12, system_bios_.get());
  install(0x15, &SystemBios::Int15, system_bios_.get());
  install(0x16, &KeyboardBios::Int16, keyboard_bios_.get());
  install(0x19, &SystemBios::Int19, system_bios_.get());
  install(0x1A, &RtcBios::Int1A, rtc_bios_.get());
  install(0x13, &DiskBios::Int13, disk_bios_.get());
  install(0x0E, &DiskBios::Int0E, disk_bios_.get());
  install(0x70, &RtcBios::Int70, rtc_bios_.get());
  SetVector(0x4A, AllocateNative(&RtcBios::Int4A));
  install(0x21, &DosServices::Int21, dos_.get());
  install(0x23, &DosServices::Int23, dos_.get());
}

void Machine::InitialisePics() {
  // As the AT BIOS programs them: edge triggered, cascaded, vectors 08h and
  // 70h; the timer, keyboard and cascade lines open, the rest masked.
  ports_.Out(0x20, 0x11);
  ports_.Out(0x21, 0x08);
  ports_.Out(0x21, 0x04);
  ports_.Out(0x21, 0x01);
  ports_.Out(0xA0, 0x11);
  ports_.Out(0xA1, 0x70);
  ports_.Out(0xA1, 0x02);
  ports_.Out(0xA1, 0x01);
  ports_.Out(0x21, 0xB8);
  ports_.Out(0xA1, 0xFF);
}

KeyId Machine::KeyOnThisKeyboard(KeyId key) const {
  // Frontends name the keys of the 101-key layout. The 84-key keyboard has
  // most of them elsewhere: the grey cursor keys are its keypad's, right Ctrl
  // and Alt its only ones, keypad Enter and / its main Enter and /, Print
  // Screen its PrtSc/* key; all sent without the E0h prefix.
  if (profile_.keyboard == KeyboardType::kAt84 && (key & 0xFF00) == 0xE000) return key & 0x00FF;
  return key;
}

void Machine::KeyDown(KeyId key) { keyboard_device_->KeyDown(KeyOnThisKeyboard(key)); }
void Machine::KeyUp(KeyId key) { keyboard_device_->KeyUp(KeyOnThisKeyboard(key)); }

void Machine::FrontPanelButton(int number, bool down) {
  if (front_panel_) front_panel_->SetButton(number, down);
}

void Machine::SpeedSwitch() {
  // The switch only acts where the speed can be chosen and the switch is enabled.
  if (profile_.speed_selectable && profile_.speed_switch_enabled) set_high_speed(!high_speed_);
}

void Machine::Bell() {
  if (host_) host_->Bell();
}

bool Machine::keyclick_on() const {
  return (Peek8(layout::kBdaSegment, bda::kKeyclickFlags) & 0x80) != 0;
}

ScreenView Machine::Screen() const {
  ScreenView v;
  const TextVideoAdapter& a = *video_adapter_;
  v.mode = a.mode();
  v.columns = a.columns();
  v.rows = 25;
  v.monochrome_adapter = profile_.display == DisplayAdapter::kMonochrome;
  v.cells = a.Cells();
  v.cursor_visible = a.CursorVisible();
  v.cursor_row = a.CursorRow();
  v.cursor_column = a.CursorColumn();
  v.cursor_start = a.CursorStart();
  v.cursor_end = a.CursorEnd();
  v.border = a.border();
  if (front_panel_) {
    v.lcd.assign(front_panel_->lcd().begin(), front_panel_->lcd().end());
  }
  v.high_speed = high_speed_;
  v.keyclick = keyclick_on();
  return v;
}

platform::Video& Machine::video() { return calls_->video; }
platform::Keyboard& Machine::keyboard() { return calls_->keyboard; }
platform::Dos& Machine::dos() { return calls_->dos; }
platform::Bios& Machine::bios() { return calls_->bios; }
platform::Disk& Machine::disk() { return calls_->disk; }
platform::Io& Machine::io() { return calls_->io; }
platform::Memory& Machine::memory() { return calls_->memory; }
platform::Cpu& Machine::cpu() { return calls_->cpu; }

// ---- real-mode memory ----

uint8_t Machine::Peek8(uint16_t seg, uint16_t off) const {
  return *mem_.Raw(platform::FarPtr{seg, off}.Linear());
}
uint8_t Machine::Read8(uint16_t seg, uint16_t off) {
  return mem_.Read(platform::FarPtr{seg, off}.Linear());
}
uint16_t Machine::Read16(uint16_t seg, uint16_t off) {
  return static_cast<uint16_t>(Read8(seg, off) | (Read8(seg, static_cast<uint16_t>(off + 1)) << 8));
}
void Machine::Write8(uint16_t seg, uint16_t off, uint8_t v) {
  mem_.Write(platform::FarPtr{seg, off}.Linear(), v);
}
void Machine::Write16(uint16_t seg, uint16_t off, uint16_t v) {
  Write8(seg, off, static_cast<uint8_t>(v & 0xFF));
  Write8(seg, static_cast<uint16_t>(off + 1), static_cast<uint8_t>(v >> 8));
}

// ---- interrupts ----

void Machine::RegisterNative(platform::FarPtr at, Native routine) {
  natives_[at.Linear()] = std::move(routine);
}

platform::FarPtr Machine::AllocateNative(Native routine, uint16_t segment) {
  uint16_t& next = next_native_offset_[segment];
  if (next == 0) next = segment == layout::kBiosSegment ? layout::kBiosNativeBase : 0x0010;
  platform::FarPtr at{segment, next};
  next = static_cast<uint16_t>(next + 4);
  RegisterNative(at, std::move(routine));
  return at;
}

platform::FarPtr Machine::Vector(uint8_t n) {
  uint16_t off = Read16(0, static_cast<uint16_t>(n * 4));
  uint16_t seg = Read16(0, static_cast<uint16_t>(n * 4 + 2));
  return {seg, off};
}

void Machine::SetVector(uint8_t n, platform::FarPtr p) {
  Write16(0, static_cast<uint16_t>(n * 4), p.offset);
  Write16(0, static_cast<uint16_t>(n * 4 + 2), p.segment);
}

void Machine::CallRoutine(platform::FarPtr routine, Regs& r, bool hardware) {
  auto it = natives_.find(routine.Linear());
  if (it == natives_.end()) return;  // no code there: as good as an IRET
  bool saved_if = if_;
  if (hardware) if_ = false;
  // Copy: the routine may replace itself in the table while it runs.
  Native fn = it->second;
  fn(r);
  if_ = saved_if;
}

void Machine::Interrupt(uint8_t n, Regs& r, bool hardware) {
  CallRoutine(Vector(n), r, hardware);
}

bool Machine::DeliverInterrupts() {
  if (!pic_ || in_interrupt_delivery_) return false;
  bool delivered = false;
  // A handler that enables interrupts can take another one: nested delivery
  // goes through the same loop, guarded against recursion through Consume.
  while (if_ && pic_->HasRequest()) {
    uint8_t vector = pic_->Acknowledge();
    Regs r;
    in_interrupt_delivery_ = true;
    try {
      Interrupt(vector, r, /*hardware=*/true);
    } catch (...) {
      in_interrupt_delivery_ = false;
      throw;
    }
    in_interrupt_delivery_ = false;
    delivered = true;
  }
  return delivered;
}

// ---- time ----

void Machine::Consume(Nanos cost) {
  Nanos target = scheduler_.Now() + cost;
  while (scheduler_.RunNextUntil(target)) DeliverInterrupts();
  scheduler_.SetNow(target);
  DeliverInterrupts();
  if (host_) {
    host_->Poll(*this, scheduler_.Now());
    CheckHostRequests();
  }
  if (options_.pacing != Pacing::kVirtual && !turbo_) PaceBusyWork();
  if (scheduler_.Now() > options_.max_virtual) {
    throw HostError("the run passed its virtual time limit");
  }
}

void Machine::PaceBusyWork() {
  // Check the wall clock now and then only; sleep when virtual time is ahead.
  Nanos now = scheduler_.Now();
  if (now - last_pace_check_ < kMilli) return;
  last_pace_check_ = now;
  int64_t ahead = (wall_origin_ns_ + now) - WallNanos();
  if (ahead > 2 * kMilli) std::this_thread::sleep_for(std::chrono::nanoseconds(ahead));
}

void Machine::WaitForInput() {
  // The CMOS is written at the next idle after a change.
  if (rtc_->dirty()) SaveCmos();
  bool saved_if = if_;
  if_ = true;
  if (!DeliverInterrupts()) {
    Nanos now = scheduler_.Now();
    Nanos deadline = scheduler_.NextEventTime();
    Nanos resume = host_ ? host_->WaitInput(*this, now, deadline) : deadline;
    CheckHostRequests();
    if (resume == kNever) throw HostError("nothing left to wait for");
    if (resume < now) resume = now;
    if (options_.pacing != Pacing::kVirtual) wall_origin_ns_ = WallNanos() - resume;
    while (scheduler_.RunNextUntil(resume)) DeliverInterrupts();
    scheduler_.SetNow(resume);
    DeliverInterrupts();
    if (scheduler_.Now() > options_.max_virtual) {
      throw HostError("the run passed its virtual time limit");
    }
  }
  if_ = saved_if;
}

void Machine::CheckHostRequests() {
  if (power_off_requested_) {
    power_off_requested_ = false;
    throw PowerOff{};
  }
  if (reset_requested_) {
    reset_requested_ = false;
    throw MachineReset{};
  }
}

void Machine::SetTurbo(bool on) {
  turbo_ = on;
  wall_origin_ns_ = WallNanos() - scheduler_.Now();
}

void Machine::set_high_speed(bool high) {
  static constexpr double kMHz[] = {6.0, 8.0, 10.0, 12.5, 16.0};
  high_speed_ = high;
  uint8_t code = high ? (profile_.speed_codes >> 4) : (profile_.speed_codes & 0x0F);
  if (code > 4) code = 0;
  cpu_hz_ = kMHz[code] * 1'000'000.0;
}

}  // namespace machine
