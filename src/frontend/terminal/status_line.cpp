#include "frontend/terminal/status_line.h"

#include "frontend/terminal/cp437_wide.h"

namespace frontend {

std::wstring StatusLineText(const machine::ScreenView& screen, bool turbo) {
  static constexpr std::wstring_view kHostKey = L"Ctrl-] menu ";
  std::wstring text = L" ";
  if (!screen.lcd.empty()) {
    text += L"LCD \u2590";
    text += Cp437StringToWide(screen.lcd);
    text += L"\u258C  ";
  }
  text += screen.high_speed ? L"Speed: high" : L"Speed: standard";
  text += screen.keyclick ? L"  Keyclick: on" : L"  Keyclick: off";
  if (turbo) text += L"  Turbo";
  // The host key keeps its place at the right end; an odd LCD text too long
  // for the row is cut, never the row made longer.
  size_t room = kStatusWidth - kHostKey.size();
  if (text.size() > room) text.resize(room);
  text.append(room - text.size(), L' ');
  text += kHostKey;
  return text;
}

}  // namespace frontend
