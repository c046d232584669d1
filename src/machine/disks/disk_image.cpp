#include "machine/disks/disk_image.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "machine/core/file_in_making.h"

namespace machine {

namespace {

std::string Thousands(uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: 1228800 gets one with six
    // left and one with three left, giving 1,228,800.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string Shape(const DiskGeometry& g) {
  return fmt::format("{} ({} x {} x {} x 512)", Thousands(g.Bytes()), g.cylinders, g.heads,
                     g.sectors);
}

// A new drive: an empty image of the full size, holes and all, so a 20 MB
// disk costs nothing until it is written. It is made under another name and
// given its own only at its full size: a file size limit or a full disk
// leaves no short image that every later run would refuse.
int Create(const std::string& path, const DiskGeometry& geometry, const std::string& what) {
  std::string error;
  std::optional<FileInMaking> file = FileInMaking::Create(path, error);
  if (file && ::ftruncate(file->fd(), static_cast<off_t>(geometry.Bytes())) != 0) {
    error = fmt::format("cannot make {} {} bytes long: {}", file->temp_path(),
                        Thousands(geometry.Bytes()), std::strerror(errno));
    file.reset();
  }
  if (file && file->Commit(/*replace=*/false, error)) return file->Release();
  throw DiskImageError(
      fmt::format("{}: the image of {} cannot be made: {}", path, what, error));
}

}  // namespace

std::unique_ptr<DiskImage> DiskImage::Open(const std::string& path,
                                           std::span<const DiskGeometry> accepted,
                                           const std::string& what, bool kept) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) fd = Create(path, accepted[0], what);
  if (fd < 0) {
    throw DiskImageError(
        fmt::format("{}: cannot open the image of {}: {}", path, what, std::strerror(errno)));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw DiskImageError(fmt::format("{}: the image of {} is not a regular file", path, what));
  }
  for (const DiskGeometry& g : accepted) {
    if (static_cast<uint64_t>(st.st_size) == g.Bytes()) {
      return std::unique_ptr<DiskImage>(new DiskImage(fd, path, g, kept));
    }
  }
  ::close(fd);
  std::string sizes = Shape(accepted[0]);
  for (size_t i = 1; i < accepted.size(); ++i) sizes += " or " + Shape(accepted[i]);
  throw DiskImageError(fmt::format(
      "{}: the image of {} is {} bytes, it must be {} bytes; it was left as it is", path, what,
      Thousands(static_cast<uint64_t>(st.st_size)), sizes));
}

std::unique_ptr<DiskImage> DiskImage::Scratch(const DiskGeometry& geometry) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fdu-disk-XXXXXX";
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    throw DiskImageError(fmt::format("cannot make a scratch disk image: {}", std::strerror(errno)));
  }
  ::unlink(pattern.c_str());
  if (::ftruncate(fd, static_cast<off_t>(geometry.Bytes())) != 0) {
    int saved = errno;
    ::close(fd);
    throw DiskImageError(fmt::format("cannot make a scratch disk image: {}", std::strerror(saved)));
  }
  return std::unique_ptr<DiskImage>(new DiskImage(fd, "(scratch)", geometry, false));
}

DiskImage::~DiskImage() {
  if (fd_ >= 0) {
    Flush();
    flusher_.reset();  // its thread may use the file until then
    ::close(fd_);
  }
}

// Reads errno, so it must be called before anything else can change it. Callers without a system
// error set errno themselves.
bool DiskImage::Fail(const char* doing) {
  error_ = fmt::format("{}: cannot {}: {}", path_, doing, std::strerror(errno));
  return false;
}

bool DiskImage::Lose(const char* doing) {
  Fail(doing);
  lost_ = true;
  return false;
}

std::string DiskImage::TakeFailureReport() {
  // A failed read alone reports nothing here, because it does not set the lost flag.
  if (!lost_ || failure_reported_) return "";
  failure_reported_ = true;
  return error_ + "; the image no longer holds everything written to it";
}

