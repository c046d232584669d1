#include "frontend/common/status_facts.h"

#include <utility>

#include "frontend/common/cp437_wide.h"

namespace frontend {

std::vector<std::wstring> StatusFacts(const machine::ScreenView& screen, bool turbo) {
  std::vector<std::wstring> facts;
  if (!screen.lcd.empty()) {
    facts.push_back(L"LCD \u2590" + Cp437StringToWide(screen.lcd) + L"\u258C");
  }
  std::wstring switches = screen.high_speed ? L"Speed: high" : L"Speed: standard";
  switches += screen.keyclick ? L"  Keyclick: on" : L"  Keyclick: off";
  if (turbo) switches += L"  Turbo";
  facts.push_back(std::move(switches));
  return facts;
}

}  // namespace frontend
