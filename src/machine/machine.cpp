// The board: which chip sits at which port, IRQ line and memory range, and
// the processor's side of interrupts and time.
#include "machine/machine.h"

#include <chrono>
#include <thread>

#include "machine/calls/calls.h"
#include "machine/calls/costs.h"
#include "machine/bios/bda.h"
#include "machine/bios/coprocessor_bios.h"
#include "machine/bios/disk_bios.h"
#include "machine/bios/keyboard_bios.h"
#include "machine/bios/post.h"
#include "machine/bios/post_cmos.h"
#include "machine/bios/rtc_bios.h"
#include "machine/bios/system_bios.h"
#include "machine/bios/timer_bios.h"
#include "machine/bios/vendor_bios.h"
#include "machine/bios/video_bios.h"
#include "machine/devices/clock_select.h"
#include "machine/devices/front_panel.h"
#include "machine/devices/i80287.h"
#include "machine/devices/i8042.h"
#include "machine/devices/i8254.h"
#include "machine/devices/i8259.h"
#include "machine/devices/keyboard.h"
#include "machine/devices/mc146818.h"
#include "machine/devices/multiport_board.h"
#include "machine/devices/nmi_mask.h"
#include "machine/devices/ns16450.h"
#include "machine/devices/parallel_port.h"
#include "machine/state/cmos_store.h"
#include "machine/devices/system_control.h"
#include "machine/devices/text_video.h"
#include "machine/devices/upd765.h"
#include "machine/disk_drives.h"
#include "machine/dos/dos.h"
#include "machine/core/flag_scope.h"
#include "machine/core/real_mode_memory.h"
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
      cpu_(scheduler_, mem_,
           {[this] { return pic_ && pic_->HasRequest(); }, [this] { return pic_->Acknowledge(); }},
           {[this](bool running) { AfterTimeStep(running); },
            [this](Nanos now, Nanos deadline) { return WaitInput(now, deadline); },
            [this] { ResetEntry(); },
            // Said with the machine's other messages: a frontend shows them
            // where they are seen (after the terminal is given back).
            [this](const std::string& message) { messages_.push_back(message); }}),
      turbo_(options_.pacing == Pacing::kTurbo) {
  cpu_.set_time_limit(options_.max_virtual);
  WireDevices();
  // After the devices: the coprocessor's instructions go to the chip, if fitted.
  calls_ = std::make_unique<Calls>(cpu_, mem_, ports_, coprocessor_.get());
}

Machine::~Machine() = default;

void Machine::PowerOn() {
  // POST's own waits (the diskette drives') are not the program's: the
  // host's timed input waits for the program.
  FlagScope in_post(in_post_, true);
  bool cold = !powered_;
  if (powered_) SaveCmos();
  if (powered_) FlushDisks();
  powered_ = true;
  reset_requested_ = false;
  cpu_.PowerOn();
  mem_.SetA20(false);
  MapMemory(mem_, profile_);
  if (video_adapter_->memory_size() > 0) {
    mem_.MapRam(video_adapter_->memory_base(), video_adapter_->memory_size());
  }
  // ---- multiport boards ----
  // The boards are made once: their RAM and their firmware run on across a
  // processor reset, which does not reach the bus's RESET DRV; only the
  // first power-on starts their firmware. Every power-on maps the windows
  // again after the memory map was rebuilt. A window is left out where RAM,
  // ROM or display memory already answers: two things on one address would
  // make both unusable.
  if (multiport_boards_.empty()) {
    for (const MultiportBoardProfile& board : profile_.multiport) {
      multiport_boards_.push_back(
          std::make_unique<MultiportBoard>(scheduler_, board.cables, board.faults));
      multiport_boards_.back()->PowerUp();
    }
  }
  for (size_t i = 0; i < profile_.multiport.size(); ++i) {
    const uint32_t base = static_cast<uint32_t>(profile_.multiport[i].bank) << 16;
    bool free = true;
    for (uint32_t at = base; at < base + MultiportBoard::kSize; at += MemoryBus::kPageSize) {
      free = free && mem_.KindAt(at) == MemoryBus::Kind::kNone;
    }
    if (free) {
      mem_.MapDevice(base, MultiportBoard::kSize, multiport_boards_[i].get());
    } else if (cold) {
      messages_.push_back("multiport board in bank " + std::to_string(profile_.multiport[i].bank) +
                          ": its window would cover memory already there; board left out");
    }
  }
  for (const auto& reset : reset_pass_) reset();
  set_high_speed(profile_.speed_selectable && profile_.start_high_speed);
  InstallFirmware();
  InitialisePics();
  SetupBiosDataArea(mem_, ports_, profile_);

  cpu_.SetVector(0x1E, disk_bios_->Initialise());  // the disk bytes and the diskette table
  disk_bios_->PostDiskettes();
  PostCoprocessor(mem_, coprocessor_.get());
  PostCmosResult post = PostCmos(*rtc_, mem_,
                                 {cold, profile_.base_memory_kb, profile_.extended_memory_kb});
  (void)post;
  // POST's last write to the index port leaves NMI enabled.
  cpu_.SetNmiMasked(false);
  video_bios_->Initialise(profile_.display == DisplayAdapter::kMonochrome ? 7 : 3);
  keyboard_bios_->Initialise();
  system_bios_->set_extended_kb(profile_.extended_memory_kb);
  dos_->Initialise();
  // DOS starts the program with interrupts enabled.
  cpu_.set_interrupts_enabled(true);
  wall_origin_ns_ = WallNanos() - scheduler_.Now();
}

