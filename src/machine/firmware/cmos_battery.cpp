#include "machine/firmware/cmos_battery.h"

#include <optional>

#include "machine/devices/mc146818.h"
#include "machine/state/cmos_store.h"

namespace machine {

CmosBattery::CmosBattery(const Profile& profile, Mc146818& rtc, const std::string& state_dir,
                         bool host_clock, std::vector<std::string>& messages)
    : rtc_(rtc),
      host_clock_(host_clock),
      messages_(messages),
      store_(std::make_unique<CmosStore>(state_dir)) {
  Load(profile);
}

CmosBattery::~CmosBattery() = default;

void CmosBattery::Load(const Profile& profile) {
  // The chip as the battery kept it; a machine without a kept state starts
  // as one whose battery was lost.
  rtc_.Reset();
  CmosLoadResult load = store_->Load();
  if (load.status == CmosLoadResult::Status::kBad) messages_.push_back(load.message);
  rtc_.LoadImage(load.bytes, load.battery_good());
  if (!load.battery_good()) {
    // A new battery: the clock is set going in the modes the BIOS uses (the
    // 32 kHz time base, 24 hours, BCD) before it gets its time, so that POST
    // reads the time it was given. The lost contents still show as lost.
    rtc_.PokeRegister(0x0A, 0x26);
    rtc_.PokeRegister(0x0B, 0x02);
  }
  if (!host_clock_) {
    // Headless runs are repeatable: the clock starts where the profile says.
    auto start = ParseRtcStart(profile.rtc_start);
    if (start) StartRtc(rtc_, *start);
  } else {
    HostClock host = HostLocalClock();
    RtcOffsetResult offset = store_->LoadRtcOffset();
    if (!offset.message.empty()) messages_.push_back(offset.message);
    StartRtc(rtc_, DateTimeFromSeconds(host.seconds + offset.seconds),
             kSecond - host.into_second);
  }
}

void CmosBattery::Save() {
  std::optional<int64_t> host_seconds;
  if (host_clock_) host_seconds = HostLocalClock().seconds;
  if (!store_->SaveIfDirty(rtc_, host_seconds)) {
    if (std::string report = store_->TakeFailureReport(); !report.empty()) {
      messages_.push_back(std::move(report));
    }
  }
}

void CmosBattery::SaveIfChanged() {
  if (rtc_.dirty()) Save();
}

bool CmosBattery::failing() const { return store_->failing(); }

}  // namespace machine
