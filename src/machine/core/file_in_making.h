// A file made under a temporary name beside the one it is to have, and given
// that name only once it is whole: a run killed, or a disk that fills, half
// way leaves the old file (or none), never a short one under the real name.
//
// The temporary name is "<path>.tmp". What a killed run left there is
// removed first, and the new file is made exclusively and never through a
// link: a symbolic link planted at that name can neither have its target
// written nor be renamed into place.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace machine {

class FileInMaking {
 public:
  // Empty, with `error` set ("cannot create PATH.tmp: reason"), when the
  // temporary file cannot be made.
  static std::optional<FileInMaking> Create(const std::string& path, std::string& error);

  // A file never put in place is removed.
  ~FileInMaking();
  FileInMaking(FileInMaking&& other) noexcept;
  FileInMaking& operator=(FileInMaking&& other) noexcept;
  FileInMaking(const FileInMaking&) = delete;
  FileInMaking& operator=(const FileInMaking&) = delete;

  int fd() const { return fd_; }
  const std::string& temp_path() const { return temp_; }

  // Flushes the file to the disk and gives it its name: over the file there
  // (`replace`), or only where there is none yet (a disk image never
  // replaces one). The directory is flushed too, so the name outlives a
  // power loss. False with `error` set when that could not be done; the
  // temporary file is then removed with this object.
  bool Commit(bool replace, std::string& error);

  // The descriptor, now the caller's to close; the file stays where it is.
  int Release();

 private:
  FileInMaking(int fd, std::string path, std::string temp)
      : fd_(fd), path_(std::move(path)), temp_(std::move(temp)) {}
  void Abandon();

  int fd_ = -1;
  std::string path_;
  std::string temp_;
  bool committed_ = false;
};

// `bytes` as the whole of the file at `path`, in the making and then over
// the file there: false with `error` set ("cannot write PATH.tmp: reason")
// when that could not be done, the old file left as it was.
bool ReplaceFileWhole(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

}  // namespace machine
