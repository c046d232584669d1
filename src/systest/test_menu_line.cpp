/*
 * Reads one command line for a component test's own menu through ReadLine and turns an Esc into a
 * stop request for the whole run.
 */
#include "systest/test_menu_line.h"

#include "console/line_editor.h"
#include "systest/test_contract.h"

namespace fdu {

bool ReadTestMenuLine(std::string& line, size_t max_characters, EscapeEcho escape_echo) {
  // An extended key's two bytes are typed characters like any other.
  const TypedLine typed = ReadLine({.max_characters = max_characters,
                                    .read = KeyRead::kDosNoEcho,
                                    .extended = ExtendedKey::kTyped,
                                    .escape_echoed = escape_echo == EscapeEcho::kEchoed,
                                    .return_kept = true,
                                    .when_full = FullLine::kBeep,
                                    .backspace_at_start = BackspaceAtStart::kIgnored});
  // Assigned before Esc is looked at, so the caller's old text is replaced even when the result is
  // false.
  line = typed.text;
  if (typed.escaped) {
    AbortRequested() = kAbort;
    return false;
  }
  return true;
}

}  // namespace fdu
