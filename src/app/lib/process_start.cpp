#include "app/lib/process_start.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace app {

std::string PrepareProcess() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the one closed: those below it are open.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened != fd) {
      const std::string reason = opened < 0 ? std::strerror(errno) : "it was not free";
      if (opened >= 0) ::close(opened);
      return "cannot open /dev/null for the closed descriptor " + std::to_string(fd) + ": " +
             reason;
    }
  }
  std::signal(SIGXFSZ, SIG_IGN);
  return "";
}

}  // namespace app
