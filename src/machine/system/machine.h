// The simulated Corvex machine as its runners (the power-on loop, the
// headless, terminal and window frontends, the monitor, the test fixtures)
// have it: the board, the firmware on it, and the views of it each side
// uses: the platform the utility runs on, the host side a frontend drives
// (host.h), and the monitor's port-level view.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/core/scheduler.h"
#include "machine/host/host.h"
#include "machine/profile/profile.h"
#include "platform/platform.h"

namespace machine {

class Board;
class Firmware;
class HostSide;
class MachinePlatform;
class MonitorPort;

// How virtual time relates to the wall clock. The hosts keep to it
// (wall_pacing.h); the machine only asks whether its clock chip runs from
// the host's clock.
enum class Pacing {
  kRealTime,  // virtual time follows the wall clock; busy loops take their real time
  kTurbo,     // real time with turbo on: busy work unpaced, idle waits follow the
              // wall clock; the host menu paces busy work again
  kVirtual,   // no sleeping at all; idle waits jump to the next event (headless)
};

class Machine;

// Looks on from outside the machine for the host's own record of the run (a
// service report): hears what the program says of its tests
// (platform/run_log.h) with the machine as it stands at that moment, and
// sees the machine after each power-on self test and once more as it is
// switched off. Nothing it does reaches the machine.
class RunWatcher {
 public:
  virtual ~RunWatcher() = default;
  virtual void PoweredOn(const Machine& /*machine*/) {}
  virtual void TestRan(const platform::TestRun& /*run*/, const Machine& /*machine*/) {}
  virtual void ResultsShown(const Machine& /*machine*/) {}
  virtual void SwitchedOff(const Machine& /*machine*/) {}
};

struct MachineOptions {
  Pacing pacing = Pacing::kVirtual;
  std::string state_dir;  // where CMOS and disk images live; empty: nothing kept
  // The state directory is removed when the run ends (a headless run without
  // --state): its disk images are never flushed to the host's disk.
  bool state_removed_at_end = false;
  Nanos max_virtual = 600 * kSecond;  // a headless run that passes this fails
  // Hears what the program says of the tests it ran (platform/run_log.h),
  // for the host's own records; none: nobody listens.
  std::function<void(const platform::TestRun&)> test_runs;
  // Looks on besides; none: nobody does. Must outlive the machine.
  RunWatcher* watcher = nullptr;
};

class Machine {
 public:
  Machine(const Profile& profile, MachineOptions options, Host* host);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Power-on or reset: the board's reset line, then POST. The utility is
  // then started by the caller (the power-on loop).
  void PowerOn();
  // The machine is switched off or the program has ended: what it keeps
  // (CMOS, disk images) is written out.
  void PowerDown();

  // What the utility runs on.
  platform::Platform& platform();
  // What a host does to the machine and sees of it.
  HostContext& host();
  ScreenView Screen() const;
  Nanos Now() const;
  // What went wrong with the kept state (a bad cmos.bin, say), one line
  // each, for the frontend to show; taken once.
  std::vector<std::string> TakeMessages();
  // The last write of what the machine keeps failed: the state directory
  // does not hold what the machine had.
  bool state_lost() const;
  // The monitor's view: ports and memory without time, IRQ lines, INT calls.
  MonitorPort& monitor();

  // What the host's records read of the machine, without touching it: the
  // profile it was built from, a byte of memory as it is stored (faults
  // aside; the BIOS data area, say), whether RAM answers at an address
  // (display memory), and the 64 bytes of the CMOS RAM and clock.
  const Profile& profile() const { return profile_; }
  uint8_t PeekMemory(uint32_t address) const;
  bool RamAt(uint32_t address) const;
  std::array<uint8_t, 64> CmosBytes() const;

  // A track of hard disk C (0) or D (1) as its surface is now: the sector
  // numbers in the order they pass the head, as the last format laid them
  // down, which no BIOS call reads back. Empty without the drive.
  std::vector<uint8_t> HardDiskSectorOrder(int unit, uint16_t cylinder, uint8_t head) const;
  // The machine whose platform `pc` is; null for any other platform (a
  // stand-in of a test).
  static Machine* Of(platform::Platform& pc);
  // The board, for the machine's own tests that look inside it.
  Board& board();

 private:
  void AfterTimeStep(bool running);
  Nanos WaitInput(Nanos now, Nanos deadline);
  void Save();

  Profile profile_;
  MachineOptions options_;
  Host* host_;
  std::vector<std::string> messages_;
  bool powered_ = false;
  bool in_post_ = false;  // the power-on self test is running
  std::unique_ptr<Board> board_;
  std::unique_ptr<Firmware> firmware_;
  std::unique_ptr<HostSide> host_side_;
  std::unique_ptr<MachinePlatform> platform_;
  std::unique_ptr<MonitorPort> monitor_;
};

}  // namespace machine
