// NEC µPD765 diskette controller as the AT has it: the digital output
// register at 3F2h, main status at 3F4h, data at 3F5h, the data rate
// (write) and digital input (read) register at 3F7h, its interrupt on IRQ 6.
//
// Modelled as deep as the BIOS and the disk test drive it: specify,
// recalibrate, seek, sense interrupt status and sense drive status, with
// their command and result phases. The head moves one cylinder per step
// pulse at the step rate given by specify and the data rate; where it is,
// and so the track 0 signal, follows from the virtual clock when read. The
// data commands (read, write, format) are not modelled: the disk BIOS moves
// the data of a diskette itself, with the head where the controller put it,
// so there is no DMA channel 2 either; the controller answers them as
// invalid commands.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/core/irq.h"
#include "machine/core/port_bus.h"
#include "machine/core/scheduler.h"
#include "machine/disks/diskette_drive.h"

namespace machine {

class Upd765 : public PortDevice {
 public:
  // Offsets of the ports from 3F2h (3F3h answers nothing; 3F7h is mapped
  // through data_rate_port()).
  static constexpr uint16_t kDor = 0;   // 3F2h: digital output register (write)
  static constexpr uint16_t kMsr = 2;   // 3F4h: main status register (read)
  static constexpr uint16_t kData = 3;  // 3F5h: command, parameter and result bytes
  static constexpr uint16_t kPortCount = 4;

  // Digital output register bits.
  static constexpr uint8_t kDorDriveMask = 0x03;  // drive selected
  static constexpr uint8_t kDorNotReset = 0x04;   // 0 holds the controller in reset
  static constexpr uint8_t kDorIrqDma = 0x08;     // interrupt and DMA requests enabled
  static constexpr uint8_t kDorMotorA = 0x10;     // motor of drive 0; drive n at bit 4+n

  // Main status register bits.
  static constexpr uint8_t kMsrRequest = 0x80;   // RQM: the data register is ready
  static constexpr uint8_t kMsrToHost = 0x40;    // DIO: 1 controller to processor
  static constexpr uint8_t kMsrBusy = 0x10;      // CB: a command is in progress
  static constexpr uint8_t kMsrDriveBusy = 0x01; // D0B; drive n seeking at bit n

  // Commands (low five bits of the first byte).
  static constexpr uint8_t kSpecify = 0x03;
  static constexpr uint8_t kSenseDriveStatus = 0x04;
  static constexpr uint8_t kRecalibrate = 0x07;
  static constexpr uint8_t kSenseInterrupt = 0x08;
  static constexpr uint8_t kSeek = 0x0F;

  // Status register 0 bits.
  static constexpr uint8_t kSt0Invalid = 0x80;      // IC = 10: invalid command
  static constexpr uint8_t kSt0Abnormal = 0x40;     // IC = 01: abnormal termination
  static constexpr uint8_t kSt0ReadyChange = 0xC0;  // IC = 11: ready line changed (reset)
  static constexpr uint8_t kSt0SeekEnd = 0x20;      // SE: seek or recalibrate ended
  static constexpr uint8_t kSt0EquipmentCheck = 0x10;  // EC: track 0 not found
  // Status register 3 bits.
  static constexpr uint8_t kSt3Ready = 0x20;
  static constexpr uint8_t kSt3Track0 = 0x10;
  static constexpr uint8_t kSt3TwoSided = 0x08;

  // Step pulses a recalibrate gives before it gives up on track 0.
  static constexpr int kRecalibrateSteps = 77;

  Upd765(Scheduler& scheduler, IrqLine irq, std::array<DisketteDrive*, 4> drives);
  // A seek under way must not end in a controller that is gone.
  ~Upd765() override;
  Upd765(const Upd765&) = delete;
  Upd765& operator=(const Upd765&) = delete;

  // The board's reset line: the digital output register is cleared (the
  // controller held in reset, motors off, requests disabled) and the
  // controller forgets its specify values, data rate and head positions.
  void Reset();

  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;
  uint8_t Peek(uint16_t offset) override;

  // 3F7h, mapped on its own: the data rate on write (00 500, 01 300, 10 250
  // kbit/s), the disk change line (bit 7) on read.
  PortDevice& data_rate_port() { return rate_port_; }
  uint16_t data_rate_kbps() const { return rate_kbps_; }

  // Where the controller believes drive `n`'s head is.
  uint8_t present_cylinder(int n) const { return pcn_[n]; }
  uint8_t dor() const { return dor_; }
  // Time of one step pulse at the present step rate and data rate.
  Nanos StepTime() const;

 private:
  class RatePort : public PortDevice {
   public:
    explicit RatePort(Upd765& fdc) : fdc_(fdc) {}
    uint8_t Read(uint16_t) override;
    void Write(uint16_t, uint8_t value) override;

   private:
    Upd765& fdc_;
  };

  void WriteDor(uint8_t value);
  void ResetController();
  void CommandByte(uint8_t value);
  void Execute();
  void StartSeek(int drive, int target, bool recalibrate);
  void SeekEnded(int drive);
  void SenseInterrupt();
  void Results(std::vector<uint8_t> bytes);
  size_t ParameterCount(uint8_t command) const;
  void UpdateIrq();

  Scheduler& scheduler_;
  IrqLine irq_;
  bool irq_level_ = false;
  std::array<DisketteDrive*, 4> drives_;
  RatePort rate_port_{*this};

  uint8_t dor_ = 0;
  uint16_t rate_kbps_ = 250;
  uint8_t step_rate_code_ = 0;  // SRT of the last specify
  std::array<uint8_t, 4> pcn_{};
  std::vector<uint8_t> command_;
  std::vector<uint8_t> results_;
  size_t result_at_ = 0;
  // Interrupt conditions waiting for a sense interrupt status.
  int reset_polls_ = 0;                   // drives still to report after a reset
  std::array<bool, 4> seek_ended_{};      // a seek or recalibrate has ended
  std::array<uint8_t, 4> seek_status_{};  // its ST0
  std::array<bool, 4> seeking_{};
  std::array<Scheduler::EventId, 4> seek_event_{};
};

}  // namespace machine
