/*
 * Tests OutputFile against real files: a complete write, a device that is always full, and a path
 * that cannot be created. Each test checks error() after Open, then goes on to the close where
 * there is something to write, because a full device shows nothing before that.
 */
#include "app/lib/output_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "machine/core/temp_directory.h"

namespace app {
namespace {

TEST(OutputFileTest, WhatIsWrittenReachesTheFileByItsClose) {
  machine::TempDirectory dir("fdu-test-");
  const std::string path = dir.File("snaps.txt");
  OutputFile file = OutputFile::Open(path, "the snapshots");
  ASSERT_EQ(file.error(), "");
  // More than one buffer's worth, in pieces.
  const std::string row(100, 'x');
  // 2000 rows of 101 bytes are 202000, more than three buffers of 65536, so some go out while
  // writing and the rest at the close.
  for (int i = 0; i < 2000; ++i) file.stream() << row << '\n';
  std::ostringstream messages;
  EXPECT_EQ(file.CloseForStatus(0, messages), 0);
  EXPECT_EQ(messages.str(), "");
  std::ifstream in(path, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(written.size(), 2000u * 101u);
}

TEST(OutputFileTest, AnOutputThatCannotBeWrittenIsOneLineAndAFailedRun) {
  struct Case {
    int status;    // of the run
    int expected;  // after the close
  } cases[] = {{0, 2}, {3, 3}, {2, 2}};
  // Only status 0 is turned into 2; a run that ended with 3 keeps its 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // On Linux this device opens normally and fails each write with ENOSPC.
    OutputFile file = OutputFile::Open("/dev/full", "the snapshots");
    ASSERT_EQ(file.error(), "");
    file.stream() << "--- snap end\n";  // kept in the buffer until the close
    std::ostringstream messages;
    EXPECT_EQ(file.CloseForStatus(c.status, messages), c.expected);
    EXPECT_EQ(messages.str(), "fdu: /dev/full: cannot write the snapshots: No space left on device\n");
    EXPECT_FALSE(file.Close());  // said once, and stays failed
  }
}

TEST(OutputFileTest, AFileThatCannotBeMadeSaysWhy) {
  machine::TempDirectory dir("fdu-test-");
  // O_CREAT makes the file but not the missing directories above it, hence ENOENT.
  OutputFile file = OutputFile::Open(dir.File("no/such/dir"), "the snapshots");
  EXPECT_EQ(file.error(),
            dir.File("no/such/dir") + ": cannot write the snapshots: No such file or directory");
}

}  // namespace
}  // namespace app
