// A hunt on the command line: the seed, the drawn machine, the script's
// answer checked before the run, the machine's run log heard, the record
// written at the answer and the verdict line at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "frontend/common/host_hunt.h"
#include "frontend/headless/run_headless.h"
#include "frontend/headless/script.h"
#include "hunt/hunt_session.h"
#include "machine/system/machine.h"

namespace app {

// A seed from the clock, for a hunt without --seed.
uint64_t SeedFromClock();

// The hunt's own state directory under the state home when no --state is
// given to a terminal or window hunt: named by the seed and the profile,
// not by anything drawn, and apart from the profile's own.
std::string HuntStateDirName(uint64_t seed, const std::string& profile_name);

// Where a hunt's record goes when no file is named for it: hunt-SEED.json in
// the state directory, numbered past an earlier record kept there.
std::string DefaultHuntRecordPath(const std::string& state_dir, uint64_t seed);

// Also what the terminal's and the window's host menus see of the hunt.
class HuntRun : public frontend::HostHunt {
 public:
  // `record_path`: where the record goes; empty: no record is kept.
  // `numbered`: the default place, where an earlier record is kept and the
  // new one numbered.
  HuntRun(hunt::HuntSession& session, std::string record_path, bool numbered, std::ostream& err);

  // Checks each answer of the script against the machine's parts and puts
  // its words in the catalogue's spelling; throws std::runtime_error with
  // "SOURCE:LINE: problem" for one that names nothing on this machine.
  void CheckAnswers(std::vector<frontend::Directive>& script, const std::string& source) const;

  // Sets the machine's listener for the program's test runs.
  void Listen(machine::MachineOptions& options);
  // The headless runner's hooks: the answer and the verdict line.
  frontend::RunHooks Hooks();
  // "hunt: SEED VERDICT" or "hunt: SEED no answer", with its line feed.
  std::string EndLine() const;
  // The record could not be written (said on `err`): the run failed.
  bool record_lost() const { return record_lost_; }
  // The path the record was written to; empty before the answer, without a
  // record, or when it could not be written.
  const std::string& record_written() const { return record_written_; }

  // Takes the answer at virtual time `now`; writes the record once. Says
  // on `err` where the record went when not where asked, or why it could
  // not be written.
  void Answer(const hunt::Answer& answer, machine::Nanos now);

  // The host menus' side. TakeAnswer is Answer with what it would say
  // returned instead, since the terminal is the menu's screen meanwhile;
  // note() keeps it to be said once the terminal is back.
  const hunt::NamingModel& naming() const override { return session_.naming(); }
  bool answered() const override { return session_.answered(); }
  std::string TakeAnswer(const hunt::Answer& answer, machine::Nanos now) override;
  std::vector<std::string> VerdictLines(size_t width) const override {
    return session_.VerdictLines(width);
  }
  const std::string& note() const { return note_; }

 private:
  hunt::HuntSession& session_;
  std::string record_path_;
  bool numbered_;
  std::ostream& err_;
  std::chrono::steady_clock::time_point started_;
  bool record_lost_ = false;
  std::string record_written_;
  std::string note_;
};

}  // namespace app
