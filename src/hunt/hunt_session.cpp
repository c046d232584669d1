/*
 * Runs one hunt: the constructor draws faults from the seed and builds the faulty machine, TestRan
 * tallies test runs, and TakeAnswer judges the first answer and freezes the tally and times with
 * it. RecordJson and VerdictLines then turn that frozen state into JSON or screen text. Both
 * dereference verdict_ unchecked, so they may be called only once answered() is true.
 */
#include "hunt/hunt_session.h"

#include <fmt/format.h>

#include <algorithm>

#include "hunt/draw.h"
#include "machine/core/json_text.h"

namespace hunt {

namespace {

using machine::JsonString;

// "3 min 12 s", "0.4 s", "1 h 02 min".
std::string Duration(double seconds) {
  if (seconds < 60) return fmt::format("{:.1f} s", seconds);
  // Fractions are dropped, not rounded. 3725 s gives 3725 / 3600 = 1 h and 3725 / 60 % 60 = 62 %
  // 60 = 2, shown as 1 h 02 min.
  const auto whole = static_cast<long long>(seconds);
  if (whole < 3600) return fmt::format("{} min {:02} s", whole / 60, whole % 60);
  return fmt::format("{} h {:02} min", whole / 3600, whole / 60 % 60);
}

std::string Named(const std::string& part, const std::string& detail) {
  return detail.empty() ? part : part + ", " + detail;
}

}  // namespace

// The initialisers run in the header's member order, which must keep faults_ ahead of faulty_,
// since WithFaults reads it. naming_ comes from the profile without faults, so the parts on offer
// do not depend on the draw.
HuntSession::HuntSession(const machine::Profile& profile, uint64_t seed, int count)
    : seed_(seed),
      profile_name_(profile.name),
      faults_(DrawFaults(profile, seed, count)),
      faulty_(WithFaults(profile, faults_)),
      naming_(MakeNamingModel(profile)) {}

void HuntSession::TestRan(std::string_view test, uint32_t errors, bool verdict) {
  tests_.Add(test, errors, verdict);
}

HuntSession::Taken HuntSession::TakeAnswer(const Answer& answer, double virtual_seconds,
                                           double wall_seconds) {
  // verdict_ doubles as the answered flag; a refused answer returns before anything stored is
  // touched.
  if (verdict_) return Taken::kAlreadyAnswered;
  answer_ = answer;
  verdict_ = Judge(faults_, answer);
  // A copy, because TestRan goes on adding to tests_ after the answer.
  tests_at_answer_ = tests_;
  virtual_seconds_ = virtual_seconds;
  wall_seconds_ = wall_seconds;
  return Taken::kTaken;
}

std::string HuntSession::RecordJson() const {
  std::string out = "{\n";
  out += fmt::format("  \"seed\": {},\n", seed_);
  out += fmt::format("  \"profile\": {},\n", JsonString(profile_name_));
  out += "  \"faults\": [";
  for (size_t i = 0; i < faults_.size(); ++i) {
    const DrawnFault& f = faults_[i];
    // The comma goes before each entry but the first, as JSON allows none after the last. Doubled
    // braces are how fmt prints a literal one.
    out += fmt::format("{}\n    {{\"kind\": {}, \"part\": {}, \"detail\": {}}}", i ? "," : "",
                       JsonString(f.kind->id), JsonString(f.kind->part), JsonString(f.detail));
  }
  out += "\n  ],\n";
  out += fmt::format("  \"answer\": {{\"part\": {}, \"detail\": {}}},\n", JsonString(answer_.part),
                     JsonString(answer_.detail));
  out += fmt::format("  \"verdict\": {},\n", JsonString(VerdictName(*verdict_)));
  out += fmt::format("  \"virtual_seconds\": {:.3f},\n", virtual_seconds_);
  out += fmt::format("  \"wall_seconds\": {:.3f},\n", wall_seconds_);
  out += "  \"tests\": [";
  const auto& entries = tests_at_answer_.entries;
  for (size_t i = 0; i < entries.size(); ++i) {
    const TestTally::Entry& e = entries[i];
    out += fmt::format("{}\n    {{\"name\": {}, \"runs\": {}, \"errors\": {}, \"passed\": {}}}",
                       i ? "," : "", JsonString(e.name), e.runs, e.errors, e.passed);
  }
  out += entries.empty() ? "]\n" : "\n  ]\n";
  out += "}\n";
  return out;
}

std::vector<std::string> HuntSession::VerdictLines(size_t width) const {
  std::vector<std::string> lines;
  // A line too long for the screen goes on below at `indent`, broken at a
  // space: what a fault does is read whole. Only a word longer than the
  // room is cut.
  auto add = [&](std::string line, size_t indent = 0) {
    // At most half the width goes to the indent, so a continued line keeps room for text: at width
    // 20 an indent of 18 becomes 10.
    indent = std::min(indent, width / 2);
    while (line.size() > width) {
      // The search includes index width, so a piece may fill the line exactly. A space within the
      // indent is no use: cutting there would split off only blanks and leave the same text to
      // break again.
      size_t cut = line.rfind(' ', width);
      if (cut == std::string::npos || cut <= indent) cut = width;
      std::string rest = line.substr(cut);
      line.resize(cut);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(std::move(line));
      const size_t blanks = rest.find_first_not_of(' ');
      if (blanks == std::string::npos) return;
      line = std::string(indent, ' ') + rest.substr(blanks);
    }
    lines.push_back(std::move(line));
  };
  std::string verdict(VerdictName(*verdict_));
  verdict[0] = static_cast<char>(verdict[0] - 'a' + 'A');
  add(fmt::format("Hunt {}: {}", seed_, verdict));
  add("");
  for (size_t i = 0; i < faults_.size(); ++i) {
    const DrawnFault& f = faults_[i];
    add(fmt::format("{:<16}{}", i == 0 ? (faults_.size() > 1 ? "Hidden faults:" : "Hidden fault:") : "",
                    Named(f.kind->part, f.detail)),
        16);
    add(fmt::format("{:<16}  {}", "", f.kind->does), 18);
  }
  add(fmt::format("{:<16}{}", "Your answer:", Named(answer_.part, answer_.detail)), 16);
  add(fmt::format("{:<16}{} on the machine, {} by the clock", "Time taken:",
                  Duration(virtual_seconds_), Duration(wall_seconds_)),
      16);
  add("");
  if (tests_at_answer_.entries.empty()) {
    add("No test was run.");
  } else {
    add("Tests run:");
    // The counts in a column, nearer the names on a narrow screen.
    const size_t names = width >= 64 ? 44 : width > 20 ? width - 20 : 0;
    for (const TestTally::Entry& e : tests_at_answer_.entries) {
      // The inner braces take the name column's width from names: 40 at width 60, 44 at the
      // default 76.
      add(fmt::format("  {:<{}}{:>3} run{}, {} error{}", e.name, names, e.runs,
                      e.runs == 1 ? "" : "s", e.errors, e.errors == 1 ? "" : "s"),
          4);
    }
  }
  return lines;
}

}  // namespace hunt
