// A raw disk image file: flat, cylinder-head-sector order, 512-byte sectors.
// A run of sectors is written with one pwrite at a sector-aligned offset, so
// a process killed at any moment leaves each sector of the image either old
// or new (see WriteSectors); nothing is cached on this side, so what a
// program wrote is in the file at once.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "machine/disks/geometry.h"
#include "machine/disks/image_flusher.h"

namespace machine {

// An image that cannot be used (wrong size, unreadable): one line for the user.
struct DiskImageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class DiskImage {
 public:
  // Opens the image at `path` for one of `accepted` geometries (the first is
  // the one a missing image is created with, sparse). An image of any other
  // size is refused with DiskImageError and left untouched: never truncated
  // or grown. `what` names the drive in messages ("hard disk C"). An image
  // that is not `kept` (one in a directory removed when the run ends) is,
  // like a scratch image, never written out or flushed on purpose.
  static std::unique_ptr<DiskImage> Open(const std::string& path,
                                         std::span<const DiskGeometry> accepted,
                                         const std::string& what, bool kept = true);
  // An image that lives only as long as the machine (an unlinked temporary
  // file, sparse): for a machine that keeps no state. Nothing can read it
  // once the machine is gone, so it is never written out or flushed to the
  // host's disk on purpose: the kernel keeps it in memory while it can, and
  // a run ends without waiting for the disk.
  static std::unique_ptr<DiskImage> Scratch(const DiskGeometry& geometry);

  ~DiskImage();
  DiskImage(const DiskImage&) = delete;
  DiskImage& operator=(const DiskImage&) = delete;

  const DiskGeometry& geometry() const { return geometry_; }
  const std::string& path() const { return path_; }

  // False when the host could not read or write; error() says why.
  bool ReadSectors(uint64_t first, std::span<uint8_t> bytes);
  // Writes whole sectors from `first` on (`bytes` is a multiple of 512 long)
  // in one call. On failure `*done` (when given) is the number of sectors
  // that are wholly in the file; those after it may be old or new.
  bool WriteSectors(uint64_t first, std::span<const uint8_t> bytes, uint64_t* done = nullptr);
  // Flushes what was written to the disk under the file (power-off, reset);
  // nothing for an image that is not kept.
  bool Flush();
  const std::string& error() const { return error_; }

  // A write or flush has failed: the file no longer holds everything the
  // machine wrote, and no later write can say which sectors it lost, so
  // this stays set for the life of the image.
  bool lost() const { return lost_; }
  // The first failure, said once: a disk test retries a failing write five
  // times per track and must not say the same thing for each. Empty when
  // there is nothing new to say.
  std::string TakeFailureReport();

 private:
  DiskImage(int fd, std::string path, DiskGeometry geometry, bool kept)
      : fd_(fd), path_(std::move(path)), geometry_(geometry), kept_(kept) {}
  bool Fail(const char* doing);
  bool Lose(const char* doing);  // a failure that leaves the file behind the machine
  // Counts a write of `length` bytes at `from` towards the next start of the
  // kernel's write-out of what was written.
  void StartWriteOut(uint64_t from, uint64_t length);

  int fd_ = -1;
  std::string path_;
  DiskGeometry geometry_;
  bool kept_ = true;  // outlives the machine: written out and flushed
  std::string error_;
  bool written_ = false;
  // What was written since the write-out was last started, and the span of
  // the file it lies in.
  uint64_t unsent_bytes_ = 0;
  uint64_t unsent_from_ = 0;
  uint64_t unsent_to_ = 0;
  // Written out since a flush was last asked of the flusher, which is made
  // with the first such request.
  uint64_t unflushed_bytes_ = 0;
  std::unique_ptr<ImageFlusher> flusher_;
  bool lost_ = false;
  bool failure_reported_ = false;
};

}  // namespace machine
