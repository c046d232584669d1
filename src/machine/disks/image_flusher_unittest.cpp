#include "machine/disks/image_flusher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "machine/core/temp_directory.h"

namespace machine {
namespace {

TEST(ImageFlusherTest, AFlushThatFailsOnItsThreadIsToldToTheOwnerAndStaysTold) {
  // A pipe cannot be flushed: fdatasync says EINVAL, as it would say EIO
  // for pages the disk refused.
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  {
    ImageFlusher flusher(pipe_fds[1]);
    EXPECT_EQ(flusher.Settle(), 0);  // nothing asked yet
    flusher.Request();
    EXPECT_EQ(flusher.Settle(), EINVAL);
    EXPECT_EQ(flusher.Settle(), EINVAL);
  }
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

TEST(ImageFlusherTest, FlushesOfAFileSucceedAndAFlusherGoesAwayWithRequestsPending) {
  TempDirectory dir("fdu-test-");
  int fd = ::open(dir.File("hdc.img").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  {
    ImageFlusher flusher(fd);
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(::pwrite(fd, "track", 5, i * 512), 5);
      flusher.Request();
    }
    EXPECT_EQ(flusher.Settle(), 0);
    flusher.Request();  // left pending: the destructor waits for the thread, no flush needed
  }
  ::close(fd);
}

}  // namespace
}  // namespace machine
