#include "frontend/headless/test_fixture.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace frontend {
namespace {

TEST(ParseSnapshotsTest, ReadsHeadersRowsAndAttributesBack) {
  const std::string output =
      "--- snap one t=1.000s mode=3 cursor=2,5 shape=0607 bell=0 lcd=\"A \"B\" C\"\n"
      "╔═╗x\n"
      "1F1F1F07\n"
      "a ☺b\n"
      "07070770\n"
      "--- snap two t=2.500s mode=7 cursor=hidden shape=0B0C bell=2\n"
      "    \n"
      "00000000\n";
  std::vector<Snapshot> snaps = ParseSnapshots(output, true);
  ASSERT_EQ(snaps.size(), 2u);
  const Snapshot& one = snaps[0];
  EXPECT_EQ(one.name, "one");
  EXPECT_EQ(one.rows, (std::vector<std::string>{"╔═╗x", "a ☺b"}));
  EXPECT_EQ(one.attributes, (std::vector<std::string>{"1F1F1F07", "07070770"}));
  EXPECT_EQ(one.Field("t"), "1.000s");
  EXPECT_EQ(one.Field("cursor"), "2,5");
  EXPECT_EQ(one.Field("lcd"), "A \"B\" C");
  EXPECT_EQ(one.Field("nothing"), "");
  // Cells, not bytes: box characters take three bytes each.
  EXPECT_EQ(one.Text(1, 2, 2), "═╗");
  EXPECT_EQ(one.Text(1, 3, 10), "╗x");
  EXPECT_EQ(one.Text(2, 3, 1), "☺");
  EXPECT_EQ(one.Text(3, 1, 1), "");
  EXPECT_EQ(one.Text(1, 5, 1), "");
  EXPECT_EQ(one.Attribute(1, 1), 0x1F);
  EXPECT_EQ(one.Attribute(2, 4), 0x70);
  EXPECT_EQ(one.Attribute(2, 5), -1);
  EXPECT_TRUE(one.Contains("☺b"));
  EXPECT_FALSE(one.Contains("☺☺"));
  EXPECT_EQ(snaps[1].Field("bell"), "2");
  EXPECT_EQ(snaps[1].Field("lcd"), "");
  EXPECT_EQ(snaps[1].rows.size(), 1u);

  RunResult run;
  run.snapshots = snaps;
  EXPECT_TRUE(run.Has("two"));
  EXPECT_FALSE(run.Has("three"));
  EXPECT_EQ(run.Snap("two").Field("mode"), "7");
  EXPECT_THROW(run.Snap("three"), std::out_of_range);
}

// A small program that writes each key it reads at the next cell and rings
// the bell on Enter, ending with exit code 7 on Esc: enough to see the
// runner, the keyboard path and the snapshots working together.
void EchoProgram(platform::Platform& pc) {
  pc.video().SetMode(3);
  pc.video().SetCursorPosition(0, 0);
  for (;;) {
    platform::KeyStroke key = pc.keyboard().ReadKey();
    if (key.character == 0x1B) pc.dos().Exit(7);
    if (key.character == '\r') {
      pc.video().Teletype(0x07);
      continue;
    }
    pc.video().Teletype(key.character);
  }
}

constexpr std::string_view kEchoScript =
    "snap start\n"
    "text \"Hi!\"\n"
    "key Enter\n"
    "snap typed\n"
    "wait 3s\n"
    "key Esc\n"
    "snap gone\n";

TEST(ScriptFixtureTest, RunsAProgramWithAScript) {
  ScriptFixture fixture;
  RunResult run = fixture.Run(kEchoScript, EchoProgram);
  EXPECT_EQ(run.exit_code, 7);
  ASSERT_TRUE(run.Has("typed"));
  EXPECT_EQ(run.Snap("typed").Text(1, 1, 4), "Hi! ");
  EXPECT_EQ(run.Snap("typed").Field("bell"), "1");
  EXPECT_EQ(run.Snap("typed").Field("cursor"), "1,4");
  // Esc ends the program: the snapshot behind it shows the last screen.
  EXPECT_EQ(run.Snap("gone").Text(1, 1, 3), "Hi!");
  EXPECT_FALSE(run.Has("end"));
  EXPECT_GE(run.Snap("gone").Field("t"), run.Snap("typed").Field("t"));
}

TEST(ScriptFixtureTest, TheSameScriptGivesTheSameOutputEveryTime) {
  ScriptFixture first;
  ScriptFixture second;
  first.set_attributes(true);
  second.set_attributes(true);
  std::string a = first.Run(kEchoScript, EchoProgram).output;
  std::string b = second.Run(kEchoScript, EchoProgram).output;
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace frontend
