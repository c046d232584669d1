// For the frontends' unit tests: a hunt on the parts of a profile's machine
// that writes down the answers it is given and makes a verdict screen of
// `verdict_length` lines, the first naming the answer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "frontend/common/host_hunt.h"
#include "machine/profile/profile.h"

namespace frontend {

class FakeHunt : public HostHunt {
 public:
  explicit FakeHunt(const machine::Profile& profile = machine::DefaultProfile())
      : naming_(hunt::MakeNamingModel(profile)) {}

  const hunt::NamingModel& naming() const override { return naming_; }
  bool answered() const override { return !answers.empty(); }
  std::string TakeAnswer(const hunt::Answer& answer, machine::Nanos now) override {
    answers.push_back(answer);
    times.push_back(now);
    return note;
  }
  std::vector<std::string> VerdictLines(size_t width) const override {
    widths.push_back(width);
    std::vector<std::string> lines;
    const hunt::Answer& a = answers.front();
    lines.push_back("Answered " + a.part + (a.detail.empty() ? "" : ", " + a.detail));
    for (int i = 1; i < verdict_length; ++i) lines.push_back("line " + std::to_string(i + 1));
    return lines;
  }

  std::vector<hunt::Answer> answers;
  std::vector<machine::Nanos> times;
  std::string note;         // what TakeAnswer says of the record
  int verdict_length = 5;   // lines of the verdict screen
  mutable std::vector<size_t> widths;  // the widths the verdict was asked for

 private:
  hunt::NamingModel naming_;
};

}  // namespace frontend
