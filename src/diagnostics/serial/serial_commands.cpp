/*
 * Turns one typed line into a command and, for tests and ports, into new selections. CommandOf
 * looks at the first character only; the caller then hands the same line to SelectTests or
 * SelectPorts, which read on from position 2 and write to the caller's settings. An empty result
 * means success; otherwise it is the message to show.
 */
#include "diagnostics/serial/serial_commands.h"

#include "console/pc_codes.h"

namespace fdu {

namespace {


// The character at 1-based position `n`; a carriage return past the end, so
// a line cut short reads as ended.
char At(std::string_view line, size_t n) {
  return n >= 1 && n <= line.size() ? line[n - 1] : kCarriageReturn;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

SerialCommand CommandOf(std::string_view line) {
  switch (At(line, 1)) {
    case kCarriageReturn:
      return SerialCommand::kLeave;
    case 'T':
    case 't':
      return SerialCommand::kSelectTests;
    case 'P':
    case 'p':
      return SerialCommand::kSelectPorts;
    case '1':
      return SerialCommand::kRunOnce;
    case '2':
      return SerialCommand::kRunContinuously;
    case '3':
      return SerialCommand::kShowHistory;
    case '4':
      return SerialCommand::kStartTesting;
    default:
      return SerialCommand::kNothing;
  }
}

// A missing space is refused before the old selection is cleared. After that, tests go on as they
// are read: in "T 1,12" test 1 is already on when 12 is refused.
std::string_view SelectTests(std::string_view line, SerialTestSettings& settings) {
  if (At(line, 2) == kCarriageReturn) {
    settings.Tests.fill(true);
    return {};
  }
  if (At(line, 2) != ' ') return kNeedSpaceMessage;
  settings.Tests.fill(false);
  if (At(line, 3) == 'A' || At(line, 3) == 'a') {
    settings.Tests.fill(true);
    return {};
  }
  size_t n = 3;
  for (;;) {
    const char first = At(line, n);
    if (!IsDigit(first)) return kDigitMessage;
    int value = first - '0';
    char next = At(line, n + 1);
    ++n;
    if (IsDigit(next)) {
      value = value * 10 + (next - '0');
      ++n;
      next = At(line, n);
    } else if (next != ',' && next != kCarriageReturn) {
      return kDigitMessage;
    }
    // The range comes first: "T 123" stops at 12 as no such test, while "T 012" passes as 1 and
    // fails on its third digit.
    if (value < 1 || value > 4) return kNoSuchTestMessage;
    // Two digits must be followed by a comma or the end as well.
    if (next != ',' && next != kCarriageReturn) return kDigitMessage;
    settings.Tests[static_cast<size_t>(value - 1)] = true;
    if (next == kCarriageReturn) return {};
    ++n;  // past the comma
  }
}

std::string_view SelectPorts(std::string_view line, SerialTestSettings& settings) {
  // Cleared before the checks, so "P1" is refused with neither port selected, whereas "P 12" is
  // refused with COM1 already on.
  settings.Port = {'0', '0'};
  if (At(line, 2) == kCarriageReturn) {
    settings.Port = {'1', '2'};
    return {};
  }
  if (At(line, 2) != ' ') return kNeedSpaceMessage;
  const char port = At(line, 3);
  if (port == '1') settings.Port[0] = '1';
  if (port == '2') settings.Port[1] = '2';
  if (port == kCarriageReturn) return {};
  if (At(line, 4) != kCarriageReturn) return kDigitMessage;
  return {};
}

}  // namespace fdu
