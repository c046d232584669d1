/*
 * Round-trips the scaling choice through a real `window-scale` file in a temporary directory, then
 * tries the reader on contents written by hand. The first test checks both the bytes KeepScaling
 * leaves and what ReadScaling makes of them. The second covers text KeepScaling would not produce,
 * and ends with a directory in the file's place.
 */
#include "frontend/window/host/scaling_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "machine/core/temp_directory.h"

namespace frontend {
namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ScalingFileTest, AChoiceIsKeptAndReadBackAndANewStateIsWholeMultiples) {
  machine::TempDirectory dir;
  EXPECT_EQ(ReadScaling(dir.path()).scaling, Scaling::kWhole);
  EXPECT_EQ(ReadScaling(dir.path()).message, "");
  EXPECT_EQ(KeepScaling(dir.path(), Scaling::kFill), "");
  EXPECT_EQ(Contents(dir.File("window-scale")), "4:3\n");
  EXPECT_EQ(ReadScaling(dir.path()).scaling, Scaling::kFill);
  EXPECT_EQ(KeepScaling(dir.path(), Scaling::kWhole), "");
  EXPECT_EQ(Contents(dir.File("window-scale")), "whole\n");
  EXPECT_EQ(ReadScaling(dir.path()).scaling, Scaling::kWhole);
  // Nothing left in the making.
  EXPECT_FALSE(std::filesystem::exists(dir.File("window-scale.tmp")));
  // A run without a state directory keeps nothing and says nothing.
  EXPECT_EQ(KeepScaling("", Scaling::kFill), "");
  EXPECT_EQ(ReadScaling("").scaling, Scaling::kWhole);
}

TEST(ScalingFileTest, AnythingElseInTheFileIsSaidOnceAndGivesWholeMultiples) {
  // The first two rows are accepted though KeepScaling writes neither: a missing newline, or
  // blanks and a carriage return around the word, do no harm. The row with a zero byte needs its
  // length of 5, or the string would end at "4:3" and be accepted.
  struct Case {
    std::string content;
    Scaling scaling;
    std::string said;  // part of the message; empty: none
  } cases[] = {
      {"4:3", Scaling::kFill, ""},
      {"  whole\r\n", Scaling::kWhole, ""},
      {"fill\n", Scaling::kWhole,
       "says \"fill\", not \"whole\" or \"4:3\"; the picture is scaled by whole multiples"},
      {"", Scaling::kWhole, "says \"\""},
      {std::string("4:3\0x", 5), Scaling::kWhole, "says \"4:3\\x00x\""},
      {"\x1b]2;evil\x07", Scaling::kWhole, "says \"\\x1B]2;evil\\x07\""},
      {std::string(5000, 'w'), Scaling::kWhole, "cannot"},
  };
  for (const Case& c : cases) {
    machine::TempDirectory dir;
    // The unnamed stream closes at the end of this statement, so the bytes are written before
    // ReadScaling opens the file; binary mode keeps them as given.
    std::ofstream(dir.File("window-scale"), std::ios::binary) << c.content;
    const ScalingRead read = ReadScaling(dir.path());
    EXPECT_EQ(read.scaling, c.scaling) << c.content;
    // "cannot" is a mark and not text looked for: its row checks just the closing words of the
    // message.
    if (c.said.empty()) {
      EXPECT_EQ(read.message, "") << c.content;
    } else if (c.said != "cannot") {
      EXPECT_NE(read.message.find(dir.File("window-scale") + " " + c.said), std::string::npos)
          << read.message;
    } else {
      EXPECT_NE(read.message.find("the picture is scaled by whole multiples"), std::string::npos)
          << read.message;
    }
  }
  // Not a file: a directory there.
  machine::TempDirectory dir;
  std::filesystem::create_directory(dir.File("window-scale"));
  const ScalingRead read = ReadScaling(dir.path());
  EXPECT_EQ(read.scaling, Scaling::kWhole);
  EXPECT_NE(read.message, "");
  // And a choice cannot replace it: said, not thrown.
  EXPECT_NE(KeepScaling(dir.path(), Scaling::kFill), "");
}

}  // namespace
}  // namespace frontend
