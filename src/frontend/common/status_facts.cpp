/*
 * Gathers what is worth showing beside the screen into separate strings, then packs them into one
 * row. Facts early in the list claim the room first.
 */
#include "frontend/common/status_facts.h"

#include <utility>

#include "frontend/common/cp437_wide.h"
#include "frontend/common/work_text.h"

namespace frontend {

std::vector<std::wstring> StatusFacts(const machine::ScreenView& screen, bool turbo) {
  std::vector<std::wstring> facts;
  if (!screen.lcd.empty()) {
    facts.push_back(L"LCD \u2590" + Cp437StringToWide(screen.lcd) + L"\u258C");
  }
  if (std::wstring work = WorkText(screen.work); !work.empty()) facts.push_back(std::move(work));
  std::wstring switches = screen.high_speed ? L"Speed: high" : L"Speed: standard";
  switches += screen.keyclick ? L"  Keyclick: on" : L"  Keyclick: off";
  if (turbo) switches += L"  Turbo";
  facts.push_back(std::move(switches));
  return facts;
}

std::wstring JoinFacts(const std::vector<std::wstring>& facts, size_t room) {
  constexpr std::wstring_view kBetween = L"  ";
  std::wstring text;
  // The separator counts too: after 4 characters, an 8-character fact needs a room of 14. One that
  // fails is skipped without ending the loop, so a shorter later fact may still get in.
  for (const std::wstring& fact : facts) {
    if (text.empty()) {
      text = fact;
    } else if (text.size() + kBetween.size() + fact.size() <= room) {
      text += kBetween;
      text += fact;
    }
  }
  return text;
}

}  // namespace frontend
