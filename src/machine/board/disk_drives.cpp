/*
 * Builds up to two diskette drives and two hard disks from the profile and gives the board one way
 * to reach all their images. FromProfile settles the geometries for each slot, MakeMedia opens the
 * image and keeps the defects that fit it, and the drive takes ownership of the resulting media. A
 * slot without a drive stays null, so users of the arrays must test for it. Flush,
 * TakeFailureReports and lost go through ForEachImage, which skips the null slots.
 */
#include "machine/board/disk_drives.h"

#include <optional>
#include <span>

#include <fmt/format.h>

#include "machine/profile/drive_geometry.h"

namespace machine {

namespace {

// `geometries` must not be empty, as a scratch image takes its first entry; both callers see to
// that. `file`, `what` and `kept` matter only when there is a state directory.
std::unique_ptr<DiskMedia> MakeMedia(const std::string& state_dir, bool kept,
                                     const std::string& file,
                                     std::span<const DiskGeometry> geometries,
                                     const std::string& what, const DriveFaults& faults) {
  std::unique_ptr<DiskImage> image =
      state_dir.empty() ? DiskImage::Scratch(geometries[0])
                        : DiskImage::Open(state_dir + "/" + file, geometries, what, kept);
  // Defects outside the diskette actually in the drive (a 360 KB diskette in
  // a 1.2 MB drive) are not on its surface.
  std::vector<SectorDefect> defects;
  for (const SectorDefect& d : faults.sectors) {
    if (image->geometry().Holds(d.cylinder, d.head, d.sector)) defects.push_back(d);
  }
  std::vector<TrackDefect> tracks;
  for (const TrackDefect& t : faults.tracks) {
    // A track defect names no sector, so sector 1, the first of a track, stands in to ask whether
    // the track exists.
    if (image->geometry().Holds(t.cylinder, t.head, 1)) tracks.push_back(t);
  }
  return std::make_unique<DiskMedia>(std::move(image), std::move(defects), std::move(tracks));
}

}  // namespace

DiskDrives DiskDrives::FromProfile(const Profile& profile, const std::string& state_dir, bool kept,
                                   std::vector<std::string>& messages) {
  DiskDrives drives;
  const DisketteType diskette_types[2] = {profile.diskette_a, profile.diskette_b};
  const DriveFaults* diskette_faults[2] = {&profile.fda_faults, &profile.fdb_faults};
  for (int i = 0; i < 2; ++i) {
    std::vector<DiskGeometry> geometries = DisketteGeometries(diskette_types[i]);
    // No geometries means no drive in this slot: the pointer stays null and no message is given.
    if (geometries.empty()) continue;
    const char letter = static_cast<char>('A' + i);
    auto media =
        MakeMedia(state_dir, kept, fmt::format("fd{}.img", static_cast<char>('a' + i)), geometries,
                  fmt::format("diskette drive {}", letter), *diskette_faults[i]);
    const bool five_inch_hd = diskette_types[i] == DisketteType::k1200K;
    // A 360 KB drive is built with 40 tracks and false, every other type with 80 and true.
    const uint8_t tracks = diskette_types[i] == DisketteType::k360K ? 40 : 80;
    drives.diskette[i] = std::make_unique<DisketteDrive>(tracks, five_inch_hd || tracks == 80,
                                                         *diskette_faults[i], std::move(media));
  }
  const uint8_t hard_types[2] = {profile.hard_disk_c, profile.hard_disk_d};
  const DriveFaults* hard_faults[2] = {&profile.hdc_faults, &profile.hdd_faults};
  for (int i = 0; i < 2; ++i) {
    // Type 0 is a slot without a disk and is passed over silently; only a nonzero type missing
    // from the table is reported.
    if (hard_types[i] == 0) continue;
    const char letter = static_cast<char>('C' + i);
    std::optional<DiskGeometry> g = HardDiskGeometry(hard_types[i], profile.vendor_disk_types);
    if (!g) {
      messages.push_back(fmt::format(
          "hard disk {}: type {} is not in the BIOS's table of hard disk types; the drive is "
          "left out",
          letter, hard_types[i]));
      continue;
    }
    // The span views the single geometry held inside `g`, so `g` has to stay alive through this
    // call.
    auto media = MakeMedia(state_dir, kept, fmt::format("hd{}.img", static_cast<char>('c' + i)),
                           std::span<const DiskGeometry>(&*g, 1),
                           fmt::format("hard disk {}", letter), *hard_faults[i]);
    drives.hard[i] = std::make_unique<HardDisk>(hard_types[i], std::move(media));
  }
  return drives;
}

// Being const does not make the images const: a const unique_ptr still gives mutable access to its
// drive, which lets Flush share this walk with lost.
template <class Each>
void DiskDrives::ForEachImage(Each each) const {
  for (auto& d : diskette) {
    if (d) each(d->media().image());
  }
  for (auto& d : hard) {
    if (d) each(d->media().image());
  }
}

void DiskDrives::Flush() {
  ForEachImage([](DiskImage& image) { image.Flush(); });
}

void DiskDrives::TakeFailureReports(std::vector<std::string>& messages) {
  ForEachImage([&](DiskImage& image) {
    if (std::string report = image.TakeFailureReport(); !report.empty()) {
      messages.push_back(std::move(report));
    }
  });
}

bool DiskDrives::lost() const {
  bool any = false;
  // Once one image is lost, the short circuit keeps the result true and the remaining images are
  // not asked.
  ForEachImage([&](DiskImage& image) { any = any || image.lost(); });
  return any;
}

}  // namespace machine
