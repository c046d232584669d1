// A thread of its own that flushes a disk image's file to the host's disk
// while the machine goes on writing it. On a virtual machine's disk (and on
// many real ones) most of a flush's time is the device's cache taken to its
// medium, in proportion to what was written since the last flush, even
// when the data was handed to the device long before: a pass that wrote a
// whole drive would wait for all of it at power-off. Flushed in steps along
// the way, the last flush finds only the tail left.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace machine {

class ImageFlusher {
 public:
  explicit ImageFlusher(int fd);
  // Waits for a flush under way; the file must stay open until then.
  ~ImageFlusher();
  ImageFlusher(const ImageFlusher&) = delete;
  ImageFlusher& operator=(const ImageFlusher&) = delete;

  // Asks for a flush of everything written so far and returns at once; a
  // request while one is pending joins it. When no thread can be had,
  // nothing is done: the owner's own flush does it all.
  void Request();
  // Waits until no flush is asked for or under way, then gives the errno of
  // the first that failed, 0 if none did. The kernel tells a write-out
  // failure to one flush of the file only, maybe this thread's, so the
  // owner's own flush must hear of it from here.
  int Settle();

 private:
  void Run();

  int fd_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool pending_ = false;
  bool busy_ = false;
  bool stopping_ = false;
  int first_error_ = 0;
  std::thread thread_;
};

}  // namespace machine
