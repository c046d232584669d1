// The Corvex system board: which chip sits at which port, IRQ line and
// memory range, and what the reset line reaches. It only wires: the
// firmware (machine/firmware/) runs on its buses and processor, and the
// host side sees it through the machine (machine.h).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "machine/core/irq.h"
#include "machine/core/memory_bus.h"
#include "machine/core/port_bus.h"
#include "machine/core/processor.h"
#include "machine/core/scheduler.h"
#include "machine/core/wired_or.h"
#include "machine/profile/profile.h"

namespace machine {

class PicPair;
class I8254;
class I8042;
class KeyboardDevice;
class SystemControlPort;
class TextVideoAdapter;
class FrontPanel;
class ClockSelect;
class Mc146818;
class NmiMaskLatch;
class Ns16450;
class MultiportBoard;
class ParallelPort;
class I80287;
class NumericErrorLatch;
class Upd765;
struct DiskDrives;

class Board {
 public:
  // `hooks` are the processor's side of the board: the firmware's reset
  // entry and the host's time steps and input points. What the board had
  // to leave out (an image it could not use) goes to `messages`. Images in
  // a state directory nothing keeps (`images_kept` false) are never flushed.
  Board(const Profile& profile, const std::string& state_dir, bool images_kept,
        Processor::Board hooks, std::vector<std::string>& messages);
  ~Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // Power-on and every restart: the processor's RESET, the memory map laid
  // down, and every chip the reset line reaches reset. `cold`: the first
  // power-on, which also starts the multiport boards.
  void PowerOnReset(bool cold);

  // ---- what the firmware sits on ----
  Scheduler& scheduler() { return scheduler_; }
  Nanos Now() const { return scheduler_.Now(); }
  MemoryBus& memory() { return mem_; }
  PortBus& ports() { return ports_; }
  Processor& processor() { return cpu_; }
  // The parts the ROM reaches other than through ports: the clock chip's
  // battery-backed bytes, the drives (the hard disks have no controller
  // chip of their own here), the coprocessor's instruction side and the
  // speed selection latch.
  Mc146818& rtc() { return *rtc_; }
  DiskDrives& drives() { return *disks_; }
  const DiskDrives& drives() const { return *disks_; }
  I80287* coprocessor() { return coprocessor_.get(); }
  NumericErrorLatch* coprocessor_latch() { return coprocessor_latch_.get(); }
  ClockSelect& clock_select() { return *clock_select_; }
  const ClockSelect& clock_select() const { return *clock_select_; }

  // ---- what the user touches and sees ----
  KeyboardDevice& keyboard() { return *keyboard_; }
  FrontPanel* front_panel() { return front_panel_.get(); }
  const FrontPanel* front_panel() const { return front_panel_.get(); }
  const TextVideoAdapter& video() const { return *video_; }
  // IRQ 0..15 as the devices drive the 8259 inputs now, bit n = IRQ n.
  uint16_t irq_lines() const;

 private:
  IrqLine Irq(int n);
  // An IRQ line of the bus slots, which cards may share (wired-OR).
  IrqLine CardIrq(uint8_t n);
  template <class Device>
  void OnResetLine(Device* device);

  void WireInterruptControllers();
  void WireTimer();
  void WireKeyboard();
  void WireMemoryChecks();
  void WireVideo();
  void WireClockChip();
  void WireSerialPorts();
  void WireParallelPorts();
  void WireFrontPanel();
  void WireClockSelect();
  void WireCoprocessor();
  void WireDiskettes(const std::string& state_dir, bool images_kept,
                     std::vector<std::string>& messages);
  void MapMultiportWindows(bool cold);

  const Profile& profile_;
  std::vector<std::string>& messages_;
  Scheduler scheduler_;
  MemoryBus mem_;
  PortBus ports_;
  Processor cpu_;

  // The chips on the reset line, in the order wired.
  std::vector<std::function<void()>> reset_line_;
  std::unique_ptr<PicPair> pic_;
  std::map<uint8_t, std::unique_ptr<WiredOrLine>> card_irqs_;
  std::unique_ptr<I8254> pit_;
  std::unique_ptr<KeyboardDevice> keyboard_;
  std::unique_ptr<I8042> kbc_;
  std::unique_ptr<SystemControlPort> port61_;
  std::unique_ptr<TextVideoAdapter> video_;
  std::unique_ptr<Mc146818> rtc_;
  std::unique_ptr<NmiMaskLatch> nmi_mask_;
  // One UART per serial port of the profile, in the profile's order.
  std::vector<std::unique_ptr<Ns16450>> uarts_;
  // The printer adapters of the profile, in its order.
  std::vector<std::unique_ptr<ParallelPort>> parallel_ports_;
  // The multiport boards of the profile, their windows mapped at power-on.
  std::vector<std::unique_ptr<MultiportBoard>> multiport_boards_;
  std::unique_ptr<FrontPanel> front_panel_;
  std::unique_ptr<ClockSelect> clock_select_;
  std::unique_ptr<NumericErrorLatch> coprocessor_latch_;
  std::unique_ptr<I80287> coprocessor_;
  std::unique_ptr<DiskDrives> disks_;
  std::unique_ptr<Upd765> fdc_;
};

}  // namespace machine
