/*
 * Ties a uniquely named directory to an object's lifetime, with mkdtemp choosing the name and
 * creating it in one step.
 */
#include "machine/core/temp_directory.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace machine {

TempDirectory::TempDirectory(const std::string& prefix) {
  const char* tmpdir = std::getenv("TMPDIR");
  // An unset, empty or relative TMPDIR falls back to /tmp, which keeps path_ absolute.
  std::string base = tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp";
  std::string pattern = base + "/" + prefix + "XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary directory in " + base + ": " +
                             std::strerror(errno));
  }
  path_ = buffer.data();
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;  // nothing useful to do about a failure on the way out
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace machine
