// A fresh directory that is removed again with everything in it, for runs
// that must leave nothing behind.
#pragma once

#include <string>

namespace machine {

class TempDirectory {
 public:
  // Made under $TMPDIR (or /tmp) as "<prefix>XXXXXX"; throws
  // std::runtime_error with the reason when that fails.
  explicit TempDirectory(const std::string& prefix = "fdu-");
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& path() const { return path_; }
  // A file of that name in it.
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace machine
