// Naming the fault: what a host menu item "Name the fault" offers and
// checks, apart from any frontend. First the parts of this machine, in a
// list; then, for a part whose faults have a place a technician can find
// (the bank or address, the key, the wire, the bit, the track...), that
// place as a choice from a list or as a typed value. The detail may always
// be left out: naming the part alone is an answer too.
//
//   const hunt::NamingModel model = hunt::MakeNamingModel(profile);
//   for (const hunt::PartToName& p : model.parts) menu.Add(p.part);
//   ... the user picks p; p.input says whether to list p.choices or ask for
//   a line with p.hint; then:
//   hunt::AnswerCheck check = hunt::CheckAnswer(model, p.part, typed);
//   if (!check.answer) show(check.error); else session.Answer(*check.answer, now);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/profile/profile.h"

namespace hunt {

struct Answer {
  std::string part;    // as the catalogue names it
  std::string detail;  // as --reveal prints it; empty: none given
  friend bool operator==(const Answer&, const Answer&) = default;
};

struct PartToName {
  enum class Input {
    kNone,    // nothing more to say about this part
    kChoice,  // one of `choices`
    kTyped,   // a line of text, as `hint` describes
  };
  std::string part;
  Input input = Input::kNone;
  std::vector<std::string> choices;
  std::string hint;
};

struct NamingModel {
  std::vector<PartToName> parts;  // the parts of this machine, catalogue order
  machine::Profile profile;       // the machine they belong to
};

// The parts the machine of `profile` has (the hunt's own, before its faults)
// with the details each can take.
NamingModel MakeNamingModel(const machine::Profile& profile);

// An answer as typed or scripted: the part in any case, the detail in any
// case and spacing (hexadecimal with or without its h). The answer comes
// back in the catalogue's and --reveal's spelling, or an error to show.
struct AnswerCheck {
  std::optional<Answer> answer;
  std::string error;
};
AnswerCheck CheckAnswer(const NamingModel& model, std::string_view part, std::string_view detail);

}  // namespace hunt
