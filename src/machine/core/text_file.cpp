/*
 * Reads a whole file or descriptor into a string under a size cap, giving failures as text in
 * `reason`. ReadRegularFile opens the path, checks its kind and hands the descriptor to ReadToEnd,
 * which leaves closing to its caller. On success `reason` is left untouched.
 */
#include "machine/core/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace machine {

namespace {

std::string SizeText(size_t bytes) {
  // Only whole multiples print as MiB: 1048576 gives "1 MiB", 1500000 gives "1500000 bytes".
  return bytes >= (1u << 20) && bytes % (1u << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                                        : std::to_string(bytes) + " bytes";
}

// Why a file of this kind is not read.
const char* NotRegular(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a directory";
  if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
  if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
  return "it is not a regular file";
}

}  // namespace

std::optional<std::string> ReadToEnd(int fd, size_t max_bytes, const std::string& what,
                                     std::string& reason) {
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any data came, so retrying loses nothing.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = std::strerror(errno);
      return std::nullopt;
    }
    if (n == 0) return text;
    text.append(buffer, static_cast<size_t>(n));
    // Checked after appending, so exactly `max_bytes` passes and `text` overshoots by at most one
    // buffer.
    if (text.size() > max_bytes) {
      reason = "larger than " + SizeText(max_bytes) + ", not a " + what;
      return std::nullopt;
    }
  }
}

std::optional<std::string> ReadRegularFile(const std::string& path, size_t max_bytes,
                                           const std::string& what, std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    reason = std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  std::optional<std::string> text;
  // Asks the open descriptor, not the path, so the file checked is the file read.
  if (::fstat(fd, &st) != 0) {
    reason = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    reason = NotRegular(st.st_mode);
  } else {
    text = ReadToEnd(fd, max_bytes, what, reason);
  }
  ::close(fd);
  return text;
}

}  // namespace machine
