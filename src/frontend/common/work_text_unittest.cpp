/*
 * Compares finished texts for disk, format and memory work, with values chosen at the edges: the
 * first and last cylinder, one past the end, a drive without a cylinder count, and times on both
 * sides of a minute.
 */
#include "frontend/common/work_text.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

using machine::kSecond;
using machine::MachineWork;
using Kind = MachineWork::Kind;

// Kind, drive, cylinder, head, the drive's cylinders, bank, elapsed.
MachineWork Work(Kind kind, uint8_t drive, int cylinder, int head, int cylinders, int bank,
                 machine::Nanos elapsed) {
  // The braces fill the members by position, so this list must keep the order in which MachineWork
  // declares them.
  return {kind, drive, cylinder, head, cylinders, bank, elapsed};
}

TEST(WorkTextTest, SaysTheDriveWhereTheHeadsAreHowFarThePassIsAndForHowLong) {
  // The first disk case carries half a second extra to show that it is dropped: 65.5 s reads 1:05.
  // With 0 cylinders there is nothing to divide by, so the percentage is left out.
  struct Case {
    MachineWork work;
    std::wstring text;
  } cases[] = {
      {MachineWork{}, L""},
      {Work(Kind::kDisk, 0x80, 412, 3, 614, 0, 65 * kSecond + kSecond / 2),
       L"Disk C: track 412 head 3  67%  1:05"},
      {Work(Kind::kDisk, 0x80, 0, 0, 614, 0, 2 * kSecond), L"Disk C: track 0 head 0  0%  0:02"},
      // The last cylinder of the pass, and one past what the BIOS reports
      // (the diagnostic cylinder): never more than the whole.
      {Work(Kind::kDisk, 0x81, 613, 7, 614, 0, 59 * kSecond),
       L"Disk D: track 613 head 7  99%  0:59"},
      {Work(Kind::kDisk, 0x81, 614, 0, 614, 0, 60 * kSecond),
       L"Disk D: track 614 head 0  100%  1:00"},
      {Work(Kind::kDisk, 0x01, 39, 1, 40, 0, 3 * kSecond), L"Disk B: track 39 head 1  97%  0:03"},
      {Work(Kind::kDisk, 0x00, 5, 1, 0, 0, 3 * kSecond), L"Disk A: track 5 head 1  0:03"},
      {Work(Kind::kFormat, 0x80, 400, 2, 614, 0, 42 * kSecond),
       L"Formatting C: cylinder 400 of 614  0:42"},
      {Work(Kind::kMemory, 0, 0, 0, 0, 0x1A, 10 * kSecond), L"Expansion memory: bank 1Ah  0:10"},
      {Work(Kind::kMemory, 0, 0, 0, 0, 0x10, 3725 * kSecond),
       L"Expansion memory: bank 10h  1:02:05"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WorkText(c.work), c.text) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(WorkTextTest, ElapsedTimeIsInWholeSeconds) {
  EXPECT_EQ(ElapsedText(0), L"0:00");
  // Time is cut, not rounded: just short of a second is still 0:00.
  EXPECT_EQ(ElapsedText(kSecond - 1), L"0:00");
  EXPECT_EQ(ElapsedText(600 * kSecond), L"10:00");
  // Minutes are padded to two digits only once there is an hour in front.
  EXPECT_EQ(ElapsedText(3600 * kSecond), L"1:00:00");
  EXPECT_EQ(ElapsedText(-kSecond), L"0:00");
}

}  // namespace
}  // namespace frontend
