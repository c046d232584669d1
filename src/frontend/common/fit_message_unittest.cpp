#include "frontend/common/fit_message.h"

#include <gtest/gtest.h>

#include <string>

namespace frontend {
namespace {

TEST(FitMessageTest, APathGivesWayFromItsMiddleAndTheReasonStaysWhole) {
  const std::wstring path = L"/home/technician/.local/state/fdu/corvex-286/cmos.bin.tmp";
  const std::wstring text = L"cannot write " + path + L": No space left on device";
  struct Case {
    size_t width;
    std::wstring fitted;
  } cases[] = {
      {200, text},
      {text.size(), text},
      // As many of the directories nearest the file as fit.
      {text.size() - 5,
       L"cannot write /home/.../.local/state/fdu/corvex-286/cmos.bin.tmp: No space left on device"},
      {81, L"cannot write /home/.../state/fdu/corvex-286/cmos.bin.tmp: No space left on device"},
      {79, L"cannot write /home/.../fdu/corvex-286/cmos.bin.tmp: No space left on device"},
      {71, L"cannot write /home/.../corvex-286/cmos.bin.tmp: No space left on device"},
      {60, L"cannot write /home/.../cmos.bin.tmp: No space left on device"},
      {57, L"cannot write .../cmos.bin.tmp: No space left on device"},
      // Past that the end is cut, as there is nothing else to give.
      {40, L"cannot write .../cmos.bin.tmp: No space "},
  };
  for (const Case& c : cases) {
    const std::wstring fitted = FitMessage(text, c.width);
    EXPECT_EQ(fitted, c.fitted) << c.width;
    EXPECT_LE(fitted.size(), c.width);
  }
}

TEST(FitMessageTest, TheLongestPathGivesWayFirstAndWordsWithoutASlashAreNoPaths) {
  const std::wstring text =
      L"/var/state/fdu/a/hdc.img: the image of hard disk C is 10 bytes short of "
      L"/media/backups/old/machines/corvex/a/hdc.img's size";
  EXPECT_EQ(FitMessage(text, 100),
            L"/var/state/fdu/a/hdc.img: the image of hard disk C is 10 bytes short of "
            L"/media/.../a/hdc.img's size");
  // A relative path, and a word with a slash at its end only.
  EXPECT_EQ(FitMessage(L"and/or build/test-output/window/state/cmos.bin: gone", 40),
            L"and/or build/.../state/cmos.bin: gone");
  EXPECT_EQ(FitMessage(L"no path in this rather long message at all", 20), L"no path in this rath");
}

}  // namespace
}  // namespace frontend
