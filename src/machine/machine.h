// The simulated Corvex machine: owns the devices, the firmware and the
// clock, and implements the platform interface the utility runs on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "machine/core/memory_bus.h"
#include "machine/core/port_bus.h"
#include "machine/core/power.h"
#include "machine/core/regs.h"
#include "machine/core/scheduler.h"
#include "machine/host.h"
#include "machine/profile.h"
#include "platform/platform.h"

namespace machine {

class PicPair;
class I8254;
class I8042;
class KeyboardDevice;
class SystemControlPort;
class TextVideoAdapter;
class TimerBios;
class KeyboardBios;
class VideoBios;
class SystemBios;
class VendorBios;
class FrontPanel;
class Mc146818;
class MultiportWindow;
class RtcBios;
class CmosStore;
class DosServices;
class Calls;
class Upd765;
class DiskBios;
struct DiskDrives;

// How virtual time relates to the wall clock.
enum class Pacing {
  kRealTime,  // virtual time follows the wall clock; busy loops take their real time
  kTurbo,     // real time with turbo on: busy work unpaced, idle waits follow the
              // wall clock; SetTurbo(false) paces busy work again
  kVirtual,   // no sleeping at all; idle waits jump to the next event (headless)
};

struct MachineOptions {
  Pacing pacing = Pacing::kVirtual;
  std::string state_dir;  // where CMOS and disk images live; empty: nothing kept
  Nanos max_virtual = 600 * kSecond;  // a headless run that passes this fails
};

class Machine : public platform::Platform, public HostContext {
 public:
  using Native = std::function<void(Regs&)>;

  Machine(const Profile& profile, MachineOptions options, Host* host);
  ~Machine() override;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Power-on or reset: resets the devices and runs POST. The utility is then
  // started by the caller (the application's power-on loop).
  void PowerOn();
  // Set after a PowerOn that was a processor reset with a shutdown code
  // asking to resume: POST did not run and the program goes on at this
  // address (taken once).
  std::optional<platform::FarPtr> TakeResumePoint() { return std::exchange(resume_at_, {}); }
  // Goes on at a resume point: runs the routine there.
  void Resume(platform::FarPtr at);

  // The machine is switched off or the program has ended: what it keeps
  // (CMOS, disk images) is written out.
  void PowerDown();

  // platform::Platform
  platform::Video& video() override;
  platform::Keyboard& keyboard() override;
  platform::Dos& dos() override;
  platform::Bios& bios() override;
  platform::Disk& disk() override;
  platform::Io& io() override;
  platform::Memory& memory() override;
  platform::Cpu& cpu() override;

  // HostContext
  void KeyDown(KeyId key) override;
  void KeyUp(KeyId key) override;
  void FrontPanelButton(int number, bool down) override;
  void SpeedSwitch() override;
  void RequestReset() override { reset_requested_ = true; }
  void RequestPowerOff() override { power_off_requested_ = true; }
  void SetTurbo(bool on) override;
  ScreenView Screen() const override;
  Nanos Now() const override { return scheduler_.Now(); }

  // ---- What the firmware and the devices use ----
  const Profile& profile() const { return profile_; }
  const MachineOptions& options() const { return options_; }
  Scheduler& scheduler() { return scheduler_; }
  MemoryBus& mem() { return mem_; }
  PortBus& ports() { return ports_; }
  PicPair& pic() { return *pic_; }
  KeyboardDevice& keyboard_device() { return *keyboard_device_; }
  I8042& kbc() { return *kbc_; }
  TextVideoAdapter& video_adapter() { return *video_adapter_; }
  VideoBios& video_bios() { return *video_bios_; }
  Host* host() { return host_; }

  // What went wrong with the kept state (a bad cmos.bin, say), one line each,
  // for the frontend to show; taken once.
  std::vector<std::string> TakeMessages() { return std::exchange(messages_, {}); }

  // Real-mode memory helpers for firmware code.
  uint8_t Peek8(uint16_t seg, uint16_t off) const;
  uint8_t Read8(uint16_t seg, uint16_t off);
  uint16_t Read16(uint16_t seg, uint16_t off);
  void Write8(uint16_t seg, uint16_t off, uint8_t v);
  void Write16(uint16_t seg, uint16_t off, uint16_t v);