void Machine::ResetEntry() {
  // The ROM's code at FFFF:0000 when the processor is reset in a running
  // machine. A program that reset it on purpose (the way back from
  // protected mode) left a shutdown code asking to go on at 0040:0067h:
  // memory, vectors, the data area and the devices stay as they are, and
  // the program goes on where it waited for the reset. Anything else is a
  // restart through POST.
  uint8_t code = rtc_->PeekRegister(kShutdownRegister);
  if (code != kShutdownJump && code != kShutdownJumpWithEoi) throw MachineReset{};
  PostCmosResult post = PostCmos(*rtc_, mem_,
                                 {false, profile_.base_memory_kb, profile_.extended_memory_kb});
  if (post.path == PostCmosResult::Path::kPost) throw MachineReset{};
  cpu_.SetNmiMasked(false);
  if (post.path == PostCmosResult::Path::kResumeAfterEoi) {
    // 05h: the keyboard buffer is flushed and both controllers get an EOI.
    RealModeMemory bda(mem_);
    bda.Write16(layout::kBdaSegment, bda::kBufferHead,
                bda.Read16(layout::kBdaSegment, bda::kBufferTail));
    ports_.Out(0xA0, 0x20);
    ports_.Out(0x20, 0x20);
  }
  cpu_.ResumeAt(post.resume_at);
}

void Machine::PowerDown() {
  if (powered_) SaveCmos();
  if (powered_) FlushDisks();
  powered_ = false;
}

