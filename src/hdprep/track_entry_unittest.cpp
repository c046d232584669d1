/*
 * Runs the line check over a table of inputs that share one set of limits and one track already
 * typed, then compares the message texts. Several lines break two rules at once, which pins down
 * the order of the checks as well as their outcome.
 */
#include "hdprep/track_entry.h"

#include <gtest/gtest.h>

namespace fdu::hdprep {
namespace {

TEST(TrackEntryTest, ChecksTheLineInTheProgramsOrder) {
  // Both limits are inclusive: 613,3 passes, while 614,0 and 613,4 each go one too far.
  const DriveGeometry limits{613, 3};
  const BadTrackList typed{{12, 1}};
  using C = TrackEntryCheck;
  struct Case {
    const char* line;
    C check;
    BadTrackEntry entry;
  };
  const Case cases[] = {
      {"0,0", C::kAccepted, {0, 0}},
      {"  615,2", C::kBadCylinder, {}},  // beyond the largest cylinder
      {"613,3", C::kAccepted, {613, 3}},
      {"614,0", C::kBadCylinder, {}},
      {"613,4", C::kBadHead, {}},
      {"  20,   1   ", C::kAccepted, {20, 1}},
      {"20 ,1", C::kBadData, {}},
      {"01234,1", C::kBadData, {}},       // four digits make 123, then "4"
      {"12345,1", C::kBadCylinder, {}},   // 1234: the limit comes before the comma
      {",1", C::kBadCylinder, {}},
      {"", C::kBadCylinder, {}},          // Backspace took every character out
      {"20,", C::kBadHead, {}},
      {"20,x", C::kBadHead, {}},
      {"12,1", C::kAlreadyEntered, {12, 1}},
      {"12,1x", C::kAlreadyEntered, {12, 1}},  // the typed list is looked at first
      {"20,1x", C::kBadData, {20, 1}},
      {"20,1 2", C::kBadData, {20, 1}},
      {"20;1", C::kBadData, {}},
  };
  for (const Case& c : cases) {
    // Adds the typed line to a failure's output, as every case runs through the same expectations.
    SCOPED_TRACE(c.line);
    TrackEntryResult r = CheckTrackEntry(c.line, limits, typed);
    EXPECT_EQ(r.check, c.check);
    // The entry is compared for accepted lines only; for refused ones the table's third column has
    // no effect on the result.
    if (c.check == C::kAccepted) {
      EXPECT_EQ(r.entry, c.entry);
    }
  }
}

TEST(TrackEntryTest, EachCheckHasItsMessage) {
  EXPECT_EQ(TrackEntryMessage(TrackEntryCheck::kBadCylinder),
            "Incorrect cylinder number has been entered.");
  EXPECT_EQ(TrackEntryMessage(TrackEntryCheck::kBadData), "Incorrect data has been entered.");
  EXPECT_EQ(TrackEntryMessage(TrackEntryCheck::kBadHead), "Incorrect head number has been entered.");
  EXPECT_EQ(TrackEntryMessage(TrackEntryCheck::kAlreadyEntered),
            "This parameter has already been entered");
  // An accepted entry falls out of the switch to the empty view at the end.
  EXPECT_EQ(TrackEntryMessage(TrackEntryCheck::kAccepted), "");
}

}  // namespace
}  // namespace fdu::hdprep