bool DiskImage::ReadSectors(uint64_t first, std::span<uint8_t> bytes) {
  size_t done = 0;
  off_t at = static_cast<off_t>(first * kSectorSize);
  // pread may return fewer bytes than asked, so `done` carries the position on; an interrupted
  // call is repeated.
  while (done < bytes.size()) {
    ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail("read the image");
    // End of file is not an error to pread and leaves errno alone, so EIO is supplied for the
    // message.
    if (n == 0) {
      errno = EIO;
      return Fail("read the image (it became shorter)");
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool DiskImage::WriteSectors(uint64_t first, std::span<const uint8_t> bytes, uint64_t* done) {
  // One call for the whole run. The kernel takes a write into the page cache
  // a page at a time, and a write cut short (by a kill, by a full disk) ends
  // at one of those steps: a page boundary of the file. The run starts on a
  // sector boundary, and a page is a whole number of sectors, so every such
  // boundary is a sector boundary, and no sector is left half old and half
  // new.
  const off_t at = static_cast<off_t>(first * kSectorSize);
  size_t whole = 0;  // bytes of the run known to be in the file, whole sectors
  auto fail = [&](int error) {
    errno = error;
    if (done != nullptr) *done = whole / kSectorSize;
    return Lose("write the image");
  };
  while (whole < bytes.size()) {
    ssize_t n =
        ::pwrite(fd_, bytes.data() + whole, bytes.size() - whole, at + static_cast<off_t>(whole));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno);
    if (n > 0) written_ = true;
    // A short write goes on from the first sector it did not finish, which
    // the next call writes whole; one that finished no sector at all means
    // the file can take no more.
    size_t reached = (whole + static_cast<size_t>(n)) / kSectorSize * kSectorSize;
    if (reached == whole) return fail(ENOSPC);
    whole = reached;
  }
  if (done != nullptr) *done = whole / kSectorSize;
  StartWriteOut(static_cast<uint64_t>(at), bytes.size());
  return true;
}

void DiskImage::StartWriteOut(uint64_t from, uint64_t length) {
  // A pass over a large drive writes far more than the kernel writes out on
  // its own before power-off, and the flush then waits for all of it. Each
  // megabyte written is handed to the disk at once, without waiting for it,
  // so the disk takes it while the machine runs on. The disk takes what it
  // was handed to its medium only when flushed, and that is most of a
  // flush's time: every 16 MB handed over, the flusher flushes on its own
  // thread, so the flush at power-off has only the tail left to wait for.
  // Where the file system can do neither, the flush does it all as before.
  constexpr uint64_t kWriteOutStep = 1 << 20;
  constexpr uint64_t kFlushStep = 16 << 20;
  if (!kept_) return;
  if (unsent_bytes_ == 0) {
    unsent_from_ = from;
    unsent_to_ = from + length;
  } else {
    unsent_from_ = std::min(unsent_from_, from);
    unsent_to_ = std::max(unsent_to_, from + length);
  }
  unsent_bytes_ += length;
  if (unsent_bytes_ < kWriteOutStep) return;
#ifndef __EMSCRIPTEN__
  // The web page's files live in memory until the page saves them whole.
  ::sync_file_range(fd_, static_cast<off_t>(unsent_from_),
                    static_cast<off_t>(unsent_to_ - unsent_from_), SYNC_FILE_RANGE_WRITE);
  unflushed_bytes_ += unsent_bytes_;
  if (unflushed_bytes_ >= kFlushStep) {
    if (!flusher_) flusher_ = std::make_unique<ImageFlusher>(fd_);
    flusher_->Request();
    unflushed_bytes_ = 0;
  }
#endif
  unsent_bytes_ = 0;
}

bool DiskImage::Flush() {
  if (!written_ || !kept_) return true;
  if (::fdatasync(fd_) != 0) return Lose("flush the image");
  // A write-out that failed under the flusher's flush is not told again to
  // this one.
  if (const int error = flusher_ ? flusher_->Settle() : 0; error != 0 && !lost_) {
    errno = error;
    return Lose("flush the image");
  }
  written_ = false;
  unflushed_bytes_ = 0;
  return true;
}

}  // namespace machine
