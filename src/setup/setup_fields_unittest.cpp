// The form's shape on each kind of machine, the highlight's movements and
// the choice rules.
#include "setup/setup_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "console/pc.h"
#include "setup/setup_choices.h"
#include "test_support/fresh_records.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

// One machine: the three arguments for ConfigureSetupFields and the option fields that should
// remain. Fields 0 to 7 are not listed because no argument hides them.
struct FieldSet {
  const char* name;
  bool front_panel, speed, keyclick;
  std::vector<uint8_t> shown_options;  // of fields 8-12
};

// Fields 9 and 10 never appear together, since a front panel replaces the speed switch. In the
// second set, having no panel removes 10 and 11 and the fixed speed removes 8 and 9, which leaves
// only 12.
const FieldSet kFieldSets[] = {
    {"speed, no panel", false, true, true, {8, 9, 12}},
    {"fixed speed, no panel", false, false, true, {12}},
    {"panel, fixed speed", true, false, true, {10, 11, 12}},
    {"panel and speed", true, true, true, {8, 10, 11, 12}},
    {"panel and speed, no keyclick", true, true, false, {8, 10, 11}},
};

TEST(ConfigureSetupFieldsTest, ShowsTheOptionsEachMachineHas) {
  const test_support::FreshRecords run;
  for (const FieldSet& set : kFieldSets) {
    SCOPED_TRACE(set.name);
    // The sets share one form, so each pass also shows that fields hidden by the set before it
    // come back.
    ConfigureSetupFields(set.front_panel, set.speed, set.keyclick);
    for (uint8_t field = 0; field <= 7; ++field) {
      EXPECT_TRUE(SetupFieldTable()[field].FieldShown) << int(field);
    }
    for (uint8_t field = 8; field <= 12; ++field) {
      const bool expected = std::find(set.shown_options.begin(), set.shown_options.end(), field) !=
                            set.shown_options.end();
      EXPECT_EQ(SetupFieldTable()[field].FieldShown, expected) << int(field);
    }
    EXPECT_EQ(CurrentField(), kFieldDisketteA);
  }
  // The panel options take the speed field's place when it is absent.
  ConfigureSetupFields(true, false, true);
  // These are references into the form, not copies, so they must be checked before the next
  // ConfigureSetupFields call changes the columns.
  const SetupField& panel = SetupFieldTable()[kFieldFrontPanel];
  const SetupField& lcd = SetupFieldTable()[kFieldLcdPanel];
  EXPECT_EQ(panel.label_column, 6);
  EXPECT_EQ(panel.value_column, 28);
  EXPECT_EQ(lcd.label_column, 34);
  EXPECT_EQ(lcd.value_column, 48);
  // And are back in place on the next start of a machine that has the speed.
  ConfigureSetupFields(true, true, true);
  // The full form's columns return because configuring starts from a fresh form; otherwise 28 and
  // 48 would remain.
  EXPECT_EQ(SetupFieldTable()[kFieldFrontPanel].value_column, 53);
  EXPECT_EQ(SetupFieldTable()[kFieldLcdPanel].value_column, 73);
}

// One expected step. Where `to` equals `from`, the highlight must stay put.
struct Move {
  uint8_t from;
  Movement movement;
  uint8_t to;
};

struct MoveCase {
  const char* name;
  bool front_panel, speed, keyclick;
  std::vector<Move> moves;
};

