// The row under the machine's screen: what a real Corvex shows on its
// front panel and switches (status_facts.h), and how to reach the host
// menu. Where the terminal has no room for the row, the same facts go to
// the terminal's title and the host menu.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/common/status_facts.h"
#include "machine/host/host.h"

namespace frontend {

constexpr int kStatusWidth = 80;

// Exactly kStatusWidth characters: the facts and the host key.
std::wstring StatusLineText(const machine::ScreenView& screen, bool turbo);

// The terminal's title: "fdu", the facts and the host key.
std::wstring StatusTitleText(const machine::ScreenView& screen, bool turbo);

// Where the terminal reports keys only as they are pressed: said on the
// status row for a while after the start, and in the host menu, whose
// eighth item sends any PC key by name.
constexpr std::wstring_view kNoModifiersNotice =
    L"Modifier keys alone cannot be seen here; Ctrl-] 8 sends PC keys";

// kNoModifiersNotice in place of the facts, exactly kStatusWidth characters
// with the host key kept at the right end.
std::wstring KeysNoticeLineText();

// A host message in place of the status row: exactly kStatusWidth
// characters; a longer one has its paths shortened (fit_message.h), and is
// cut only where that is not enough.
std::wstring NoticeLineText(std::wstring_view notice);

}  // namespace frontend
