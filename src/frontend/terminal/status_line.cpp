#include "frontend/terminal/status_line.h"

#include "frontend/common/fit_message.h"

namespace frontend {

namespace {

constexpr std::wstring_view kHostKey = L"Ctrl-] menu ";

// The host key keeps its place at the right end; an odd LCD text too long
// for the row is cut, never the row made longer.
std::wstring WithHostKey(std::wstring text) {
  // 80 less the key's 12 characters leaves 68 for the text, cut or padded, so the key starts at
  // column 68 counted from 0.
  size_t room = kStatusWidth - kHostKey.size();
  if (text.size() > room) text.resize(room);
  text.append(room - text.size(), L' ');
  text += kHostKey;
  return text;
}

}  // namespace

std::wstring StatusLineText(const machine::ScreenView& screen, bool turbo) {
  // A blank before the facts, and one at least before the host key.
  const size_t room = kStatusWidth - kHostKey.size() - 2;
  return WithHostKey(L" " + JoinFacts(StatusFacts(screen, turbo), room));
}

std::wstring KeysNoticeLineText() { return WithHostKey(L" " + std::wstring(kNoModifiersNotice)); }

std::wstring StatusTitleText(const machine::ScreenView& screen, bool turbo) {
  std::wstring text = L"fdu";
  for (const std::wstring& fact : StatusFacts(screen, turbo)) text += L"  " + fact;
  return text + L"  Ctrl-] menu";
}

std::wstring NoticeLineText(std::wstring_view notice) {
  std::wstring text = L" " + FitMessage(notice, kStatusWidth - 1);
  text.resize(kStatusWidth, L' ');
  return text;
}

}  // namespace frontend
