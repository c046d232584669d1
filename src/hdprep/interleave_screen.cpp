#include "hdprep/interleave_screen.h"

#include <optional>
#include <string>

#include "console/console_state.h"
#include "console/line_editor.h"
#include "console/print.h"
#include "console/text.h"
#include "hdprep/interleave.h"
#include "hdprep/prep_output.h"
#include "hdprep/prep_session.h"

namespace fdu::hdprep {

namespace {

constexpr uint8_t kAnswerRow = 11;
constexpr uint8_t kAnswerColumn = 45;
constexpr uint8_t kAnswerField = 20;
constexpr size_t kMaxAnswer = 19;
constexpr uint8_t kAnswerMessageRow = 13;

void DrawInterleaveScreen() {
  ClearScreen();
  PrintFieldText(Paint(kRunReverse, 21) + "SET INTERLEAVE FACTOR");
  SetCursor(24, 1);
  PrintFieldText("Press " + Paint(kRunBright, 3) +
                 "Esc to return to hard disk preparation menu.");
  SetCursor(1, 1);
  PrintText(At(4, 1) +
            "WARNING:  Changing the interleave will change the performance of your" + At(5, 1) +
            "hard disk.  The default interleave factor is 3.  Do not change this" + At(6, 1) +
            "unless the manual for your system recommends a different interleave" + At(7, 1) +
            "factor.  Press " + Pal(kPalEmphasis) + "Esc" + Pal(kPalBody) +
            " if you do not want to change the interleave." + At(9, 1) +
            "Current interleave factor:" + RightAligned(Session().InterleaveFactor, 3) +
            At(kAnswerRow, 1) + "What interleave factor do you want to use?  ");
}

// The answer as typed, or none for Esc.
std::optional<std::string> ReadAnswer() {
  PrintText(At(kAnswerRow, kAnswerColumn) + std::string(kAnswerField, ' ') +
            At(kAnswerRow, kAnswerColumn));
  const TypedLine answer = ReadLine({.max_characters = kMaxAnswer,
                                     .read = KeyRead::kDosRaw,
                                     .extended = ExtendedKey::kDroppedUnechoed,
                                     .escape_echoed = false,
                                     .return_kept = false,
                                     .when_full = FullLine::kBeep,
                                     .backspace_at_start = BackspaceAtStart::kIgnored});
  if (answer.escaped) return std::nullopt;
  return answer.text;
}

}  // namespace

void SelectInterleave() {
  DrawInterleaveScreen();
  for (;;) {
    std::optional<std::string> answer = ReadAnswer();
    if (!answer) return;
    const InterleaveReading r = ReadInterleaveAnswer(*answer);
    switch (r.answer) {
      case InterleaveAnswer::kAccepted:
        Session().InterleaveFactor = r.factor;
        return;
      case InterleaveAnswer::kInvalid:
        PrintText(At(kAnswerMessageRow, 1) + "Invalid entry; please try again." + std::string(16, ' '));
        break;
      case InterleaveAnswer::kOutOfRange:
        PrintText(At(kAnswerMessageRow, 1) + "Please choose an interleave factor from 1 to 16.");
        break;
    }
  }
}

}  // namespace fdu::hdprep
