/*
 * Builds the simulated machine from board, firmware, host side, platform and monitor port, and
 * runs its power cycle. The processor calls back through hooks: after a time step the host may
 * act, and while input is awaited changed state is saved and the host decides when to resume. A
 * reset or power-off the host asks for leaves these hooks as an exception. Messages from all parts
 * collect in one list, which the frontend takes.
 */
#include "machine/system/machine.h"

#include <algorithm>

#include "machine/board/board.h"
#include "machine/board/disk_drives.h"
#include "machine/calls/machine_platform.h"
#include "machine/core/flag_scope.h"
#include "machine/firmware/firmware.h"
#include "machine/system/host_side.h"
#include "machine/system/monitor_port.h"

namespace machine {

Machine::Machine(const Profile& profile, MachineOptions options, Host* host)
    : profile_(profile), options_(std::move(options)), host_(host) {
  // The hooks capture `this` and look up firmware_ and host_side_ when called, since neither
  // exists yet while the board is being built.
  Processor::Board hooks{
      [this](bool running) { AfterTimeStep(running); },
      [this](Nanos now, Nanos deadline) { return WaitInput(now, deadline); },
      [this] { firmware_->ResetEntry(); },
      // Said with the machine's other messages: a frontend shows them
      // where they are seen (after the terminal is given back).
      [this](const std::string& message) { messages_.push_back(message); }};
  board_ = std::make_unique<Board>(profile_, options_.state_dir, !options_.state_removed_at_end,
                                   std::move(hooks), messages_);
  board_->processor().set_time_limit(options_.max_virtual);
  // Marks where the board's messages end. With two from the board and one from the firmware, the
  // rotate below turns d1 d2 b1 into b1 d1 d2, keeping the order within both groups.
  const size_t board_said = messages_.size();
  firmware_ = std::make_unique<Firmware>(
      profile_, *board_, options_.state_dir, options_.pacing != Pacing::kVirtual,
      [this] {
        if (host_) host_->Bell();
      },
      messages_);
  // What the battery found is said before what the drives found.
  std::rotate(messages_.begin(), messages_.begin() + static_cast<std::ptrdiff_t>(board_said),
              messages_.end());
  host_side_ = std::make_unique<HostSide>(*board_, *firmware_, messages_);
  platform_ = std::make_unique<MachinePlatform>(*this, board_->processor(), board_->memory(),
                                                board_->ports(), board_->coprocessor(),
                                                board_->coprocessor_latch(), options_.test_runs,
                                                options_.watcher);
  monitor_ = std::make_unique<MonitorPort>(*board_);
}

// Defined here because the header only declares Board, Firmware and the others, and unique_ptr
// needs the complete types to delete them.
Machine::~Machine() = default;

void Machine::PowerOn() {
  // POST's own waits (the diskette drives') are not the program's: the
  // host's timed input waits for the program.
  FlagScope in_post(in_post_, true);
  // PowerOn on a machine already on is a reset: it is not cold, and what the machine keeps is
  // written out before the board is reset.
  const bool cold = !powered_;
  if (powered_) Save();
  powered_ = true;
  host_side_->ForgetReset();
  board_->PowerOnReset(cold);
  firmware_->PowerOnSelfTest(cold);
  if (options_.watcher) options_.watcher->PoweredOn(*this);
}

// A second call does nothing, so the watcher is not told twice of one switch-off.
void Machine::PowerDown() {
  if (!powered_) return;
  Save();
  powered_ = false;
  if (options_.watcher) options_.watcher->SwitchedOff(*this);
}

void Machine::Save() {
  firmware_->battery().Save();
  board_->drives().Flush();
  // Taken after the flush, so that a failure in it is reported too.
  board_->drives().TakeFailureReports(messages_);
}

void Machine::AfterTimeStep(bool running) {
  // A key script gives its timed input only while the program runs, never
  // into a HLT or POST: what a run does stays the same however it waits.
  const Nanos now = board_->Now();
  // Polled before the requests are carried out, so a reset asked for in Poll takes effect in this
  // same step. The throw then skips the host's AfterTimeStep.
  if (host_ && running && !in_post_) host_->Poll(*host_side_, now);
  host_side_->CarryOutRequests();
  if (host_) host_->AfterTimeStep(now);
}

Nanos Machine::WaitInput(Nanos now, Nanos deadline) {
  firmware_->battery().SaveIfChanged();
  board_->drives().TakeFailureReports(messages_);
  // Without a host nothing can arrive early, so the wait lasts until its deadline.
  Nanos resume = host_ ? host_->WaitInput(*host_side_, now, deadline) : deadline;
  host_side_->CarryOutRequests();
  return resume;
}

platform::Platform& Machine::platform() { return *platform_; }
HostContext& Machine::host() { return *host_side_; }
ScreenView Machine::Screen() const { return host_side_->Screen(); }
Nanos Machine::Now() const { return board_->Now(); }
std::vector<std::string> Machine::TakeMessages() { return std::exchange(messages_, {}); }
MonitorPort& Machine::monitor() { return *monitor_; }
Board& Machine::board() { return *board_; }

bool Machine::state_lost() const {
  return firmware_->battery().failing() || board_->drives().lost();
}

uint8_t Machine::PeekMemory(uint32_t address) const { return *board_->memory().Raw(address); }

bool Machine::RamAt(uint32_t address) const {
  return board_->memory().KindAt(address) == MemoryBus::Kind::kRam;
}

std::array<uint8_t, 64> Machine::CmosBytes() const { return board_->rtc().Snapshot(); }

std::vector<uint8_t> Machine::HardDiskSectorOrder(int unit, uint16_t cylinder,
                                                  uint8_t head) const {
  // The range test comes first because `unit` indexes the drive array; a drive that is not fitted
  // gives an empty list as well.
  if (unit < 0 || unit > 1 || !board_->drives().hard[unit]) return {};
  return board_->drives().hard[unit]->media().SectorOrder(cylinder, head);
}

Machine* Machine::Of(platform::Platform& pc) {
  auto* on_machine = dynamic_cast<MachinePlatform*>(&pc);
  return on_machine == nullptr ? nullptr : &on_machine->machine();
}

}  // namespace machine
