// What the host menus of the terminal and the window see of a fault hunt:
// the parts an answer may name, the one answer, and the verdict after it.
// The application fills it from its hunt session. The faults themselves
// are not in it: a frontend cannot show what it was never given, and the
// verdict's text comes only once the answer is taken.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "hunt/naming.h"
#include "machine/host/host.h"

namespace frontend {

class HostHunt {
 public:
  virtual ~HostHunt() = default;

  // The parts and details of this machine, the same whatever was drawn.
  virtual const hunt::NamingModel& naming() const = 0;
  virtual bool answered() const = 0;
  // Takes the answer (checked against naming()) at virtual time `now`: the
  // first is judged and its record written, a later one is ignored. Returns
  // a line about the record to show with the verdict (where it went when
  // not where asked, or why it could not be written); empty when none.
  virtual std::string TakeAnswer(const hunt::Answer& answer, machine::Nanos now) = 0;
  // After the answer: the verdict screen, one line each, none wider than
  // `width`.
  virtual std::vector<std::string> VerdictLines(size_t width) const = 0;
};

}  // namespace frontend
