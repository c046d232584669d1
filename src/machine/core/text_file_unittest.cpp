/*
 * Runs ReadRegularFile over a table of paths with a 1024-byte limit, checking that text comes back
 * exactly when the reason stays empty.
 */
#include "machine/core/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <fstream>

#include "machine/core/temp_directory.h"

namespace machine {
namespace {

TEST(TextFileTest, OnlyARegularFileIsReadAndNothingElseIsWaitedFor) {
  TempDirectory dir("fdu-test-");
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Each temporary stream closes at the end of its statement, so the contents are written out
  // before the reads below.
  std::ofstream(dir.File("small")) << "key F1\n";
  // 1025 bytes is one more than the limit passed below, the smallest size that must be refused.
  std::ofstream(dir.File("large")) << std::string(1025, '#');
  struct Case {
    std::string path;
    std::string reason;  // empty: read
  } cases[] = {
      {dir.File("small"), ""},
      // No writer: an open that waited would never come back.
      {fifo, "it is a FIFO, not a regular file"},
      {dir.path(), "it is a directory"},
      {"/dev/null", "it is a device, not a regular file"},
      {dir.File("large"), "larger than 1024 bytes, not a key script"},
      {dir.File("missing"), "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string reason;
    std::optional<std::string> text = ReadRegularFile(c.path, 1024, "key script", reason);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(text.has_value(), c.reason.empty());
    if (text) {
      EXPECT_EQ(*text, "key F1\n");
    }
  }
}

}  // namespace
}  // namespace machine
