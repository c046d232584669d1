// The verdict on an answer: right when it names one of the hidden faults
// fully (its part, and its detail where it has one), part right when it
// names the part of one but not its place, wrong otherwise. With several
// hidden faults the best of them counts: the technician who finds one of
// them has found a fault of the machine.
#pragma once

#include <string_view>
#include <vector>

#include "hunt/catalogue.h"
#include "hunt/naming.h"

namespace hunt {

enum class Verdict { kRight, kPartRight, kWrong };

// "right", "part right", "wrong": as the headless line and the record say it.
std::string_view VerdictName(Verdict v);

Verdict Judge(const std::vector<DrawnFault>& hidden, const Answer& answer);

}  // namespace hunt
