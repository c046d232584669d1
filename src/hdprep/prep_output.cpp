#include "hdprep/prep_output.h"

#include <vector>

#include "console/keys.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/text.h"
#include "hdprep/prep_session.h"

namespace fdu::hdprep {

void PrepText(std::string_view text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back('$');
  Pc().dos().WriteString(bytes);
}

std::string WithDriveLetter(std::string_view text) {
  std::string out(text);
  for (size_t at = out.find("C:"); at != std::string::npos; at = out.find("C:", at + 2)) {
    out[at] = Session().DriveLetter;
  }
  return out;
}

std::string RightAligned(size_t value, size_t width) {
  std::string digits = std::to_string(value);
  return digits.size() >= width ? digits : std::string(width - digits.size(), ' ') + digits;
}

void ReturnFooter(bool with_period) {
  SetCursor(25, 1);
  PrintFieldText("Press " + Paint(kRunBright, 3) + "Esc to return to hard disk preparation menu" +
                 (with_period ? "." : ""));
}

void ContinueFooter() {
  SetCursor(25, 1);
  PrintFieldText(std::string(52, ' '));
  SetCursor(25, 1);
  PrintFieldText("Press " + Paint(kRunBright, 3) + "Esc to continue");
}

void PrepTitle(std::string_view title) {
  SetCursor(1, 1);
  PrintFieldText(Paint(kRunReverse, static_cast<uint8_t>(title.size())) + std::string(title) +
                 "\r\n\n");
}

namespace {

// An extended key comes as 00h and its scan code; the scan code is taken
// too, so that Alt-B (scan code 30h, a "0") never passes for a typed key.
uint8_t Key(uint8_t c) {
  if (c == 0x00) Pc().dos().ReadCharRaw();
  return c;
}

}  // namespace

uint8_t ReadUpperKey() { return Upper(Key(Pc().dos().ReadCharRaw())); }

// Each read throws the type-ahead away first, an extended key's scan code
// with it.
uint8_t FlushReadUpperKey() { return Upper(WaitKey()); }

}  // namespace fdu::hdprep
