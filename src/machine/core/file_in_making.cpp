#include "machine/core/file_in_making.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace machine {

namespace {

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Gives `from` the name `to` only where nothing has that name yet. Where the
// file system cannot rename that way, a second link does the same.
int RenameWithoutReplacing(const char* from, const char* to) {
#ifdef __EMSCRIPTEN__
  // The web page's file system is its own, with no other process in it and
  // no hard links: a name found free stays free until the rename.
  struct stat there;
  if (::lstat(to, &there) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from, to);
#else
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (::link(from, to) != 0) return -1;
  ::unlink(from);
  return 0;
#endif
}

}  // namespace

std::optional<FileInMaking> FileInMaking::Create(const std::string& path, std::string& error) {
  std::string temp = path + ".tmp";
  // Left by a run that was killed, or planted: either way not ours to
  // write through. A directory in the way stays, and the create says so.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT && errno != EISDIR) {
    error = "cannot create " + temp + ": " + std::strerror(errno);
    return std::nullopt;
  }
  const int fd =
      ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + temp + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return FileInMaking(fd, path, std::move(temp));
}

FileInMaking::FileInMaking(FileInMaking&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      temp_(std::move(other.temp_)),
      committed_(std::exchange(other.committed_, true)) {}

FileInMaking& FileInMaking::operator=(FileInMaking&& other) noexcept {
  if (this != &other) {
    Abandon();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    temp_ = std::move(other.temp_);
    committed_ = std::exchange(other.committed_, true);
  }
  return *this;
}

FileInMaking::~FileInMaking() { Abandon(); }

void FileInMaking::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
  committed_ = true;
}

bool FileInMaking::Commit(bool replace, std::string& error) {
  if (::fsync(fd_) != 0) {
    error = "cannot write " + temp_ + ": " + std::strerror(errno);
    return false;
  }
  // Only the file made here goes into place: had something been put at the
  // temporary name since (a link, another file), that is refused.
  struct stat made {};
  struct stat named {};
  if (::fstat(fd_, &made) != 0 || ::lstat(temp_.c_str(), &named) != 0 ||
      !S_ISREG(named.st_mode) || made.st_ino != named.st_ino || made.st_dev != named.st_dev) {
    error = "cannot replace " + path_ + ": " + temp_ + " was changed while it was written";
    return false;
  }
  const int renamed = replace ? std::rename(temp_.c_str(), path_.c_str())
                              : RenameWithoutReplacing(temp_.c_str(), path_.c_str());
  if (renamed != 0) {
    error = std::string(replace ? "cannot replace " : "cannot create ") + path_ + ": " +
            std::strerror(errno);
    return false;
  }
  committed_ = true;
  // The rename itself is only kept once the directory is on disk too.
  const int dir_fd = ::open(DirectoryOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

int FileInMaking::Release() {
#ifdef __EMSCRIPTEN__
  // The web page's file system keeps the name a descriptor was opened by,
  // and fstat on it fails once the file is renamed: the file is opened
  // again under its own name.
  if (committed_ && fd_ >= 0) {
    ::close(std::exchange(fd_, -1));
    return ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  }
#endif
  return std::exchange(fd_, -1);
}

bool ReplaceFileWhole(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
  std::optional<FileInMaking> file = FileInMaking::Create(path, error);
  if (!file) return false;
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(file->fd(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "cannot write " + file->temp_path() + ": " + std::strerror(errno);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return file->Commit(/*replace=*/true, error);
}

}  // namespace machine
