/*
 * Carries a run's output from a std::ostream to a descriptor and turns any loss into an error line
 * and an exit status. StandardOutput and Open each wrap a descriptor in a Buffer, which the stream
 * fills and which empties itself when full, on a flush and at the close. An open that fails still
 * gives an OutputFile, with its error already set. Bytes may wait in memory until Close, so only
 * its result tells whether everything was written.
 */
#include "app/lib/output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frontend/common/quote.h"

namespace app {

namespace {
constexpr int kFailure = 2;
}  // namespace

// The bytes written to the stream, handed to the descriptor in large
// pieces; the first failure is kept with its reason, and later writes are
// dropped.
class OutputFile::Buffer : public std::streambuf {
 public:
  Buffer(int fd, bool standard_output, std::string name, std::string what)
      : fd_(fd), standard_output_(standard_output), name_(std::move(name)),
        what_(std::move(what)), space_(kSize) {
    setp(space_.data(), space_.data() + space_.size());
  }
  ~Buffer() override { Close(); }

  const std::string& error() const { return error_; }
  // After a write fails with ENOSPC, an error from the later close does not replace it. A
  // non-empty error_ is also what stops sync from writing more.
  void Fail(int error) {
    if (!error_.empty()) return;
    error_ = name_ + ": cannot write" + (what_.empty() ? "" : " " + what_) + ": " +
             std::strerror(error);
  }

  bool Close() {
    if (closed_) return error_.empty();
    closed_ = true;
    // The stream's own bytes go out first, ahead of what stdio still holds for the same
    // descriptor.
    sync();
    if (standard_output_) {
      // What went out through the C library (printf) is part of it too.
      errno = 0;
      if (std::fflush(stdout) != 0 || std::ferror(stdout)) Fail(errno != 0 ? errno : EIO);
    }
    // A failed open left fd_ negative, with nothing to close. Linux has released the descriptor
    // even on EINTR, so the close is not tried again.
    if (fd_ >= 0 && ::close(fd_) != 0 && errno != EINTR) Fail(errno);
    fd_ = -1;
    return error_.empty();
  }

 protected:
  // The array has no spare place for c, so it is emptied first: with 65536 bytes waiting, the next
  // one makes sync write them and then lands at the start.
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override {
    const char* at = pbase();
    const char* const end = pptr();
    while (at < end && error_.empty() && fd_ >= 0) {
      const ssize_t n = ::write(fd_, at, static_cast<size_t>(end - at));
      if (n >= 0) {
        // A write may take only part: if 4096 of 65536 bytes go out, the loop carries on with the
        // other 61440.
        at += n;
        continue;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // A descriptor left non-blocking by whoever gave it: wait until it
        // takes more, as a blocking one would.
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, -1);
        continue;
      }
      Fail(errno);
    }
    // Emptied after a failure too, so the bytes that could not be written are not tried again.
    setp(space_.data(), space_.data() + space_.size());
    return error_.empty() ? 0 : -1;
  }

 private:
  static constexpr size_t kSize = 64 * 1024;
  int fd_;
  bool standard_output_;
  std::string name_;
  std::string what_;
  std::vector<char> space_;
  std::string error_;
  bool closed_ = false;
};

OutputFile::OutputFile(std::unique_ptr<Buffer> buffer)
    : buffer_(std::move(buffer)), stream_(std::make_unique<std::ostream>(buffer_.get())) {}

OutputFile::OutputFile(OutputFile&&) noexcept = default;

OutputFile::~OutputFile() {
  // An object that was moved from has no buffer left to close.
  if (buffer_) buffer_->Close();
}

OutputFile OutputFile::StandardOutput() {
  return OutputFile(std::make_unique<Buffer>(STDOUT_FILENO, true, "standard output", ""));
}

OutputFile OutputFile::Open(const std::string& path, const std::string& what) {
  const std::string name = frontend::EscapeInput(path);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  // Taken at once, because making the Buffer may change errno.
  const int error = errno;
  auto buffer = std::make_unique<Buffer>(fd, false, name, what);
  if (fd < 0) buffer->Fail(error);
  return OutputFile(std::move(buffer));
}

const std::string& OutputFile::error() const { return buffer_->error(); }

bool OutputFile::Close() {
  stream_->flush();
  return buffer_->Close();
}

int OutputFile::CloseForStatus(int status, std::ostream& messages) {
  if (Close()) return status;
  messages << "fdu: " << error() << '\n';
  return status == 0 ? kFailure : status;
}

}  // namespace app
