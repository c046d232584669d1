/*
 * Runs WriteRecord on real files, each test in a temporary directory of its own, and checks the
 * returned path, the bytes read back and the number of directory entries, so that a leftover
 * temporary file shows as one too many.
 */
#include "hunt/record_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "machine/core/temp_directory.h"

namespace hunt {
namespace {

// Binary mode keeps the line ends as they are on disk; a file that cannot be opened reads as an
// empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

size_t FilesIn(const std::string& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(WriteRecord, KeepsAnEarlierRecordAtTheDefaultPlace) {
  machine::TempDirectory dir;
  const std::string path = dir.File("hunt-7.json");
  EXPECT_EQ(WriteRecord(path, "first\n", true), path);
  EXPECT_EQ(WriteRecord(path, "second\n", true), dir.File("hunt-7-2.json"));
  EXPECT_EQ(WriteRecord(path, "third\n", true), dir.File("hunt-7-3.json"));
  EXPECT_EQ(Read(path), "first\n");
  EXPECT_EQ(Read(dir.File("hunt-7-3.json")), "third\n");
  EXPECT_EQ(FilesIn(dir.path()), 3u) << "no temporary file is left";
}

TEST(WriteRecord, ReplacesAFileTheUserNamedWhole) {
  machine::TempDirectory dir;
  const std::string path = dir.File("mine.json");
  // The stream is a temporary that closes at the end of this statement, so the old text is in the
  // file before WriteRecord runs. Were it overwritten without truncation, its tail would follow
  // "new".
  std::ofstream(path) << "old and longer than the new one\n";
  EXPECT_EQ(WriteRecord(path, "new\n", false), path);
  EXPECT_EQ(Read(path), "new\n");
  EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST(WriteRecord, SaysWhereItCouldNotWrite) {
  machine::TempDirectory dir;
  try {
    WriteRecord(dir.File("no/such/r.json"), "x", true);
    ADD_FAILURE() << "written into a missing directory";
  } catch (const RecordError& e) {
    EXPECT_EQ(std::string(e.what()), dir.File("no/such/r.json") +
                                         ": cannot write the hunt record: No such file or directory");
  }
  EXPECT_EQ(FilesIn(dir.path()), 0u);
}

}  // namespace
}  // namespace hunt
