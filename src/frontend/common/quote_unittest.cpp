/*
 * Checks SameIgnoringCase both ways round and against a comparison of two Lower results, so the
 * two ways of ignoring case cannot drift apart.
 */
#include "frontend/common/quote.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

TEST(SameIgnoringCaseTest, OnlyTheLettersFoldTheirCase) {
  struct Case {
    std::string_view a, b;
    bool same;
  };
  // "[" is 5Bh and "{" is 7Bh: folding by bit 20h alone would make them equal.
  for (const Case& c : {
           Case{"out", "out", true},
           Case{"OUT", "out", true},
           Case{"Advance", "aDVANCE", true},
           Case{"", "", true},
           Case{"out", "outs", false},
           Case{"in", "on", false},
           // Bytes 20h apart that are not letters stay apart.
           Case{"[", "{", false},
           Case{"@", "`", false},
           Case{"\xC1", "\xE1", false},
       }) {
    EXPECT_EQ(SameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(SameIgnoringCase(c.b, c.a), c.same) << c.b << " / " << c.a;
    EXPECT_EQ(SameIgnoringCase(c.a, c.b), Lower(c.a) == Lower(c.b));
  }
}

}  // namespace
}  // namespace frontend
