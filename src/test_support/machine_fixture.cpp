/*
 * Runs program code on a simulated machine and gathers what it leaves behind. Each start gets new
 * records, made current while the body runs; RunProgram, RunCode and RunOnProfile all go through
 * Run. When the runner returns, the records are detached from the machine and the saved CMOS bytes
 * are read from the state directory.
 */
#include "test_support/machine_fixture.h"

#include <filesystem>
#include <fstream>
#include <utility>
#include <stdexcept>

#include "console/startup.h"
#include "program/program.h"

namespace fdu::test_support {

namespace {

std::array<uint8_t, 64> ReadCmosFile(const std::string& dir) {
  // Zeroed first, so bytes the file does not supply read as 0.
  std::array<uint8_t, 64> bytes{};
  std::ifstream in(std::filesystem::path(dir) / "cmos.bin", std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
  return bytes;
}

}  // namespace

namespace {
ProgramRecords& LastStart(const RunResult& result) {
  // Without this check, back() on an empty list would be undefined behaviour.
  if (result.starts.empty()) throw std::logic_error("the run never started the program");
  return *result.starts.back();
}
}  // namespace

LookAt::LookAt(const RunResult& result) : scope_(LastStart(result)) {}

MachineFixture::MachineFixture(std::string_view profile_toml) : runner_(profile_toml) {
  // The longest component test runs several minutes of virtual time.
  runner_.set_max_virtual(900 * machine::kSecond);
}

void WholeProgram() {
  ComposeProgram();
  Startup();
}

RunResult MachineFixture::RunProgram(std::string_view script) { return Run(script, WholeProgram); }

RunResult MachineFixture::Run(std::string_view script, const std::function<void()>& body,
                              const std::function<void(platform::Platform&)>& after) {
  RunResult result;
  auto program = [&](platform::Platform& pc) {
    result.starts.push_back(std::make_shared<ProgramRecords>(pc));
    // Ends with the body, while the shared pointer in `starts` keeps the records for LookAt.
    RecordsScope scope(*result.starts.back());
    body();
  };
  frontend::RunResult run = runner_.Run(script, program, [&](machine::Machine& m) {
    if (after) after(m.platform());
  });
  for (const std::shared_ptr<ProgramRecords>& start : result.starts) start->DetachMachine();
  // Assigns the base part only, so the starts gathered during the run stay in place.
  static_cast<frontend::RunResult&>(result) = std::move(run);
  result.cmos = ReadCmosFile(runner_.state_dir());
  return result;
}

RunResult MachineFixture::RunCode(const std::function<void(int start)>& body) {
  int start = 0;
  // The counter is captured by reference, so a restart sees 1 after the first start's 0.
  return Run("", [&] { body(start++); });
}

RunResult RunOnProfile(std::string_view toml, std::string_view script,
                       const std::function<void()>& program, bool attributes,
                       const std::function<void(platform::Platform&)>& after) {
  MachineFixture fixture(toml);
  fixture.set_attributes(attributes);
  return fixture.Run(script, program, after);
}

double SnapSeconds(const Snapshot& snap) { return std::stod(snap.Field("t")); }

}  // namespace fdu::test_support
