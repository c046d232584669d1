// The typed-entry fields of setup on any keys typed: the first byte picks
// the field (date, time, drive C or D type), the rest is what was typed, at
// most as many characters as the field takes. A refused entry is said on
// the message line; nothing typed may crash the utility.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "console/program_records.h"
#include "machine/system/machine.h"
#include "machine/profile/profile.h"
#include "setup/setup_config.h"
#include "setup/typed_entry.h"

namespace {

// One machine for all inputs: powering on for each would spend the time on
// POST rather than on the fields.
machine::Machine& Board() {
  static std::unique_ptr<machine::Machine> board = [] {
    machine::MachineOptions options;
    options.pacing = machine::Pacing::kVirtual;
    options.max_virtual = machine::kNever;
    auto m = std::make_unique<machine::Machine>(machine::DefaultProfile(), options, nullptr);
    m->PowerOn();
    return m;
  }();
  return *board;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  machine::Machine& board = Board();
  // Records of their own for each input: the console state and the setup
  // record start fresh, as at a start of the program.
  fdu::ProgramRecords records(board.platform());
  fdu::RecordsScope scope(records);
  std::span<const uint8_t> typed(data + 1, std::min<size_t>(size - 1, fdu::kTypedMax));
  switch (data[0] % 4) {
    case 0:
      fdu::CommitDate(typed);
      break;
    case 1:
      fdu::CommitTime(typed);
      break;
    case 2:
      fdu::CommitDriveType(false, typed);
      break;
    default:
      fdu::CommitDriveType(true, typed);
      break;
  }
  return 0;
}
