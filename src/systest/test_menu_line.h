// The command line of a component test's own menu (the serial and parallel
// port tests): typed without DOS's echo, echoed here, ended by Enter or Esc.
#pragma once

#include <cstddef>
#include <string>

namespace fdu {

// Whether the Esc that ends a line is written to the screen as well.
enum class EscapeEcho { kSilent, kEchoed };

// Reads one line into `line`, its carriage return last. Backspace takes the
// last character back on the screen too; a key past `max_characters` gets
// the bell instead, so the line never outgrows the menu's buffer (only the
// carriage return still fits, as with DOS's own line input). False when Esc
// ended the line: AbortRequested is then set, since Esc in a test's menu
// stops the whole system test.
bool ReadTestMenuLine(std::string& line, size_t max_characters, EscapeEcho escape_echo);

}  // namespace fdu
