/*
 * Joins a hunt::HuntSession to a run. Script answers are checked and respelled before the run,
 * test results reach the session through a listener, and an answer arrives either by the headless
 * hook or from a host menu. Both ways end in TakeAnswer, which lets the session judge it and
 * writes the record.
 */
#include "app/lib/hunt_run.h"

#include <ostream>
#include <stdexcept>

#include "hunt/record_file.h"

namespace app {

// The result lies in 0..999,999,999, which --seed accepts, so a clock-drawn hunt can be repeated.
uint64_t SeedFromClock() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // Mixed once so that two hunts started a moment apart draw apart.
  hunt::HuntRandom mix(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  // A seed an instructor can write down: up to nine digits.
  return mix.Next() % 1'000'000'000u;
}

std::string HuntStateDirName(uint64_t seed, const std::string& profile_name) {
  return "hunt-" + std::to_string(seed) + "-" + profile_name;
}

std::string DefaultHuntRecordPath(const std::string& state_dir, uint64_t seed) {
  return state_dir + "/hunt-" + std::to_string(seed) + ".json";
}

HuntRun::HuntRun(hunt::HuntSession& session, std::string record_path, bool numbered,
                 std::ostream& err)
    : session_(session),
      record_path_(std::move(record_path)),
      numbered_(numbered),
      err_(err),
      started_(std::chrono::steady_clock::now()) {}

// Stops at the first bad answer. Good ones are rewritten in place, so the hook later passes on the
// catalogue's words.
void HuntRun::CheckAnswers(std::vector<frontend::Directive>& script,
                           const std::string& source) const {
  for (frontend::Directive& d : script) {
    if (d.kind != frontend::Directive::Kind::kAnswer) continue;
    const hunt::AnswerCheck check = hunt::CheckAnswer(session_.naming(), d.text, d.detail);
    if (!check.answer) {
      throw std::runtime_error(source + ":" + std::to_string(d.line) + ": " + check.error);
    }
    d.text = check.answer->part;
    d.detail = check.answer->detail;
  }
}

// The listener holds this object's address, so the HuntRun must outlive the machine; the same goes
// for Hooks().
void HuntRun::Listen(machine::MachineOptions& options) {
  options.test_runs = [this](const platform::TestRun& run) {
    session_.TestRan(run.test, run.errors, run.verdict);
  };
}

frontend::RunHooks HuntRun::Hooks() {
  frontend::RunHooks hooks;
  hooks.answer = [this](const frontend::Directive& d, machine::Nanos now) {
    Answer({d.text, d.detail}, now);
  };
  hooks.end_line = [this] { return EndLine(); };
  return hooks;
}

std::string HuntRun::EndLine() const {
  const std::string said =
      session_.answered() ? std::string(hunt::VerdictName(session_.verdict())) : "no answer";
  return "hunt: " + std::to_string(session_.seed()) + " " + said + "\n";
}

void HuntRun::Answer(const hunt::Answer& answer, machine::Nanos now) {
  const std::string note = TakeAnswer(answer, now);
  if (!note.empty()) err_ << "fdu: " << note << "\n";
}

std::string HuntRun::TakeAnswer(const hunt::Answer& answer, machine::Nanos now) {
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  // Nanoseconds become seconds. A later answer is refused here, before it could write a second
  // record.
  if (session_.TakeAnswer(answer, static_cast<double>(now) / 1e9, wall) !=
      hunt::HuntSession::Taken::kTaken) {
    return "";
  }
  if (record_path_.empty()) return "";
  try {
    record_written_ = hunt::WriteRecord(record_path_, session_.RecordJson(), numbered_);
    // A note is due just when numbering changed the name, as from hunt-9.json to hunt-9-2.json.
    if (record_written_ != record_path_) note_ = "the hunt record is in " + record_written_;
  } catch (const hunt::RecordError& e) {
    // The error is kept instead of thrown on, so the verdict can still be given; record_lost()
    // reports the failure.
    note_ = e.what();
    record_lost_ = true;
  }
  return note_;
}

}  // namespace app
