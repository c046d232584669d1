#include "app/lib/state_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "app/lib/state_dir.h"

namespace app {

namespace {

// The holder's process number from the file it left; 0 when unknown.
long ReadPid(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return 0;
  char text[24] = {};
  ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return 0;
  char* end = nullptr;
  long pid = std::strtol(text, &end, 10);
  return pid > 0 ? pid : 0;
}

}  // namespace

StateLock::StateLock(const std::string& dir) {
  // The lock is on the directory itself, so a read-only state (which can
  // still be run, its saves failing visibly) is locked the same way; the
  // holder's number is written beside it where the directory allows.
  fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    throw StateError(dir + ": cannot open the state directory: " + std::strerror(errno));
  }
  const std::string pid_path = dir + "/" + kPidFile;
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    if (error != EWOULDBLOCK) {
      throw StateError(dir + ": cannot lock the state directory: " + std::strerror(error));
    }
    const long pid = ReadPid(pid_path);
    throw StateError("state directory " + dir + " in use by " +
                     (pid > 0 ? "process " + std::to_string(pid) : std::string("another fdu")));
  }
  const int pid_fd =
      ::open(pid_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (pid_fd >= 0) {
    const std::string text = std::to_string(::getpid()) + "\n";
    ssize_t written = ::write(pid_fd, text.data(), text.size());
    (void)written;  // the number only makes a refusal friendlier
    ::close(pid_fd);
  }
}

StateLock::~StateLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace app