void Machine::WireDevices() {
  // Every chip the board's reset line reaches is reset at power-on and on
  // every restart, in the order wired. The clock chip is not: it keeps its
  // own time on the battery, and the AT ties its reset input inactive.
  auto on_reset = [this](auto* device) { reset_pass_.push_back([device] { device->Reset(); }); };

  pic_ = std::make_unique<PicPair>();
  on_reset(pic_.get());
  ports_.Map(0x20, 2, &pic_->master());
  ports_.Map(0xA0, 2, &pic_->slave());
  auto irq = [this](int n) { return IrqLine([this, n](bool level) { pic_->SetIrq(n, level); }); };

  pit_ = std::make_unique<I8254>(scheduler_, irq(0));
  on_reset(pit_.get());
  ports_.Map(0x40, 4, pit_.get());

  keyboard_device_ = std::make_unique<KeyboardDevice>(scheduler_, profile_.keyboard,
                                                      profile_.keyboard_faults);
  on_reset(keyboard_device_.get());
  kbc_ = std::make_unique<I8042>(
      scheduler_, *keyboard_device_, irq(1), cpu_.ResetLine(),
      [this](bool on) { mem_.SetA20(on); }, profile_.kbc_faults);
  ports_.Map(0x60, 5, kbc_.get());
  on_reset(kbc_.get());
  // ---- memory checks and NMI ----
  // A read of faulty memory latches its check in port 61h, whose request
  // line is the processor's NMI input (masked by port 70h bit 7 there).
  port61_ = std::make_unique<SystemControlPort>(scheduler_, *pit_, cpu_.NmiLine());
  mem_.SetFaults(profile_.memory_faults);
  mem_.SetCheckSink([this](MemoryCheck check) {
    if (check == MemoryCheck::kParity) port61_->ParityCheck();
    if (check == MemoryCheck::kChannel) port61_->ChannelCheck();
  });
  ports_.Map(0x61, 1, port61_.get(), PortBus::Sharing::kInsideRange);
  on_reset(port61_.get());

  video_adapter_ = std::make_unique<TextVideoAdapter>(scheduler_, mem_, profile_.display,
                                                      profile_.refresh_hz,
                                                      profile_.displayed_lines,
                                                      profile_.total_lines,
                                                      profile_.display_faults);
  if (profile_.display != DisplayAdapter::kNone) {
    // 3x0h-3xBh: the card's printer port at 3BCh on a monochrome card is not
    // the adapter's, so a parallel port may sit there.
    ports_.Map(video_adapter_->port_base(), 12, video_adapter_.get());
  }

  rtc_ = std::make_unique<Mc146818>(scheduler_, irq(8), profile_.rtc_faults);
  ports_.Map(0x70, 2, rtc_.get());
  nmi_mask_ = std::make_unique<NmiMaskLatch>([this](bool masked) { cpu_.SetNmiMasked(masked); });
  ports_.Map(0x70, 1, nmi_mask_.get(), PortBus::Sharing::kWritesAlso);
  cmos_store_ = std::make_unique<CmosStore>(options_.state_dir);
  LoadCmos();

  // ---- serial ports ----
  // One NS16450 per port of the profile with what is on its connector.
  // Ports that share an IRQ line drive it together: it is high while any of
  // them drives it. (A port the board does not wire to the 8259 is a fault
  // of the port: its UART never drives the line.)
  uart_irq_levels_.assign(profile_.serial.size(), false);
  for (size_t i = 0; i < profile_.serial.size(); ++i) {
    const SerialPortProfile& port = profile_.serial[i];
    IrqLine line([this, i](bool level) {
      uart_irq_levels_[i] = level;
      const uint8_t n = profile_.serial[i].irq;
      bool any = false;
      for (size_t j = 0; j < profile_.serial.size(); ++j) {
        any = any || (uart_irq_levels_[j] && profile_.serial[j].irq == n);
      }
      pic_->SetIrq(n, any);
    });
    std::optional<SerialLoopbackPlug> plug;
    if (port.loopback) plug = port.plug;
    uarts_.push_back(std::make_unique<Ns16450>(scheduler_, std::move(line), plug, port.faults));
    ports_.Map(port.base, Ns16450::kPortCount, uarts_.back().get());
    on_reset(uarts_.back().get());
  }

  // ---- parallel ports ----
  // Each printer adapter at its base on its own interrupt line; two may
  // share a line, as their interrupts are pulses.
  for (const ParallelPortProfile& lpt : profile_.parallel) {
    parallel_ports_.push_back(std::make_unique<ParallelPort>(irq(lpt.irq), lpt.loopback,
                                                             lpt.faults));
    ports_.Map(lpt.base, ParallelPort::kPortCount, parallel_ports_.back().get());
    on_reset(parallel_ports_.back().get());
  }

  if (profile_.vendor_extensions && profile_.front_panel) {
    front_panel_ =
        std::make_unique<FrontPanel>([this] { SpeedSwitch(); }, profile_.front_panel_faults);
    ports_.Map(0x28D, 2, front_panel_.get());
    on_reset(front_panel_.get());
  }
  // ---- processor speed ----
  clock_select_ = std::make_unique<ClockSelect>(ProcessorMhz(profile_, false) * 1e6,
                                                ProcessorMhz(profile_, true) * 1e6,
                                                profile_.clock_select_faults);

  timer_bios_ = std::make_unique<TimerBios>(cpu_, mem_, ports_);
  keyboard_bios_ = std::make_unique<KeyboardBios>(mem_, ports_, [] { RestartMachine(); },
                                                  [this] { cpu_.WaitForInput(); },
                                                  profile_.keyboard, [this] {
                                                    Regs r;
                                                    cpu_.Interrupt(0x1B, r);
                                                  });
  keyboard_bios_->set_bell([this] { Bell(); });
  video_bios_ = std::make_unique<VideoBios>(mem_, ports_, [this] { Bell(); });
  vendor_bios_ = std::make_unique<VendorBios>(
      profile_, cpu_, mem_, front_panel_.get(),
      VendorBios::SpeedSelect{[this] { return high_speed_; },
                              [this](bool high) { set_high_speed(high); }});
  system_bios_ = std::make_unique<SystemBios>(cpu_, mem_, ports_, *vendor_bios_);
  rtc_bios_ = std::make_unique<RtcBios>(mem_, ports_, [this](Nanos d) { cpu_.Consume(d); },
                                        [this] {
                                          Regs r;
                                          cpu_.Interrupt(0x4A, r);
                                        });
  dos_ = std::make_unique<DosServices>(cpu_, mem_);

  // ---- coprocessor ----
  // The 80287 runs at two thirds of the processor clock, as on the AT; its
  // error latch sits at F0h and drives IRQ 13.
  if (profile_.coprocessor) {
    coprocessor_ = std::make_unique<I80287>(
        scheduler_, irq(13), [this] { return cpu_.clock_hz() * 2.0 / 3.0; },
        profile_.coprocessor_faults);
    ports_.Map(0xF0, 2, coprocessor_.get());
    on_reset(coprocessor_.get());
  }
  coprocessor_bios_ = std::make_unique<CoprocessorBios>(ports_, [this] {
    Regs r;
    cpu_.Interrupt(0x02, r);
  });

  // The drives on their images; the diskette controller at 3F2h-3F5h and
  // 3F7h on IRQ 6 with drives A and B on its cable; the disk BIOS on both.
  disks_ = std::make_unique<DiskDrives>(
      DiskDrives::FromProfile(profile_, options_.state_dir, messages_));
  fdc_ = std::make_unique<Upd765>(
      scheduler_, irq(6),
      std::array<DisketteDrive*, 4>{disks_->diskette[0].get(), disks_->diskette[1].get()});
  ports_.Map(0x3F2, Upd765::kPortCount, fdc_.get());
  ports_.Map(0x3F7, 1, &fdc_->data_rate_port());
  on_reset(fdc_.get());
  DiskBios::Drives on_bios;
  for (int i = 0; i < 2; ++i) {
    on_bios.diskette[i] = disks_->diskette[i].get();
    on_bios.hard[i] = disks_->hard[i].get();
  }
  on_bios.diskette_cmos_type = {static_cast<uint8_t>(profile_.diskette_a),
                                static_cast<uint8_t>(profile_.diskette_b)};
  disk_bios_ = std::make_unique<DiskBios>(
      mem_, ports_, scheduler_, [this](Nanos d) { cpu_.Consume(d); },
      [this](bool on) {
        bool was = cpu_.interrupts_enabled();
        cpu_.set_interrupts_enabled(on);
        return was;
      },
      on_bios);
}

