#include "hunt/verdict.h"

namespace hunt {

std::string_view VerdictName(Verdict v) {
  switch (v) {
    case Verdict::kRight:
      return "right";
    case Verdict::kPartRight:
      return "part right";
    case Verdict::kWrong:
      break;
  }
  return "wrong";
}

Verdict Judge(const std::vector<DrawnFault>& hidden, const Answer& answer) {
  Verdict best = Verdict::kWrong;
  for (const DrawnFault& f : hidden) {
    if (f.kind->part != answer.part) continue;
    // A detail where the fault has none claims a fault the part does not have.
    if (f.detail == answer.detail) return Verdict::kRight;
    best = Verdict::kPartRight;
  }
  return best;
}

}  // namespace hunt
