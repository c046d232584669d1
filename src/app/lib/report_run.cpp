/*
 * Carries a run's service report from the machine to its file. The record gathers events as the
 * machine's watcher, so Listen must come before the machine is built from its options, and Write
 * after the run. The profile's description is looked up separately and handed to the constructor.
 */
#include "app/lib/report_run.h"

#include <ostream>

#include "app/lib/profile_list.h"
#include "app/lib/profile_lookup.h"
#include "hunt/draw.h"
#include "hunt/verdict.h"
#include "machine/core/text_file.h"
#include "report/report_text.h"

namespace app {

namespace {

constexpr size_t kMaxProfileBytes = 1 << 20;

}  // namespace

// Listen gives out the address of `record_` and `err_` is a reference: this object must stay in
// place while the machine runs, and the stream must outlive it.
ReportRun::ReportRun(std::string path, const machine::Profile& profile, std::string description,
                     std::ostream& err)
    : path_(std::move(path)), record_(profile, FDU_VERSION, std::move(description)), err_(err) {}

bool ReportRun::Write(const hunt::HuntSession* hunt) {
  // Before the answer nothing of the hidden faults may show.
  if (hunt != nullptr && hunt->answered()) {
    report::HuntFacts facts;
    facts.seed = hunt->seed();
    facts.verdict = std::string(hunt::VerdictName(hunt->verdict()));
    facts.verdict_lines = hunt->VerdictLines();
    for (const hunt::DrawnFault& f : hunt->faults()) {
      facts.faults.push_back({f.kind->id, f.kind->part, f.detail, f.kind->does});
    }
    record_.SetHunt(std::move(facts));
  }
  std::string error;
  if (report::WriteReport(path_, record_.data(), error)) return true;
  err_ << "fdu: " << error << "\n";
  return false;
}

std::string ProfileDescriptionOf(const std::optional<std::string>& profile_argument) {
  const machine::Profile built_in = machine::DefaultProfile();
  if (!profile_argument) return ProfileDescription(machine::DefaultProfileText());
  std::optional<std::string> path;
  if (IsProfileFileArgument(*profile_argument)) {
    path = *profile_argument;
  } else {
    // Throws ProfileLookupError for a malformed name. The built-in name is tried only after the
    // search, so a file of that name shadows it.
    path = FindProfile(*profile_argument, ProfileDirectories(ProcessProfileSearchEnvironment()));
    if (!path && *profile_argument == built_in.name) return ProfileDescription(machine::DefaultProfileText());
  }
  if (!path) return {};
  std::string reason;
  // A failed read gives an empty description, not an error.
  const std::optional<std::string> text = machine::ReadRegularFile(*path, kMaxProfileBytes, "profile", reason);
  return text ? ProfileDescription(*text) : std::string();
}

}  // namespace app
