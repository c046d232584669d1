#include "diagnostics/parallel/parallel_commands.h"

#include "console/pc_codes.h"

namespace fdu {

namespace {

constexpr uint16_t kLpt1ControlAt378 = 0x37A;
constexpr uint8_t kIrq7Vector = 0x0F;
constexpr uint8_t kIrq5Vector = 0x0D;

// The character at `position` (0 = the command letter); a line cut short
// reads as ending there.
char At(std::string_view line, size_t position) {
  return position < line.size() ? line[position] : kCarriageReturn;
}

}  // namespace

void SelectLpt(int lpt, ParallelTestState& s) {
  const uint16_t base = s.PortTable[lpt == 2 ? 1 : 0];
  s.PortSelection = lpt == 2 ? '2' : '1';
  s.PortFlags[lpt == 2 ? 1 : 0] = true;
  s.DataPort = base;
  s.StatusPort = static_cast<uint16_t>(base + 1);
  s.ControlPort = static_cast<uint16_t>(base + 2);
  // The adapter at 378h is the one on IRQ 7; any other is taken to be on IRQ 5.
  s.Vector = s.ControlPort == kLpt1ControlAt378 ? kIrq7Vector : kIrq5Vector;
}

bool ApplyTestCommand(std::string_view line, ParallelTestState& s) {
  s.TestSelected.fill(false);
  if (At(line, 1) == kCarriageReturn) return true;
  if (At(line, 1) != ' ') return false;
  for (size_t i = 2;; ++i) {
    const char c = At(line, i);
    if (c == kCarriageReturn) return true;
    if (c == ',') continue;
    if (c < '1' || c > '3') return false;
    s.TestSelected[static_cast<size_t>(c - '1')] = true;
  }
}

bool ApplyPortCommand(std::string_view line, ParallelTestState& s) {
  s.PortSelection = kNoPortSelected;
  s.PortFlags.fill(false);
  if (At(line, 1) == kCarriageReturn) return true;
  if (At(line, 1) != ' ') return false;
  switch (At(line, 2)) {
    case kCarriageReturn:
      return true;
    case '1':
      SelectLpt(1, s);
      return true;
    case '2':
      SelectLpt(2, s);
      return true;
    default:
      return false;
  }
}

}  // namespace fdu
