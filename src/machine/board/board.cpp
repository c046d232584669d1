#include "machine/board/board.h"

#include <array>
#include <optional>

#include "machine/board/disk_drives.h"
#include "machine/board/memory_map.h"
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
#include "machine/devices/numeric_error_latch.h"
#include "machine/devices/parallel_port.h"
#include "machine/devices/system_control.h"
#include "machine/devices/text_video.h"
#include "machine/devices/upd765.h"

namespace machine {

Board::Board(const Profile& profile, const std::string& state_dir, bool images_kept,
             Processor::Board hooks, std::vector<std::string>& messages)
    : profile_(profile),
      messages_(messages),
      cpu_(scheduler_, mem_,
           {[this] { return pic_ && pic_->HasRequest(); }, [this] { return pic_->Acknowledge(); }},
           std::move(hooks)) {
  WireInterruptControllers();
  WireTimer();
  WireKeyboard();
  WireMemoryChecks();
  WireVideo();
  WireClockChip();
  WireSerialPorts();
  WireParallelPorts();
  WireFrontPanel();
  WireClockSelect();
  WireCoprocessor();
  WireDiskettes(state_dir, images_kept, messages);
}

Board::~Board() = default;

// Every chip the board's reset line reaches is reset at power-on and on
// every restart, in the order wired. The clock chip is not: it keeps its
// own time on the battery, and the AT ties its reset input inactive.
template <class Device>
void Board::OnResetLine(Device* device) {
  reset_line_.push_back([device] { device->Reset(); });
}

IrqLine Board::Irq(int n) {
  return IrqLine([this, n](bool level) { pic_->SetIrq(n, level); });
}

IrqLine Board::CardIrq(uint8_t n) {
  std::unique_ptr<WiredOrLine>& line = card_irqs_[n];
  if (!line) line = std::make_unique<WiredOrLine>(Irq(n));
  return line->Input();
}

void Board::WireInterruptControllers() {
  pic_ = std::make_unique<PicPair>();
  OnResetLine(pic_.get());
  ports_.Map(0x20, 2, &pic_->master());
  ports_.Map(0xA0, 2, &pic_->slave());
}

void Board::WireTimer() {
  pit_ = std::make_unique<I8254>(scheduler_, Irq(0));
  OnResetLine(pit_.get());
  ports_.Map(0x40, 4, pit_.get());
}

void Board::WireKeyboard() {
  // The 8042's output port drives the processor's reset and gate A20.
  keyboard_ = std::make_unique<KeyboardDevice>(scheduler_, profile_.keyboard,
                                               profile_.keyboard_faults);
  OnResetLine(keyboard_.get());
  kbc_ = std::make_unique<I8042>(
      scheduler_, *keyboard_, Irq(1), cpu_.ResetLine(), [this](bool on) { mem_.SetA20(on); },
      profile_.kbc_faults);
  ports_.Map(0x60, 5, kbc_.get());
  OnResetLine(kbc_.get());
}

void Board::WireMemoryChecks() {
  // A read of faulty memory latches its check in port 61h, whose request
  // line is the processor's NMI input (masked by port 70h bit 7 there).
  port61_ = std::make_unique<SystemControlPort>(scheduler_, *pit_, cpu_.NmiLine());
  mem_.SetFaults(profile_.memory_faults);
  mem_.SetCheckSink([this](MemoryCheck check) {
    if (check == MemoryCheck::kParity) port61_->ParityCheck();
    if (check == MemoryCheck::kChannel) port61_->ChannelCheck();
  });
  ports_.Map(0x61, 1, port61_.get(), PortBus::Sharing::kInsideRange);
  OnResetLine(port61_.get());
}

void Board::WireVideo() {
  video_ = std::make_unique<TextVideoAdapter>(scheduler_, mem_, profile_.display,
                                              profile_.refresh_hz, profile_.displayed_lines,
                                              profile_.total_lines, profile_.display_faults);
  if (profile_.display != DisplayAdapter::kNone) {
    // 3x0h-3xBh: the card's printer port at 3BCh on a monochrome card is not
    // the adapter's, so a parallel port may sit there.
    ports_.Map(video_->port_base(), 12, video_.get());
  }
}

void Board::WireClockChip() {
  // The clock chip at 70h/71h on IRQ 8, and the NMI mask latch beside it
  // on the index port.
  rtc_ = std::make_unique<Mc146818>(scheduler_, Irq(8), profile_.rtc_faults);
  ports_.Map(0x70, 2, rtc_.get());
  nmi_mask_ = std::make_unique<NmiMaskLatch>(
      IrqLine([this](bool masked) { cpu_.SetNmiMasked(masked); }));
  ports_.Map(0x70, 1, nmi_mask_.get(), PortBus::Sharing::kWritesAlso);
}

void Board::WireSerialPorts() {
  // One NS16450 per port of the profile with what is on its connector.
  // Ports that share an IRQ line drive it together. (A port the board does
  // not wire to the 8259 is a fault of the port: its UART never drives the
  // line.)
  for (const SerialPortProfile& port : profile_.serial) {
    std::optional<SerialLoopbackPlug> plug;
    if (port.loopback) plug = port.plug;
    uarts_.push_back(std::make_unique<Ns16450>(scheduler_, CardIrq(port.irq), plug, port.faults));
    ports_.Map(port.base, Ns16450::kPortCount, uarts_.back().get());
    OnResetLine(uarts_.back().get());
  }
}

void Board::WireParallelPorts() {
  // Each printer adapter at its base on its own interrupt line; two may
  // share a line, as their interrupts are pulses.
  for (const ParallelPortProfile& lpt : profile_.parallel) {
    parallel_ports_.push_back(
        std::make_unique<ParallelPort>(CardIrq(lpt.irq), lpt.loopback, lpt.faults));
    ports_.Map(lpt.base, ParallelPort::kPortCount, parallel_ports_.back().get());
    OnResetLine(parallel_ports_.back().get());
  }
}

void Board::WireFrontPanel() {
  if (profile_.vendor_extensions && profile_.front_panel) {
    front_panel_ = std::make_unique<FrontPanel>(profile_.front_panel_faults);
    ports_.Map(0x28D, FrontPanel::kPortCount, front_panel_.get());
    OnResetLine(front_panel_.get());
  }
}

void Board::WireClockSelect() {
  // The two oscillators and the latch between them drive the processor's
  // clock. The switch only acts where the speed can be chosen and the
  // switch is enabled.
  clock_select_ = std::make_unique<ClockSelect>(
      ProcessorMhz(profile_, false) * 1e6, ProcessorMhz(profile_, true) * 1e6,
      profile_.speed_selectable && profile_.speed_switch_enabled,
      [this](double hz) { cpu_.set_clock_hz(hz); }, profile_.clock_select_faults);
}

void Board::WireCoprocessor() {
  // The 80287 runs at two thirds of the processor clock, as on the AT; the
  // latch beside it at F0h takes its ERROR# to IRQ 13 and BUSY#.
  if (!profile_.coprocessor) return;
  coprocessor_latch_ = std::make_unique<NumericErrorLatch>(Irq(13));
  coprocessor_ = std::make_unique<I80287>(
      scheduler_, coprocessor_latch_->ErrorInput(),
      [this] { return cpu_.clock_hz() * 2.0 / 3.0; }, profile_.coprocessor_faults);
  coprocessor_latch_->Attach(*coprocessor_);
  ports_.Map(0xF0, NumericErrorLatch::kPortCount, coprocessor_latch_.get());
  OnResetLine(coprocessor_.get());
  OnResetLine(coprocessor_latch_.get());
}

void Board::WireDiskettes(const std::string& state_dir, bool images_kept,
                          std::vector<std::string>& messages) {
  // The drives on their images; the diskette controller at 3F2h-3F5h and
  // 3F7h on IRQ 6 with drives A and B on its cable.
  disks_ = std::make_unique<DiskDrives>(DiskDrives::FromProfile(profile_, state_dir, images_kept, messages));
  fdc_ = std::make_unique<Upd765>(
      scheduler_, Irq(6),
      std::array<DisketteDrive*, 4>{disks_->diskette[0].get(), disks_->diskette[1].get()});
  ports_.Map(0x3F2, Upd765::kPortCount, fdc_.get());
  ports_.Map(0x3F7, 1, &fdc_->data_rate_port());
  OnResetLine(fdc_.get());
}

void Board::PowerOnReset(bool cold) {
  cpu_.PowerOn();
  mem_.SetA20(false);
  MapMemory(mem_, profile_);
  if (video_->memory_size() > 0) mem_.MapRam(video_->memory_base(), video_->memory_size());
  MapMultiportWindows(cold);
  for (const auto& reset : reset_line_) reset();
}

void Board::MapMultiportWindows(bool cold) {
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
}

uint16_t Board::irq_lines() const { return pic_->Lines(); }

}  // namespace machine
