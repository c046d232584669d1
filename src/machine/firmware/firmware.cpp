#include "machine/firmware/firmware.h"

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
#include "machine/board/board.h"
#include "machine/core/power.h"
#include "machine/core/real_mode_memory.h"
#include "machine/devices/clock_select.h"
#include "machine/board/disk_drives.h"
#include "machine/dos/dos.h"
#include "machine/core/layout.h"

namespace machine {

namespace {

constexpr uint8_t kShutdownRegister = 0x0F;
constexpr uint8_t kShutdownJumpWithEoi = 0x05;  // flush the keyboard, EOI, jump via 0040:0067h
constexpr uint8_t kShutdownJump = 0x0A;         // jump via 0040:0067h, nothing else

DiskBios::Drives BiosDrives(const Profile& profile, DiskDrives& drives) {
  DiskBios::Drives on_bios;
  for (int i = 0; i < 2; ++i) {
    on_bios.diskette[i] = drives.diskette[i].get();
    on_bios.hard[i] = drives.hard[i].get();
  }
  on_bios.diskette_cmos_type = {static_cast<uint8_t>(profile.diskette_a),
                                static_cast<uint8_t>(profile.diskette_b)};
  return on_bios;
}

}  // namespace

Firmware::Firmware(const Profile& profile, Board& board, const std::string& state_dir,
                   bool host_clock, std::function<void()> bell, std::vector<std::string>& messages)
    : profile_(profile),
      board_(board),
      battery_(profile, board.rtc(), state_dir, host_clock, messages) {
  Processor& cpu = board.processor();
  MemoryBus& mem = board.memory();
  PortBus& ports = board.ports();
  timer_ = std::make_unique<TimerBios>(cpu, mem, ports);
  keyboard_ = std::make_unique<KeyboardBios>(cpu, mem, ports, profile.keyboard);
  keyboard_->set_bell(bell);
  video_ = std::make_unique<VideoBios>(mem, ports, bell);
  vendor_ = std::make_unique<VendorBios>(profile, cpu, mem, ports, board.clock_select());
  system_ = std::make_unique<SystemBios>(cpu, mem, ports, *vendor_);
  rtc_ = std::make_unique<RtcBios>(cpu, mem, ports);
  coprocessor_ = std::make_unique<CoprocessorBios>(cpu, ports);
  disk_ = std::make_unique<DiskBios>(cpu, mem, ports, board.scheduler(),
                                     BiosDrives(profile, board.drives()));
  dos_ = std::make_unique<DosServices>(cpu, mem);
}

Firmware::~Firmware() = default;

void Firmware::PowerOnSelfTest(bool cold) {
  Processor& cpu = board_.processor();
  MemoryBus& mem = board_.memory();
  board_.clock_select().Select(profile_.speed_selectable && profile_.start_high_speed);
  vendor_->Initialise();
  InstallVectors();
  InitialiseInterruptControllers();
  SetupBiosDataArea(mem, board_.ports(), profile_);

  cpu.SetVector(0x1E, disk_->Initialise());  // the disk bytes and the diskette table
  disk_->PostDiskettes();
  PostCoprocessor(mem, board_.coprocessor());
  PostCmos(board_.ports(), board_.rtc(), mem,
           {cold, profile_.base_memory_kb, profile_.extended_memory_kb});
  // POST's last write to the index port leaves NMI enabled.
  cpu.SetNmiMasked(false);
  video_->Initialise(profile_.display == DisplayAdapter::kMonochrome ? 7 : 3);
  keyboard_->Initialise();
  system_->set_extended_kb(profile_.extended_memory_kb);
  dos_->Initialise();
  // DOS starts the program with interrupts enabled.
  cpu.set_interrupts_enabled(true);
}

void Firmware::ResetEntry() {
  // A program that reset the processor on purpose (the way back from
  // protected mode) left a shutdown code asking to go on at 0040:0067h:
  // memory, vectors, the data area and the devices stay as they are, and
  // the program goes on where it waited for the reset. Anything else is a
  // restart through POST.
  uint8_t code = board_.rtc().PeekRegister(kShutdownRegister);
  if (code != kShutdownJump && code != kShutdownJumpWithEoi) throw MachineReset{};
  MemoryBus& mem = board_.memory();
  PortBus& ports = board_.ports();
  PostCmosResult post = PostCmos(ports, board_.rtc(), mem,
                                 {false, profile_.base_memory_kb, profile_.extended_memory_kb});
  if (post.path == PostCmosResult::Path::kPost) throw MachineReset{};
  board_.processor().SetNmiMasked(false);
  if (post.path == PostCmosResult::Path::kResumeAfterEoi) {
    // 05h: the keyboard buffer is flushed and both controllers get an EOI.
    RealModeMemory bda(mem);
    bda.Write16(layout::kBdaSegment, bda::kBufferHead,
                bda.Read16(layout::kBdaSegment, bda::kBufferTail));
    ports.Out(0xA0, 0x20);
    ports.Out(0x20, 0x20);
  }
  board_.processor().ResumeAt(post.resume_at);
}

bool Firmware::keyclick_on() const { return vendor_->keyclick_on(); }

void Firmware::InstallVectors() {
  Processor& cpu = board_.processor();
  PortBus& ports = board_.ports();
  // Every vector first points at a routine that does nothing, as an AT
  // BIOS's dummy handler; the hardware interrupt vectors at one that ends
  // the interrupt so a stray request cannot block the controllers.
  auto routine = [&cpu](Processor::Native code) {
    return cpu.AllocateNative(std::move(code), layout::kBiosSegment, layout::kBiosNativeBase);
  };
  platform::FarPtr dummy = routine([](Regs&) {});
  platform::FarPtr master_eoi = routine([&ports](Regs&) { ports.Out(0x20, 0x20); });
  platform::FarPtr slave_eoi = routine([&ports](Regs&) {
    ports.Out(0xA0, 0x20);
    ports.Out(0x20, 0x20);
  });
  for (int n = 0; n < 256; ++n) cpu.SetVector(static_cast<uint8_t>(n), dummy);
  for (int n = 0x08; n < 0x10; ++n) cpu.SetVector(static_cast<uint8_t>(n), master_eoi);
  for (int n = 0x70; n < 0x78; ++n) cpu.SetVector(static_cast<uint8_t>(n), slave_eoi);

  auto install = [&](uint8_t vector, auto member_fn, auto* object) {
    cpu.SetVector(vector, routine([object, member_fn](Regs& r) { (object->*member_fn)(r); }));
  };
  install(0x08, &TimerBios::Int08, timer_.get());
  install(0x09, &KeyboardBios::Int09, keyboard_.get());
  install(0x10, &VideoBios::Int10, video_.get());
  install(0x11, &SystemBios::Int11, system_.get());
  install(0x12, &SystemBios::Int12, system_.get());
  install(0x15, &SystemBios::Int15, system_.get());
  install(0x16, &KeyboardBios::Int16, keyboard_.get());
  install(0x19, &SystemBios::Int19, system_.get());
  install(0x1A, &RtcBios::Int1A, rtc_.get());
  install(0x13, &DiskBios::Int13, disk_.get());
  install(0x0E, &DiskBios::Int0E, disk_.get());
  install(0x70, &RtcBios::Int70, rtc_.get());
  install(0x75, &CoprocessorBios::Int75, coprocessor_.get());
  cpu.SetVector(0x4A, routine(&RtcBios::Int4A));
  install(0x21, &DosServices::Int21, dos_.get());
  install(0x23, &DosServices::Int23, dos_.get());
}

void Firmware::InitialiseInterruptControllers() {
  // As the AT BIOS programs them: edge triggered, cascaded, vectors 08h and
  // 70h; the timer, keyboard and cascade lines open, the rest masked.
  PortBus& ports = board_.ports();
  ports.Out(0x20, 0x11);
  ports.Out(0x21, 0x08);
  ports.Out(0x21, 0x04);
  ports.Out(0x21, 0x01);
  ports.Out(0xA0, 0x11);
  ports.Out(0xA1, 0x70);
  ports.Out(0xA1, 0x02);
  ports.Out(0xA1, 0x01);
  ports.Out(0x21, 0xB8);
  ports.Out(0xA1, 0xFF);
}

}  // namespace machine
