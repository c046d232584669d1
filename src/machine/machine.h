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
#include "machine/core/processor.h"
#include "machine/core/power.h"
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
class ClockSelect;
class Mc146818;
class Ns16450;
class MultiportBoard;
class ParallelPort;
class RtcBios;
class CmosStore;
class DosServices;
class Calls;
class NmiMaskLatch;
class I80287;
class CoprocessorBios;
class Upd765;
class DiskBios;
class DiskMedia;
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
  // Hears what the program says of the tests it ran (platform/run_log.h),
  // for the host's own records; none: nobody listens.
  std::function<void(const platform::TestRun&)> test_runs;
};

class Machine : public platform::Platform, public HostContext, private platform::RunLog {
 public:
  Machine(const Profile& profile, MachineOptions options, Host* host);
  ~Machine() override;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Power-on or reset: resets the devices and runs POST. The utility is then
  // started by the caller (the application's power-on loop).
  void PowerOn();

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
  platform::Coprocessor& coprocessor() override;
  platform::RunLog& run_log() override { return *this; }

  // Hard disk C (0) or D (1) as its surface is now: the sector order each
  // format laid down, which no BIOS call reads back. Null without the drive.
  const DiskMedia* HardDiskMedia(int unit) const;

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

  // What went wrong with the kept state (a bad cmos.bin, say), one line each,
  // for the frontend to show; taken once.
  std::vector<std::string> TakeMessages() override { return std::exchange(messages_, {}); }
  // The last write of what the machine keeps failed: the state directory
  // does not hold what the machine had.
  bool state_lost() const;

  // The parts, for tests that look inside the board.
  Processor& processor() { return cpu_; }
  MemoryBus& mem() { return mem_; }

  // The machine monitor drives the board at port level with accesses that
  // take no virtual time (a script's times are those of its own advance
  // lines), and shows the interrupt request lines: every device wired to an
  // IRQ shows there without the monitor knowing it.
  PortBus& ports() { return ports_; }
  // IRQ 0..15 as the devices drive the 8259 inputs now, bit n = IRQ n.
  uint16_t irq_lines() const;

 private:
  // platform::RunLog: passed on to the host's listener, outside the machine.
  void TestRan(const platform::TestRun& run) override;
  void CheckHostRequests();
  void set_high_speed(bool high);
  bool keyclick_on() const;
  void Bell();
  KeyId KeyOnThisKeyboard(KeyId key) const;
  void WireDevices();
  void InstallFirmware();
  void InitialisePics();
  void LoadCmos();
  void ResetEntry();
  void AfterTimeStep(bool running);
  Nanos WaitInput(Nanos now, Nanos deadline);
  void SaveCmos();
  void PaceBusyWork();

  Profile profile_;
  MachineOptions options_;
  Host* host_;
  Scheduler scheduler_;
  MemoryBus mem_;
  PortBus ports_;
  Processor cpu_;
  bool reset_requested_ = false;
  bool power_off_requested_ = false;
  bool turbo_ = false;
  bool powered_ = false;
  bool in_post_ = false;  // the power-on self test is running
  std::vector<std::string> messages_;
  bool high_speed_ = false;
  int64_t wall_origin_ns_ = 0;   // real-time pacing: wall clock at virtual time 0
  int64_t last_pace_check_ = 0;

  std::vector<std::function<void()>> reset_pass_;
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
  std::unique_ptr<ClockSelect> clock_select_;
  std::unique_ptr<Mc146818> rtc_;
  std::unique_ptr<NmiMaskLatch> nmi_mask_;
  // One UART per serial port of the profile, in the profile's order, and the
  // level each drives on its IRQ line (ports may share a line).
  std::vector<std::unique_ptr<Ns16450>> uarts_;
  std::vector<bool> uart_irq_levels_;
  // The multiport boards of the profile, their windows mapped at power-on.
  std::vector<std::unique_ptr<MultiportBoard>> multiport_boards_;
  // The printer adapters of the profile, in its order.
  std::vector<std::unique_ptr<ParallelPort>> parallel_ports_;
  std::unique_ptr<CmosStore> cmos_store_;
  std::unique_ptr<VendorBios> vendor_bios_;
  std::unique_ptr<SystemBios> system_bios_;
  std::unique_ptr<RtcBios> rtc_bios_;
  std::unique_ptr<DosServices> dos_;
  std::unique_ptr<I80287> coprocessor_;
  std::unique_ptr<CoprocessorBios> coprocessor_bios_;
  std::unique_ptr<Calls> calls_;
  std::unique_ptr<DiskDrives> disks_;
  std::unique_ptr<Upd765> fdc_;
  std::unique_ptr<DiskBios> disk_bios_;
  void FlushDisks();
};

}  // namespace machine