// Hidden fields are passed by looking up the same table again. With speed but no panel or
// keyclick, Down from 8 gives 12, which is hidden, and Down from 12 gives 1. Previous from 1 runs
// through 12, 11 and 10 before stopping at 9.
TEST(MovementTargetTest, FollowsTheTablesPastHiddenFields) {
  const test_support::FreshRecords run;
  using M = Movement;
  // The last group depends on the mended tables: Up from 11 reaches 7 and Down from 7 reaches 11
  // only because the panel options have moved into the speed field's place.
  const MoveCase cases[] = {
      {"panel and speed",
       true,
       true,
       true,
       {{12, M::kNext, 1}, {1, M::kPrevious, 12}, {1, M::kUp, 12},   {12, M::kDown, 1},
        {1, M::kLeft, 1},  {3, M::kRight, 3},     {5, M::kLeft, 5},  {6, M::kDown, 8},
        {7, M::kDown, 10}, {8, M::kRight, 10},    {8, M::kLeft, 11}, {11, M::kRight, 8},
        {10, M::kUp, 7},   {12, M::kUp, 8},       {8, M::kNext, 10}, {10, M::kPrevious, 8},
        {6, M::kLeft, 7},  {7, M::kUp, 5},        {9, M::kNext, 10}, {4, M::kFirst, 1},
        {4, M::kLast, 12}}},
      {"speed, no panel, no keyclick",
       false,
       true,
       false,
       {{1, M::kPrevious, 9},
        {9, M::kNext, 1},
        {8, M::kDown, 1},
        {8, M::kLeft, 9},
        {9, M::kRight, 8},
        {7, M::kDown, 9},
        {3, M::kLast, 9},
        {1, M::kUp, 8}}},
      {"keyclick only",
       false,
       false,
       true,
       {{6, M::kDown, 12},
        {7, M::kDown, 12},
        {12, M::kUp, 6},
        {7, M::kNext, 12},
        {12, M::kPrevious, 7},
        {12, M::kLeft, 12},
        {2, M::kLast, 12}}},
      {"panel, fixed speed",
       true,
       false,
       true,
       {{6, M::kDown, 10},
        {7, M::kDown, 11},
        {10, M::kUp, 6},
        {11, M::kUp, 7},
        {12, M::kUp, 10},
        {11, M::kRight, 10},
        {10, M::kLeft, 11},
        {7, M::kNext, 10},
        {10, M::kPrevious, 7}}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigureSetupFields(c.front_panel, c.speed, c.keyclick);
    // MovementTarget takes its start as an argument and only reads the form, so the moves are
    // independent of each other and nothing is drawn.
    for (const Move& m : c.moves) {
      EXPECT_EQ(MovementTarget(m.from, m.movement), m.to)
          << "from " << int(m.from) << " movement " << int(m.movement);
    }
  }
}

// The choices are 0 to 3, wrapping at both ends. From 15, Previous gives 14, itself no choice, so
// it takes repeated steps to get back into range, while Next does it at once.
TEST(ChoiceTest, DisketteTypesCycleThroughTheFourChoices) {
  struct Case {
    uint8_t from, prev, next;
  };
  // Codes above 3 only come from CMOS: Next wraps them to 0, Prev takes one off.
  const Case cases[] = {{0, 3, 1}, {1, 0, 2}, {2, 1, 3},  {3, 2, 0},
                        {4, 3, 0}, {5, 4, 0}, {15, 14, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(NextDisketteType(c.from, Choice::kPrevious), c.prev) << int(c.from);
    EXPECT_EQ(NextDisketteType(c.from, Choice::kNext), c.next) << int(c.from);
  }
}

TEST(ChoiceTest, DisplayAdaptersFollowTheMachinesTables) {
  // Each table is indexed by the present code. On a monochrome machine 3 and 7 alternate; from any
  // other code Previous enters at 3 and Next at 7.
  const uint8_t prev_mono[] = {3, 3, 3, 7, 3, 3, 3, 3};
  const uint8_t next_mono[] = {7, 7, 7, 7, 7, 7, 7, 3};
  // Previous runs 1, 2, 5, 6 and back to 1, the reverse of Next. The codes outside that cycle, 0,
  // 3, 4 and 7, enter it at 1 with Previous and at 6 with Next.
  const uint8_t prev_colour[] = {1, 2, 5, 1, 1, 6, 1, 1};
  const uint8_t next_colour[] = {6, 6, 1, 6, 6, 2, 5, 6};
  for (uint8_t code = 0; code < 8; ++code) {
    SCOPED_TRACE(int(code));
    // An option ROM wins over a monochrome equipment word.
    EXPECT_EQ(NextDisplayAdapter(code, Choice::kPrevious, true, true), 0);
    EXPECT_EQ(NextDisplayAdapter(code, Choice::kNext, true, false), 0);
    EXPECT_EQ(NextDisplayAdapter(code, Choice::kPrevious, false, true), prev_mono[code]);
    EXPECT_EQ(NextDisplayAdapter(code, Choice::kNext, false, true), next_mono[code]);
    EXPECT_EQ(NextDisplayAdapter(code, Choice::kPrevious, false, false), prev_colour[code]);
    EXPECT_EQ(NextDisplayAdapter(code, Choice::kNext, false, false), next_colour[code]);
  }
  // The colour cycle with Next Choice: 1, 6, 5, 2 and back to 1.
  uint8_t code = 1;
  // Feeding each result back in proves that the cycle closes after four steps.
  for (uint8_t expected : std::to_array<uint8_t>({6, 5, 2, 1})) {
    code = NextDisplayAdapter(code, Choice::kNext, false, false);
    EXPECT_EQ(code, expected);
  }
}

TEST(ChoiceTest, HardDiskTypesStepOverTypesWithoutARecord) {
  struct Case {
    uint8_t from, prev, next;
  };
  // Type 15 has no record, so 14 and 16 are neighbours, yet a 15 already held can still be left
  // either way. The list wraps between 23 and 0, and 200, past its end, goes to 23 or 0.
  const Case cases[] = {
      {23, 22, 0}, {0, 23, 1}, {16, 14, 17}, {14, 13, 16}, {1, 0, 2}, {15, 14, 16}, {200, 23, 0},
  };
  test_support::MachineFixture fixture;
  fixture.RunCode([&](int) {
    for (const Case& c : cases) {
      EXPECT_EQ(NextHardDiskType(c.from, Choice::kPrevious), c.prev) << int(c.from);
      EXPECT_EQ(NextHardDiskType(c.from, Choice::kNext), c.next) << int(c.from);
    }
  });
}

}  // namespace
}  // namespace fdu
