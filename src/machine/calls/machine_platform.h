// The platform interface the utility runs on, as the machine's calls make
// it: one object of its own, apart from the host's view of the machine.
#pragma once

#include "machine/calls/calls.h"
#include "platform/platform.h"

namespace machine {

class Machine;

class MachinePlatform : public platform::Platform {
 public:
  MachinePlatform(Machine& machine, Processor& cpu, MemoryBus& mem, PortBus& ports,
                  I80287* coprocessor, NumericErrorLatch* coprocessor_busy)
      : machine_(machine), calls_(cpu, mem, ports, coprocessor, coprocessor_busy) {}

  platform::Video& video() override { return calls_.video; }
  platform::Keyboard& keyboard() override { return calls_.keyboard; }
  platform::Dos& dos() override { return calls_.dos; }
  platform::Bios& bios() override { return calls_.bios; }
  platform::Disk& disk() override { return calls_.disk; }
  platform::Io& io() override { return calls_.io; }
  platform::Memory& memory() override { return calls_.memory; }
  platform::Cpu& cpu() override { return calls_.cpu; }
  platform::Coprocessor& coprocessor() override { return calls_.coprocessor; }

  // The machine under these calls (Machine::Of), for test support that looks
  // past the platform (the sector order a format laid down, which no call
  // reads).
  Machine& machine() { return machine_; }

 private:
  Machine& machine_;
  Calls calls_;
};

}  // namespace machine
