// The serial port test's command line: one typed line, ended by a carriage
// return, read as a command that changes the test's selections.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace fdu {

// What the line asks for.
enum class SerialCommand : uint8_t {
  kLeave,        // empty line: on to the next test
  kSelectTests,  // "T"
  kSelectPorts,  // "P"
  kRunOnce,      // "1"
  kRunContinuously,  // "2"
  kShowHistory,  // "3"
  kStartTesting, // "4"
  kNothing,      // anything else: the menu is drawn again
};

struct SerialTestSettings {
  // '0' not selected; '1' (COM1) or '2' (COM2) selected.
  std::array<uint8_t, 2> Port = {'0', '0'};
  bool Continuous = false;
  std::array<bool, 4> Tests{};  // tests 1..4
};

// The command of a line (its first character, letters folded to upper case).
SerialCommand CommandOf(std::string_view line);

// Carries out "T" or "P" on `settings`. Returns the message the command
// shows (empty when it went through); what was selected before the fault
// stays selected. `line` ends with its carriage return.
std::string_view SelectTests(std::string_view line, SerialTestSettings& settings);
std::string_view SelectPorts(std::string_view line, SerialTestSettings& settings);

inline constexpr std::string_view kNeedSpaceMessage = "Need a SPACE after T, try again";
inline constexpr std::string_view kDigitMessage = "Test number must be a digit, try again";
inline constexpr std::string_view kNoSuchTestMessage = "NO such test number, try again";

}  // namespace fdu
