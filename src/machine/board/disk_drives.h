// The drives of a machine, made from its profile: diskettes A and B, hard
// disks C and D, each on its image in the state directory (fda.img,
// fdb.img, hdc.img, hdd.img). Without a state directory the images are
// scratch files that go when the machine goes.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "machine/disks/diskette_drive.h"
#include "machine/profile/profile.h"

namespace machine {

struct DiskDrives {
  std::array<std::unique_ptr<DisketteDrive>, 2> diskette;  // A, B
  std::array<std::unique_ptr<HardDisk>, 2> hard;           // C, D

  // Opens or creates the images; an image of the wrong size throws
  // DiskImageError. A hard disk type the BIOS does not know leaves the drive
  // out with a line in `messages`. `kept`: the images outlive the run, and
  // are flushed (see DiskImage::Open).
  static DiskDrives FromProfile(const Profile& profile, const std::string& state_dir, bool kept,
                                std::vector<std::string>& messages);
  // Writes everything through to the host's disk.
  void Flush();
  // Each image's first lost write or flush, once, as a line in `messages`.
  void TakeFailureReports(std::vector<std::string>& messages);
  // Some image no longer holds what was written to it.
  bool lost() const;

 private:
  template <class Each>
  void ForEachImage(Each each) const;
};

}  // namespace machine
