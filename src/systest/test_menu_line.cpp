#include "systest/test_menu_line.h"

#include <cstdint>

#include "console/keys.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "systest/test_contract.h"

namespace fdu {

namespace {


}  // namespace

bool ReadTestMenuLine(std::string& line, size_t max_characters, EscapeEcho escape_echo) {
  platform::Dos& dos = Pc().dos();
  line.clear();
  for (;;) {
    const uint8_t c = dos.ReadCharNoEcho();
    if (c == kEscape) {
      if (escape_echo == EscapeEcho::kEchoed) dos.WriteChar(c);
      AbortRequested() = kAbort;
      return false;
    }
    if (c == kBackspace) {
      if (line.empty()) continue;
      line.pop_back();
      dos.WriteChar(kBackspace);
      dos.WriteChar(' ');
      dos.WriteChar(kBackspace);
      continue;
    }
    if (c != kEnter && line.size() >= max_characters) {
      Beep();
      continue;
    }
    dos.WriteChar(c);
    line.push_back(static_cast<char>(c));
    if (c == kEnter) return true;
  }
}

}  // namespace fdu
