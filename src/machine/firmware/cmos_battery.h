// The battery behind the clock chip's 64 bytes: what the state directory
// keeps of them (cmos.bin) and of the clock's offset from the host's clock,
// loaded when the machine is built and written after each change and at
// power-off, as a battery would have kept them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "machine/profile/profile.h"

namespace machine {

class CmosStore;
class Mc146818;

class CmosBattery {
 public:
  // `host_clock`: the clock runs from the host's clock and its kept offset
  // (interactive runs); else it starts where the profile says, so runs are
  // repeatable. What went wrong with the kept state goes to `messages`.
  CmosBattery(const Profile& profile, Mc146818& rtc, const std::string& state_dir,
              bool host_clock, std::vector<std::string>& messages);
  ~CmosBattery();
  CmosBattery(const CmosBattery&) = delete;
  CmosBattery& operator=(const CmosBattery&) = delete;

  // Writes the bytes out where they changed since the last write.
  void Save();
  // The CMOS is written at the next idle after a change.
  void SaveIfChanged();
  // The last write failed: the state directory does not hold the CMOS.
  bool failing() const;

 private:
  void Load(const Profile& profile);

  Mc146818& rtc_;
  bool host_clock_;
  std::vector<std::string>& messages_;
  std::unique_ptr<CmosStore> store_;
};

}  // namespace machine