const DiskMedia* Machine::HardDiskMedia(int unit) const {
  if (unit < 0 || unit > 1 || !disks_ || !disks_->hard[unit]) return nullptr;
  return &disks_->hard[unit]->media();
}

void Machine::FlushDisks() {
  disks_->Flush();
  disks_->TakeFailureReports(messages_);
}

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
  if (!cmos_store_->SaveIfDirty(*rtc_, host_seconds)) {
    if (std::string report = cmos_store_->TakeFailureReport(); !report.empty()) {
      messages_.push_back(std::move(report));
    }
  }
}

bool Machine::state_lost() const {
  return cmos_store_->failing() || disks_->lost();
}

void Machine::InstallFirmware() {
  // Every vector first points at a routine that does nothing, as an AT
  // BIOS's dummy handler; the hardware interrupt vectors at one that ends
  // the interrupt so a stray request cannot block the controllers.
  auto FirmwareRoutine = [this](Processor::Native routine) {
    return cpu_.AllocateNative(std::move(routine), layout::kBiosSegment, layout::kBiosNativeBase);
  };
  platform::FarPtr dummy = FirmwareRoutine([](Regs&) {});
  platform::FarPtr master_eoi = FirmwareRoutine([this](Regs&) { ports_.Out(0x20, 0x20); });
  platform::FarPtr slave_eoi = FirmwareRoutine([this](Regs&) {
    ports_.Out(0xA0, 0x20);
    ports_.Out(0x20, 0x20);
  });
  for (int n = 0; n < 256; ++n) cpu_.SetVector(static_cast<uint8_t>(n), dummy);
  for (int n = 0x08; n < 0x10; ++n) cpu_.SetVector(static_cast<uint8_t>(n), master_eoi);
  for (int n = 0x70; n < 0x78; ++n) cpu_.SetVector(static_cast<uint8_t>(n), slave_eoi);

  auto install = [this, &FirmwareRoutine](uint8_t vector, auto member_fn, auto* object) {
    cpu_.SetVector(vector, FirmwareRoutine([object, member_fn](Regs& r) { (object->*member_fn)(r); }));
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
  install(0x75, &CoprocessorBios::Int75, coprocessor_bios_.get());
  cpu_.SetVector(0x4A, FirmwareRoutine(&RtcBios::Int4A));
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
  return (*mem_.Raw(bda::kBase + bda::kKeyclickFlags) & 0x80) != 0;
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
  v.blink = a.blink_enabled();
  v.colour_lines = a.colour_lines();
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
platform::Coprocessor& Machine::coprocessor() { return calls_->coprocessor; }

void Machine::TestRan(const platform::TestRun& run) {
  if (options_.test_runs) options_.test_runs(run);
}

// ---- processor ----

void Machine::AfterTimeStep(bool running) {
  // A key script gives its timed input only while the program runs, never
  // into a HLT or POST: what a run does stays the same however it waits.
  if (host_ && running && !in_post_) host_->Poll(*this, scheduler_.Now());
  CheckHostRequests();
  if (options_.pacing != Pacing::kVirtual && !turbo_) PaceBusyWork();
}

void Machine::PaceBusyWork() {
  // Check the wall clock now and then only; sleep when virtual time is ahead.
  Nanos now = scheduler_.Now();
  if (now - last_pace_check_ < kMilli) return;
  last_pace_check_ = now;
  int64_t ahead = (wall_origin_ns_ + now) - WallNanos();
  if (ahead > 2 * kMilli) std::this_thread::sleep_for(std::chrono::nanoseconds(ahead));
}

Nanos Machine::WaitInput(Nanos now, Nanos deadline) {
  // The CMOS is written at the next idle after a change.
  if (rtc_->dirty()) SaveCmos();
  disks_->TakeFailureReports(messages_);
  Nanos resume = host_ ? host_->WaitInput(*this, now, deadline) : deadline;
  CheckHostRequests();
  if (options_.pacing != Pacing::kVirtual && resume != kNever) {
    wall_origin_ns_ = WallNanos() - std::max(resume, now);
  }
  return resume;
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

uint16_t Machine::irq_lines() const { return pic_->Lines(); }

void Machine::set_high_speed(bool high) {
  // What is selected is what the BIOS reports; what reaches the processor is
  // up to the clock selection, which may be defective.
  high_speed_ = high;
  cpu_.set_clock_hz(clock_select_->Hz(high));
}

}  // namespace machine
