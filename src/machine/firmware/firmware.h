// The machine's ROM and what it starts: the power-on self test, the code
// at the reset entry, the BIOS services on their vectors, DOS, and the
// CMOS kept on the battery. It runs on the board's buses and processor and
// reaches the chips through their ports, as the real ROM does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/firmware/cmos_battery.h"
#include "machine/profile/profile.h"

namespace machine {

class Board;
class TimerBios;
class KeyboardBios;
class VideoBios;
class SystemBios;
class VendorBios;
class RtcBios;
class CoprocessorBios;
class DiskBios;
class DosServices;

class Firmware {
 public:
  // `bell` is the speaker as the host gives it; `host_clock` and
  // `state_dir` are the battery's (cmos_battery.h).
  Firmware(const Profile& profile, Board& board, const std::string& state_dir, bool host_clock,
           std::function<void()> bell, std::vector<std::string>& messages);
  ~Firmware();
  Firmware(const Firmware&) = delete;
  Firmware& operator=(const Firmware&) = delete;

  // POST, once the board's reset line has done its work: the vectors, the
  // interrupt controllers, the data area from what probing finds, the
  // drives, the CMOS checks, video, keyboard and DOS; the program is then
  // started by the power-on loop. `cold`: the first power-on.
  void PowerOnSelfTest(bool cold);
  // The ROM's code at FFFF:0000 when the processor is reset in a running
  // machine: on through 0040:0067h where the program asked for it (returns
  // once the routine there has run), else a restart (MachineReset).
  void ResetEntry();

  // The CMOS as the battery keeps it.
  CmosBattery& battery() { return battery_; }
  const CmosBattery& battery() const { return battery_; }
  // Whether keys click now (the vendor BIOS's keyclick switch).
  bool keyclick_on() const;

 private:
  void InstallVectors();
  void InitialiseInterruptControllers();

  const Profile& profile_;
  Board& board_;
  CmosBattery battery_;
  std::unique_ptr<TimerBios> timer_;
  std::unique_ptr<KeyboardBios> keyboard_;
  std::unique_ptr<VideoBios> video_;
  std::unique_ptr<VendorBios> vendor_;
  std::unique_ptr<SystemBios> system_;
  std::unique_ptr<RtcBios> rtc_;
  std::unique_ptr<CoprocessorBios> coprocessor_;
  std::unique_ptr<DiskBios> disk_;
  std::unique_ptr<DosServices> dos_;
};

}  // namespace machine
