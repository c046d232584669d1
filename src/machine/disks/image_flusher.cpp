#include "machine/disks/image_flusher.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace machine {

ImageFlusher::ImageFlusher(int fd) : fd_(fd) {}

ImageFlusher::~ImageFlusher() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void ImageFlusher::Request() {
  if (!thread_.joinable()) {
    // Signals stay with the thread that watches for them: this one is born
    // with them all blocked.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      // No thread to be had: the owner's own flush does it all.
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (!thread_.joinable()) return;
  }
  {
    std::lock_guard lock(mutex_);
    pending_ = true;
  }
  wake_.notify_one();
}

int ImageFlusher::Settle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !pending_ && !busy_; });
  return first_error_;
}

void ImageFlusher::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ || stopping_; });
    if (stopping_) return;
    pending_ = false;
    busy_ = true;
    lock.unlock();
    const int error = ::fdatasync(fd_) == 0 ? 0 : errno;
    lock.lock();
    busy_ = false;
    if (first_error_ == 0) first_error_ = error;
    idle_.notify_all();
  }
}

}  // namespace machine
