#include "hdprep/interleave_screen.h"

#include <optional>
#include <string>

#include "console/console_state.h"
#include "console/keys.h"
#include "console/pc.h"
#include "console/pc_codes.h"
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
  platform::Dos& dos = Pc().dos();
  PrintText(At(kAnswerRow, kAnswerColumn) + std::string(kAnswerField, ' ') +
            At(kAnswerRow, kAnswerColumn));
  std::string answer;
  for (;;) {
    const uint8_t c = dos.ReadCharRaw();
    if (c == 0x00) {
      dos.ReadCharRaw();  // an extended key's scan code: no character of the answer
      continue;
    }
    if (c == kEscape) return std::nullopt;
    if (c == kEnter) return answer;
    if (c == kBackspace) {
      if (!answer.empty()) {
        answer.pop_back();
        for (uint8_t out : {kBackspace, uint8_t{' '}, kBackspace}) dos.WriteChar(out);
      }
      continue;
    }
    if (answer.size() >= kMaxAnswer) {
      Beep();
      continue;
    }
    answer.push_back(static_cast<char>(c));
    dos.WriteChar(c);
  }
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
