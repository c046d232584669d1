#include "hunt/hunt_session.h"

#include <gtest/gtest.h>

#include "hunt/draw.h"

namespace hunt {
namespace {

// A session whose one fault is the memory stuck bit of the first seed that
// draws it, so that the record's text can be given whole.
HuntSession MemorySession(uint64_t* seed_out) {
  const machine::Profile p = machine::DefaultProfile();
  uint64_t seed = 1;
  while (DrawFaults(p, seed, 1)[0].kind->id != "memory-stuck-bit") ++seed;
  *seed_out = seed;
  return HuntSession(p, seed, 1);
}

TEST(HuntSession, TakesOneAnswerAndRecordsTheTestsAsTheyStoodAtIt) {
  uint64_t seed = 0;
  HuntSession s = MemorySession(&seed);
  const std::string detail = s.faults()[0].detail;
  EXPECT_FALSE(s.answered());
  EXPECT_NE(s.faulty_profile(), machine::DefaultProfile());
  s.TestRan("Expansion Memory Test", 0, true);
  s.TestRan("Expansion Memory Test", 3, true);
  s.TestRan("Keyboard Test", 0, false);
  EXPECT_EQ(s.TakeAnswer({"Expansion memory", detail}, 75.5, 80.25), HuntSession::Taken::kTaken);
  EXPECT_EQ(s.TakeAnswer({"Keyboard", ""}, 90, 95), HuntSession::Taken::kAlreadyAnswered);
  s.TestRan("Real Time Clock Test", 0, true);  // after the answer: not in the record
  EXPECT_EQ(s.verdict(), Verdict::kRight);
  EXPECT_EQ(s.answer().part, "Expansion memory");
  EXPECT_EQ(s.RecordJson(),
            "{\n"
            "  \"seed\": " + std::to_string(seed) + ",\n"
            "  \"profile\": \"corvex-286\",\n"
            "  \"faults\": [\n"
            "    {\"kind\": \"memory-stuck-bit\", \"part\": \"Expansion memory\", \"detail\": \"" +
                detail + "\"}\n"
            "  ],\n"
            "  \"answer\": {\"part\": \"Expansion memory\", \"detail\": \"" + detail + "\"},\n"
            "  \"verdict\": \"right\",\n"
            "  \"virtual_seconds\": 75.500,\n"
            "  \"wall_seconds\": 80.250,\n"
            "  \"tests\": [\n"
            "    {\"name\": \"Expansion Memory Test\", \"runs\": 2, \"errors\": 3, \"passed\": 1},\n"
            "    {\"name\": \"Keyboard Test\", \"runs\": 1, \"errors\": 0, \"passed\": 0}\n"
            "  ]\n"
            "}\n");
}

TEST(HuntSession, LaysOutTheVerdictScreensLines) {
  uint64_t seed = 0;
  HuntSession s = MemorySession(&seed);
  s.TestRan("Expansion Memory Test", 1, true);
  s.TakeAnswer({"Keyboard", "J"}, 200, 3725);
  // Broken at spaces to the width given, nothing left out; a screen of 80
  // columns takes the default 76.
  const std::vector<std::string> lines = s.VerdictLines(60);
  ASSERT_GE(lines.size(), 10u);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 60u) << line;
  EXPECT_EQ(lines[0], "Hunt " + std::to_string(seed) + ": Wrong");
  EXPECT_EQ(lines[2], "Hidden fault:   Expansion memory, " + s.faults()[0].detail);
  // What the fault does, read whole under its name.
  std::string does;
  size_t at = 3;
  for (; at < lines.size() && lines[at].starts_with(std::string(18, ' ')); ++at) {
    does += (does.empty() ? "" : " ") + lines[at].substr(18);
  }
  EXPECT_EQ(does, s.faults()[0].kind->does);
  EXPECT_GT(at, 4u) << "it is longer than one line";
  ASSERT_LT(at + 2, lines.size());
  EXPECT_EQ(lines[at], "Your answer:    Keyboard, J");
  EXPECT_EQ(lines[at + 1], "Time taken:     3 min 20 s on the machine, 1 h 02 min by the");
  EXPECT_EQ(lines[at + 2], "                clock");
  EXPECT_EQ(lines.back(), "  Expansion Memory Test                     1 run, 1 error");
  // At the default width the counts keep their column.
  EXPECT_EQ(s.VerdictLines().back(),
            "  Expansion Memory Test                         1 run, 1 error");
}

// Text from a profile's name goes into the record as a JSON string.
TEST(HuntSession, QuotesTheProfileNameInTheRecord) {
  machine::Profile p = machine::DefaultProfile();
  p.name = "my\"odd\\name";
  HuntSession s(p, 1, 1);
  s.TakeAnswer({"Keyboard", ""}, 0, 0);
  EXPECT_NE(s.RecordJson().find("\"profile\": \"my\\\"odd\\\\name\""), std::string::npos)
      << s.RecordJson();
}

}  // namespace
}  // namespace hunt
