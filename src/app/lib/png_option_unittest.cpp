// --png DIR on the whole program: a picture per snapshot, the same bytes on
// every run, names that could leave DIR refused before anything runs, and a
// picture that cannot be written failing the run.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/lib/run_app_testing.h"
#include "frontend/common/draw/png_file.h"
#include "machine/core/temp_directory.h"
#include "program/program.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, so two missing pictures would compare as
// equal; the first test checks the file names before it compares bytes.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Asks for a renderer and takes its absence to mean that the fonts are missing, so that the tests
// are skipped on such a machine instead of failing.
bool HaveFonts() {
  return frontend::RendererForAdapter(machine::DisplayAdapter::kColour, 60.0).renderer.has_value();
}

// The set makes the comparison independent of the order in which the directory is read. A
// directory that does not exist throws.
std::set<std::string> Files(const std::string& dir) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

// A skip in SetUp keeps the test's body from running at all.
class PngOptionTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveFonts()) GTEST_SKIP() << "console-data's fonts are not installed";
  }
  // Each test gets a fixture of its own, and so an own directory: the names t.keys and pictures
  // can be used again in each.
  machine::TempDirectory temp_;
};

// Two runs of one script write into different directories, and both the text and the pictures are
// compared.
TEST_F(PngOptionTest, EachSnapshotIsAPictureOfTheScreenTheSameOnEveryRun) {
  const std::string script = WriteTestFile(temp_, "t.keys", "snap menu\nkey F1\nsnap setup\nkey F8\n");
  const std::string first = temp_.File("first");  // made by the run
  const std::string second = temp_.File("second");
  const Outcome a = RunWithArgs({"--headless", "--script", script, "--png", first}, fdu::FieldDiagnostics);
  ASSERT_EQ(a.status, 0) << a.err;
  const Outcome b = RunWithArgs({"--headless", "--script", script, "--png", second}, fdu::FieldDiagnostics);
  ASSERT_EQ(b.status, 0) << b.err;
  // The two runs differ in their --png directory, so this also holds that its name does not appear
  // in the output.
  EXPECT_EQ(a.out, b.out);
  // The script takes two snapshots; end.png is there without a snap line for it.
  EXPECT_EQ(Files(first), (std::set<std::string>{"menu.png", "setup.png", "end.png"}));
  std::vector<std::vector<uint8_t>> pictures;
  for (const char* name : {"menu.png", "setup.png"}) {
    const std::vector<uint8_t> bytes = ReadBytes(first + "/" + name);
    EXPECT_EQ(bytes, ReadBytes(second + "/" + name)) << name;
    const std::optional<frontend::Picture> picture = frontend::DecodePng(bytes);
    ASSERT_TRUE(picture) << name;
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->height, 400);
    pictures.push_back(bytes);
  }
  // Without this, a run that drew the same screen for both snapshots would pass.
  EXPECT_NE(pictures[0], pictures[1]);
}

// With 80 columns and 25 rows, 720 by 350 is a cell of 9 by 14, where the 640 by 400 of the test
// above is one of 8 by 16.
TEST_F(PngOptionTest, TheMonochromeAdaptersPictureHasItsOwnCell) {
  const std::string script = WriteTestFile(temp_, "t.keys", "snap menu\n");
  const std::string dir = temp_.File("pictures");
  const Outcome o = RunWithArgs({"--headless", "--script", script, "--png", dir, "--profile",
                                 std::string(FDU_SOURCE_DIR) + "/profiles/monochrome.toml"},
                                fdu::FieldDiagnostics);
  ASSERT_EQ(o.status, 0) << o.err;
  const std::optional<frontend::Picture> picture = frontend::DecodePng(ReadBytes(dir + "/menu.png"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 720);
  EXPECT_EQ(picture->height, 350);
}

TEST_F(PngOptionTest, ANameThatCouldLeaveTheDirectoryIsRefusedBeforeTheRun) {
  // The bad name stands on the second line, after a key, so the message must say :2: and a check
  // made only when the snapshot is reached would come too late.
  const std::string script = WriteTestFile(temp_, "t.keys", "key F1\nsnap ../escaped\n");
  const std::string dir = temp_.File("pictures");
  const Outcome o = RunWithArgs({"--headless", "--script", script, "--png", dir}, fdu::FieldDiagnostics);
  EXPECT_EQ(o.status, 2);
  EXPECT_TRUE(o.err.starts_with("fdu: " + script + ":2: the snapshot name \"../escaped\"")) << o.err;
  EXPECT_TRUE(o.out.empty());
  // From inside pictures, ../escaped would be a file next to that directory.
  EXPECT_FALSE(fs::exists(temp_.File("escaped.png")));
  // The same script without --png runs: the name is a fine snapshot name.
  EXPECT_EQ(RunWithArgs({"--headless", "--script", script}, fdu::FieldDiagnostics).status, 0);
}

// Mode 0500 lets the directory be listed but nothing be created in it. It is set back to 0700
// after the run, so that the directory can be changed again.
TEST_F(PngOptionTest, APictureThatCannotBeWrittenIsSaidOnceAndFailsTheRun) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only directory";
  // Two snapshots, so that an error repeated for each picture would show as a second line.
  const std::string script = WriteTestFile(temp_, "t.keys", "snap one\nsnap two\n");
  const std::string dir = temp_.File("pictures");
  fs::create_directory(dir);
  ::chmod(dir.c_str(), 0500);
  const Outcome o = RunWithArgs({"--headless", "--script", script, "--png", dir}, fdu::FieldDiagnostics);
  ::chmod(dir.c_str(), 0700);
  EXPECT_EQ(o.status, 2);
  // The failing name ends in .tmp: the picture is first written under that name.
  EXPECT_TRUE(o.err.starts_with("fdu: --png: cannot create " + dir + "/one.png.tmp")) << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  EXPECT_TRUE(Files(dir).empty());
}

TEST_F(PngOptionTest, ADirectoryInThePlaceOfAPictureFailsTheRunAndLeavesItAlone) {
  // As root too: no permission can be given where a directory stands.
  const std::string script = WriteTestFile(temp_, "t.keys", "snap one\n");
  const std::string dir = temp_.File("pictures");
  // The directory inside makes one.png non-empty, so neither a rename over it nor a plain rmdir
  // can take its place.
  fs::create_directories(dir + "/one.png/inside");
  const Outcome o = RunWithArgs({"--headless", "--script", script, "--png", dir}, fdu::FieldDiagnostics);
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("fdu: --png: "), std::string::npos) << o.err;
  EXPECT_TRUE(fs::exists(dir + "/one.png/inside"));
  // The temporary file must be gone as well, though the picture never got its final name.
  EXPECT_FALSE(fs::exists(dir + "/one.png.tmp"));
}

}  // namespace
}  // namespace app