  // Interrupt vectors and native code. A native routine sits at a code
  // address; a vector pointing there runs it.
  void RegisterNative(platform::FarPtr at, Native routine);
  // Places a routine at a fresh address in the firmware's handler area.
  platform::FarPtr AllocateNative(Native routine, uint16_t segment = 0xF000);
  platform::FarPtr Vector(uint8_t n);
  void SetVector(uint8_t n, platform::FarPtr p);
  // INT n: runs the routine the vector points at, then puts the interrupt
  // flag back as IRET does. A vector pointing at no routine behaves like an
  // IRET. A hardware interrupt runs with interrupts disabled; the firmware's
  // software services enable them at entry as the AT ROM does, so for a
  // software INT the flag stays as the caller had it.
  void Interrupt(uint8_t n, Regs& r, bool hardware = false);
  void CallRoutine(platform::FarPtr routine, Regs& r, bool hardware = false);  // PUSHF + CALL FAR
  bool interrupts_enabled() const { return if_; }
  void set_interrupts_enabled(bool on) { if_ = on; }
  // Delivers the interrupt requests the 8259s have for the processor while
  // interrupts are enabled. Returns true when one was delivered.
  bool DeliverInterrupts();

  // Every platform call costs time: the clock moves on by `cost`, devices'
  // events run at their moments and interrupts are delivered in between.
  // Also gives the host its poll.
  void Consume(Nanos cost);
  // An input point: the program waits for something from outside. Delivers
  // pending interrupts; when there is nothing, lets the host deliver input or
  // lets time pass to the next event. Interrupts are enabled during the wait
  // (as STI, HLT) and put back afterwards.
  void WaitForInput();

  // Processor speed in Hz, which prices busy loops.
  double cpu_hz() const { return cpu_hz_; }
  void set_high_speed(bool high);
  bool high_speed() const { return high_speed_; }

  // Ends the run of the program in the ways a real machine has.
  [[noreturn]] void Exit(uint8_t code) { throw ProgramExit{code}; }
  [[noreturn]] void Reset() { throw MachineReset{}; }

  // The bell (teletype 07h): the host hears it.
  void Bell();

  // Keyclick state, as the vendor BIOS keeps it.
  bool keyclick_on() const;

 private:
  void CheckHostRequests();
  KeyId KeyOnThisKeyboard(KeyId key) const;
  void WireDevices();
  void InstallFirmware();
  void InitialisePics();
  void LoadCmos();
  bool ResumeWithoutPost();
  void SaveCmos();
  void PaceBusyWork();

  Profile profile_;
  MachineOptions options_;
  Host* host_;
  Scheduler scheduler_;
  MemoryBus mem_;
  PortBus ports_;
  bool if_ = false;
  bool in_interrupt_delivery_ = false;
  bool reset_requested_ = false;
  bool power_off_requested_ = false;
  bool turbo_ = false;
  bool powered_ = false;
  std::optional<platform::FarPtr> resume_at_;
  std::vector<std::string> messages_;
  bool high_speed_ = false;
  double cpu_hz_ = 6'000'000.0;
  std::unordered_map<uint32_t, Native> natives_;
  std::unordered_map<uint16_t, uint16_t> next_native_offset_;  // per segment
  int64_t wall_origin_ns_ = 0;   // real-time pacing: wall clock at virtual time 0
  int64_t last_pace_check_ = 0;

  std::unique_ptr<PicPair> pic_;
  std::unique_ptr<I8254> pit_;
  std::unique_ptr<KeyboardDevice> keyboard_device_;
  std::unique_ptr<I8042> kbc_;
  std::unique_ptr<SystemControlPort> port61_;
  std::unique_ptr<TextVideoAdapter> video_adapter_;
  std::unique_ptr<TimerBios> timer_bios_;
  std::unique_ptr<KeyboardBios> keyboard_bios_;
  std::unique_ptr<VideoBios> video_bios_;
  std::unique_ptr<FrontPanel> front_panel_;
  std::unique_ptr<Mc146818> rtc_;
  // One memory window per multiport board of the profile, mapped at power-on.
  std::vector<std::unique_ptr<MultiportWindow>> multiport_windows_;
  std::unique_ptr<CmosStore> cmos_store_;
  std::unique_ptr<VendorBios> vendor_bios_;
  std::unique_ptr<SystemBios> system_bios_;
  std::unique_ptr<RtcBios> rtc_bios_;
  std::unique_ptr<DosServices> dos_;
  std::unique_ptr<Calls> calls_;
  // ---- disks ----
  std::unique_ptr<DiskDrives> disks_;
  std::unique_ptr<Upd765> fdc_;
  std::unique_ptr<DiskBios> disk_bios_;
  void FlushDisks();
  // ---- end disks ----
};

}  // namespace machine
