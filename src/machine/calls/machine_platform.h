// The platform interface the utility runs on, as the machine's calls make
// it: one object of its own, apart from the host's view of the machine.
#pragma once

#include <functional>
#include <utility>

#include "machine/calls/calls.h"
#include "machine/system/machine.h"
#include "platform/platform.h"

namespace machine {

class MachinePlatform : public platform::Platform, private platform::RunLog {
 public:
  MachinePlatform(Machine& machine, Processor& cpu, MemoryBus& mem, PortBus& ports,
                  I80287* coprocessor, NumericErrorLatch* coprocessor_busy,
                  std::function<void(const platform::TestRun&)> test_runs,
                  RunWatcher* watcher)
      : machine_(machine),
        calls_(cpu, mem, ports, coprocessor, coprocessor_busy),
        test_runs_(std::move(test_runs)),
        watcher_(watcher) {}

  platform::Video& video() override { return calls_.video; }
  platform::Keyboard& keyboard() override { return calls_.keyboard; }
  platform::Dos& dos() override { return calls_.dos; }
  platform::Bios& bios() override { return calls_.bios; }
  platform::Disk& disk() override { return calls_.disk; }
  platform::Io& io() override { return calls_.io; }
  platform::Memory& memory() override { return calls_.memory; }
  platform::Cpu& cpu() override { return calls_.cpu; }
  platform::Coprocessor& coprocessor() override { return calls_.coprocessor; }
  platform::RunLog& run_log() override { return *this; }

  // The machine under these calls (Machine::Of), for test support that looks
  // past the platform (the sector order a format laid down, which no call
  // reads).
  Machine& machine() { return machine_; }

 private:
  // What the program says of its tests goes to the host's listener, outside
  // the machine: no device sees it.
  void TestRan(const platform::TestRun& run) override {
    if (test_runs_) test_runs_(run);
    if (watcher_) watcher_->TestRan(run, machine_);
  }
  void ResultsShown() override {
    if (watcher_) watcher_->ResultsShown(machine_);
  }

  Machine& machine_;
  Calls calls_;
  std::function<void(const platform::TestRun&)> test_runs_;
  RunWatcher* watcher_;
};

}  // namespace machine
