/*
 * Puts a table of hidden faults and answers through Judge, then checks the name of each verdict.
 */
#include "hunt/verdict.h"

#include <gtest/gtest.h>

namespace hunt {
namespace {

TEST(Judge, RightPartRightOrWrong) {
  // Judge reads the part through these pointers, so each id must be one that FindKind knows.
  const FaultKind* memory = FindKind("memory-stuck-bit");
  const FaultKind* clock = FindKind("rtc-fast");
  const FaultKind* board = FindKind("multiport1-dead");
  const std::vector<DrawnFault> one = {{memory, "1F1234h", {}}};
  // The memory fault stands second, so an answer naming it is judged only after the clock's entry
  // is passed over.
  const std::vector<DrawnFault> two = {{clock, "", {}}, {memory, "1F1234h", {}}};
  const std::vector<DrawnFault> no_detail = {{board, "", {}}};
  struct Case {
    // Held by reference: the vectors above must outlive the table.
    const std::vector<DrawnFault>& hidden;
    Answer answer;
    Verdict verdict;
  } cases[] = {
      {one, {"Expansion memory", "1F1234h"}, Verdict::kRight},
      {one, {"Expansion memory", "1F1235h"}, Verdict::kPartRight},
      {one, {"Expansion memory", ""}, Verdict::kPartRight},  // the place not found
      {one, {"Keyboard", ""}, Verdict::kWrong},
      {two, {"Real time clock", ""}, Verdict::kRight},      // one of them, fully
      {two, {"Expansion memory", "1F1234h"}, Verdict::kRight},
      {two, {"Expansion memory", "bank 1Fh"}, Verdict::kPartRight},
      {two, {"COM1", ""}, Verdict::kWrong},
      // A detail the fault has none of names another fault of the part.
      {no_detail, {"Multiport board 1", "2/3"}, Verdict::kPartRight},
      {no_detail, {"Multiport board 1", ""}, Verdict::kRight},
  };
  for (const Case& c : cases) {
    // All rows share this one check, so the part and detail are printed to tell which row failed.
    EXPECT_EQ(Judge(c.hidden, c.answer), c.verdict) << c.answer.part << " " << c.answer.detail;
  }
  EXPECT_EQ(VerdictName(Verdict::kRight), "right");
  EXPECT_EQ(VerdictName(Verdict::kPartRight), "part right");
  EXPECT_EQ(VerdictName(Verdict::kWrong), "wrong");
}

}  // namespace
}  // namespace hunt
