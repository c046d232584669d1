#include "hunt/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hunt {

namespace {

std::string NumberedPath(const std::string& path, int n) {
  if (n == 1) return path;
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const size_t at = has_ext ? dot : path.size();
  return path.substr(0, at) + "-" + std::to_string(n) + path.substr(at);
}

// What link() says where the filesystem has no hard links at all.
bool NoHardLinks(int error) {
  return error == EPERM || error == EMLINK || error == ENOSYS || error == EOPNOTSUPP;
}

RecordError Failed(const std::string& path, int error) {
  return RecordError(path + ": cannot write the hunt record: " + std::strerror(error));
}

}  // namespace

std::string WriteRecord(const std::string& path, const std::string& text, bool numbered) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string temp = dir + "/.hunt-record-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) throw Failed(path, errno);
  auto fail = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    return Failed(path, error);
  };
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw fail(errno);
    written += static_cast<size_t>(n);
  }
  // Readable as any file the user makes (mkstemp gives 0600).
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd, 0666 & ~mask) != 0 || ::fsync(fd) != 0) throw fail(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    throw Failed(path, error);
  }
  auto sync_dir = [&] {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  };
  if (!numbered) {
    if (::rename(temp.c_str(), path.c_str()) != 0) {
      const int error = errno;
      ::unlink(temp.c_str());
      throw Failed(path, error);
    }
    sync_dir();
    return path;
  }
  // link() never replaces: what is there stays. A filesystem without hard
  // links (FAT, the web page's) refuses it; there the name is taken first
  // with an exclusive create, which fails just the same where a record is,
  // and the record is put in its place whole.
  bool links = true;
  for (int n = 1; n < 1000; ++n) {
    const std::string target = NumberedPath(path, n);
    if (links && ::link(temp.c_str(), target.c_str()) == 0) {
      ::unlink(temp.c_str());
      sync_dir();
      return target;
    }
    int error = errno;
    if (links && NoHardLinks(error)) links = false;
    if (!links) {
      const int taken = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      error = errno;
      if (taken >= 0) {
        ::close(taken);
        if (::rename(temp.c_str(), target.c_str()) == 0) {
          sync_dir();
          return target;
        }
        error = errno;
        ::unlink(target.c_str());
      }
    }
    if (error != EEXIST) {
      ::unlink(temp.c_str());
      throw Failed(target, error);
    }
  }
  ::unlink(temp.c_str());
  throw Failed(path, EEXIST);
}

}  // namespace hunt
