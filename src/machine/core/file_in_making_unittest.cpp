/*
 * Checks on real files that a file under construction shows up under its final name only through a
 * successful Commit. Each test lets Create open the ".tmp" file beside the target, mostly writes
 * through its descriptor, then commits, abandons or releases it and looks at what both names hold.
 * Links, files and directories are put in the way before Create or between Create and Commit,
 * since the two steps guard against different things.
 */
#include "machine/core/file_in_making.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "machine/core/temp_directory.h"

namespace machine {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so comparing with non-empty text also
// proves the file is there.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, closed at the end of the statement, so the text is in the file before
// the next line runs.
void Put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// One write without a retry: a short count is reported as failure.
bool WriteText(const FileInMaking& file, const std::string& text) {
  return ::write(file.fd(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

TEST(FileInMakingTest, TheFileHasItsNameOnlyOnceItIsWhole) {
  TempDirectory dir("fdu-test-");
  const std::string path = dir.File("cmos.bin");
  Put(path, "old");
  std::string error;
  std::optional<FileInMaking> file = FileInMaking::Create(path, error);
  ASSERT_TRUE(file) << error;
  ASSERT_TRUE(WriteText(*file, "new"));
  EXPECT_EQ(Contents(path), "old");  // not yet
  ASSERT_TRUE(file->Commit(/*replace=*/true, error)) << error;
  EXPECT_EQ(Contents(path), "new");
  EXPECT_FALSE(fs::exists(dir.File("cmos.bin.tmp")));

  // One given up on (a write that failed) leaves the old file and no
  // temporary one.
  file = FileInMaking::Create(path, error);
  ASSERT_TRUE(file) << error;
  ASSERT_TRUE(WriteText(*file, "half"));
  // Destroying the uncommitted object closes the descriptor and unlinks the temporary name.
  file.reset();
  EXPECT_EQ(Contents(path), "new");
  EXPECT_FALSE(fs::exists(dir.File("cmos.bin.tmp")));
}

TEST(FileInMakingTest, ALinkPlantedAtTheTemporaryNameIsNeitherWrittenThroughNorPutInPlace) {
  TempDirectory dir("fdu-test-");
  const std::string path = dir.File("cmos.bin");
  const std::string target = dir.File("someone-elses");
  Put(target, "keep me");
  fs::create_symlink(target, dir.File("cmos.bin.tmp"));
  std::string error;
  std::optional<FileInMaking> file = FileInMaking::Create(path, error);
  ASSERT_TRUE(file) << error;
  ASSERT_TRUE(WriteText(*file, "cmos"));
  ASSERT_TRUE(file->Commit(/*replace=*/true, error)) << error;
  EXPECT_EQ(Contents(target), "keep me");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
  EXPECT_EQ(Contents(path), "cmos");

  // One planted while the file was being written is refused at the rename.
  file = FileInMaking::Create(path, error);
  ASSERT_TRUE(file) << error;
  ASSERT_TRUE(WriteText(*file, "next"));
  // The descriptor still refers to the unlinked file, while lstat on the name now finds a symbolic
  // link, so Commit stops before renaming.
  fs::remove(dir.File("cmos.bin.tmp"));
  fs::create_symlink(target, dir.File("cmos.bin.tmp"));
  EXPECT_FALSE(file->Commit(/*replace=*/true, error));
  EXPECT_NE(error.find("cmos.bin.tmp was changed"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
  EXPECT_EQ(Contents(path), "cmos");
  EXPECT_EQ(Contents(target), "keep me");
}

TEST(FileInMakingTest, AFileThatMustNotReplaceOneIsRefusedWhereOneAppeared) {
  TempDirectory dir("fdu-test-");
  const std::string path = dir.File("fda.img");
  std::string error;
  std::optional<FileInMaking> file = FileInMaking::Create(path, error);
  ASSERT_TRUE(file) << error;
  ASSERT_TRUE(WriteText(*file, "blank"));
  // Create has already succeeded, so only the non-replacing rename in Commit can notice this file.
  Put(path, "written meanwhile");
  EXPECT_FALSE(file->Commit(/*replace=*/false, error));
  EXPECT_NE(error.find("cannot create " + path), std::string::npos) << error;
  // Must come before the next Create: both use the same temporary name, and assigning over an
  // uncommitted object would unlink the new file.
  file.reset();
  EXPECT_EQ(Contents(path), "written meanwhile");
  EXPECT_FALSE(fs::exists(dir.File("fda.img.tmp")));

  fs::remove(path);
  file = FileInMaking::Create(path, error);
  ASSERT_TRUE(file) << error;
  ASSERT_TRUE(file->Commit(/*replace=*/false, error)) << error;
  // Release leaves -1 behind, so the reset below does not close the descriptor.
  const int fd = file->Release();
  file.reset();
  // The descriptor released is the file now in place.
  struct stat by_fd {};
  struct stat by_name {};
  ASSERT_EQ(::fstat(fd, &by_fd), 0);
  ASSERT_EQ(::stat(path.c_str(), &by_name), 0);
  EXPECT_EQ(by_fd.st_ino, by_name.st_ino);
  ::close(fd);
}

TEST(FileInMakingTest, SomethingInTheWayThatIsNotAFileIsReported) {
  TempDirectory dir("fdu-test-");
  // Create lets EISDIR from unlink pass; the exclusive open then fails and supplies the error.
  fs::create_directory(dir.File("cmos.bin.tmp"));
  std::string error;
  EXPECT_FALSE(FileInMaking::Create(dir.File("cmos.bin"), error));
  EXPECT_EQ(error.rfind("cannot create " + dir.File("cmos.bin.tmp") + ": ", 0), 0u) << error;
  EXPECT_TRUE(fs::is_directory(dir.File("cmos.bin.tmp")));
}

}  // namespace
}  // namespace machine
