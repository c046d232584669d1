// One fdu at a time on a state directory: two machines writing one CMOS
// file and one set of disk images would each undo what the other kept.
#pragma once

#include <string>

namespace app {

class StateLock {
 public:
  // Takes the lock on `dir` (an existing directory). Throws StateError
  // "state directory DIR in use by process N" when another process holds
  // it, or when the directory cannot be opened.
  explicit StateLock(const std::string& dir);
  ~StateLock();
  StateLock(const StateLock&) = delete;
  StateLock& operator=(const StateLock&) = delete;

  static constexpr const char* kPidFile = "lock";

 private:
  int fd_ = -1;
};

}  // namespace app
