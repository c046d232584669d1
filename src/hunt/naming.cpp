/*
 * Works out which parts of a machine can be named and checks a typed answer against them. Details
 * walks the fault catalogue and gathers, for each part, what a frontend shows and which typed
 * forms it accepts. MakeNamingModel keeps the shown half and the profile; CheckAnswer runs Details
 * again on that profile, finds the part by its folded name and lets its input kind decide how the
 * detail is read. Whatever the typing, an accepted answer comes back in one canonical spelling.
 */
#include "hunt/naming.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "hunt/catalogue.h"
#include "hunt/machine_parts.h"

namespace hunt {

namespace {

// Lower case, blanks at the ends gone and those between words made one.
std::string Folded(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      // A blank is only noted here and written once another character follows, so blanks at the
      // end never reach out; those at the start are ignored because out is still empty.
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// A number in hexadecimal, with or without its h; none past `max`.
std::optional<uint32_t> Hex(std::string_view text, uint32_t max) {
  // Expects folded text, so only a small h is taken off. Eight digits are the most that fit 32
  // bits, and the end check below refuses leftovers such as the g in 1g.
  if (text.ends_with('h')) text.remove_suffix(1);
  uint32_t value = 0;
  if (text.empty() || text.size() > 8) return std::nullopt;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
  return value;
}

std::optional<uint32_t> Decimal(std::string_view text, uint32_t max) {
  uint32_t value = 0;
  // from_chars takes no minus sign for an unsigned type, so -1 is refused and does not wrap to a
  // large number.
  if (text.empty() || text.size() > 6) return std::nullopt;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (error != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
  return value;
}

// The typed forms one part accepts. They are separate flags because several kinds of fault can
// share a part, each adding its own form; cylinders and heads mean something only when track is
// set.
struct Typed {
  bool address = false, banks = false, bank = false, track = false;
  // Hard disk shape for the track's limits.
  uint32_t cylinders = 0, heads = 0;
};

// The typed detail in the spelling --reveal gives; none when it is no such
// detail.
std::optional<std::string> CanonicalTyped(const Typed& t, const std::string& folded) {
  if (t.banks && folded.starts_with("banks ")) {
    const std::string_view range = std::string_view(folded).substr(6);
    const size_t dash = range.find('-');
    if (dash != std::string_view::npos) {
      // For example, 18h-1bh gives 18h and 1Bh and is spelled 18h-1Bh. A range that runs backwards
      // falls through and ends as none.
      auto first = Hex(range.substr(0, dash), 0xFF), last = Hex(range.substr(dash + 1), 0xFF);
      if (first && last && *first <= *last) return fmt::format("banks {:02X}h-{:02X}h", *first, *last);
    }
  }
  if (t.bank && folded.starts_with("bank ")) {
    if (auto bank = Hex(std::string_view(folded).substr(5), 0xFF)) {
      return fmt::format("bank {:02X}h", *bank);
    }
  }
  if (t.address) {
    if (auto address = Hex(folded, 0xFFFFFF)) return fmt::format("{:06X}h", *address);
  }
  if (t.track && folded.starts_with("cylinder ")) {
    const size_t head = folded.find(" head ");
    if (head != std::string::npos) {
      // 9 and 6 are the lengths of the two literals searched for. With no number between them,
      // head is 8 and head - 9 wraps to npos, so the piece is the rest of the text, which Decimal
      // refuses. The limits are counts, so the highest number is one less.
      auto c = Decimal(std::string_view(folded).substr(9, head - 9), t.cylinders - 1);
      auto h = Decimal(std::string_view(folded).substr(head + 6), t.heads - 1);
      if (c && h) return fmt::format("cylinder {} head {}", *c, *h);
    }
  }
  return std::nullopt;
}

std::string HintOf(const Typed& t) {
  std::vector<std::string> forms;
  if (t.address) forms.push_back("an address such as 1F1234h");
  if (t.banks) forms.push_back("banks such as 18h-1Bh");
  if (t.bank) forms.push_back("a bank such as bank 12h");
  if (t.track) forms.push_back(fmt::format("a track: cylinder 0..{} head 0..{}", t.cylinders - 1, t.heads - 1));
  std::string hint;
  for (size_t i = 0; i < forms.size(); ++i) {
    // Three forms read as a, b or c; two as a or b.
    hint += (i == 0 ? "" : i + 1 == forms.size() ? " or " : ", ") + forms[i];
  }
  return hint;
}

struct PartDetails {
  PartToName shown;
  Typed typed;
};

// Merges the catalogue's fault kinds by part, in order of first appearance. A kind that does not
// fit the machine is skipped, so a part is listed only if at least one of its faults fits.
std::vector<PartDetails> Details(const machine::Profile& profile) {
  std::vector<PartDetails> parts;
  for (const FaultKind& k : Catalogue()) {
    if (!k.fits(profile)) continue;
    auto found = std::find_if(parts.begin(), parts.end(),
                              [&](const PartDetails& p) { return p.shown.part == k.part; });
    if (found == parts.end()) {
      parts.push_back({{k.part, PartToName::Input::kNone, {}, {}}, {}});
      // push_back may move the vector's storage, so the iterator is taken afresh.
      found = parts.end() - 1;
    }
    Typed& t = found->typed;
    switch (k.detail) {
      case DetailKind::kAddress: t.address = true; break;
      case DetailKind::kBanks: t.banks = true; break;
      case DetailKind::kBank: t.bank = true; break;
      case DetailKind::kTrack: {
        // The drive letter is the last character of the part's name. HardDiskOf gives none for an
        // absent drive, so this depends on fits having ruled that out.
        const auto g = HardDiskOf(profile, k.part.back() == 'C' ? 0 : 1);
        t.track = true;
        t.cylinders = g->cylinders;
        t.heads = g->heads;
        break;
      }
      default:
        for (std::string& c : DetailChoices(k, profile)) {
          std::vector<std::string>& choices = found->shown.choices;
          if (std::find(choices.begin(), choices.end(), c) == choices.end()) choices.push_back(c);
        }
    }
  }
  // The input kind is settled only after the whole catalogue has been read, as a later kind may
  // add a form. Typed forms win over choices.
  for (PartDetails& p : parts) {
    const Typed& t = p.typed;
    if (t.address || t.banks || t.bank || t.track) {
      p.shown.input = PartToName::Input::kTyped;
      p.shown.hint = HintOf(t);
    } else if (!p.shown.choices.empty()) {
      p.shown.input = PartToName::Input::kChoice;
    }
  }
  return parts;
}

}  // namespace

NamingModel MakeNamingModel(const machine::Profile& profile) {
  NamingModel model;
  for (PartDetails& p : Details(profile)) model.parts.push_back(std::move(p.shown));
  // The typed forms are worked out again from the profile when an answer
  // is checked; keep the profile's shape with the model.
  model.profile = profile;
  return model;
}

// Fills either answer or error: each refusal returns before answer is set.
AnswerCheck CheckAnswer(const NamingModel& model, std::string_view part, std::string_view detail) {
  AnswerCheck check;
  const std::string folded_part = Folded(part);
  const std::vector<PartDetails> details = Details(model.profile);
  auto found = std::find_if(details.begin(), details.end(), [&](const PartDetails& p) {
    return Folded(p.shown.part) == folded_part;
  });
  if (found == details.end()) {
    std::string names;
    for (const PartDetails& p : details) names += (names.empty() ? "" : ", ") + p.shown.part;
    check.error = fmt::format("this machine has no part \"{}\"; its parts are: {}", part, names);
    return check;
  }
  // The part takes the catalogue's spelling, not the user's. An empty detail skips the checks
  // below and is accepted for every part.
  Answer answer{found->shown.part, {}};
  const std::string folded = Folded(detail);
  if (!folded.empty()) {
    const PartToName& p = found->shown;
    switch (p.input) {
      case PartToName::Input::kNone:
        check.error = fmt::format("\"{}\" takes no detail, only its name", p.part);
        return check;
      case PartToName::Input::kChoice: {
        auto choice = std::find_if(p.choices.begin(), p.choices.end(),
                                   [&](const std::string& c) { return Folded(c) == folded; });
        if (choice == p.choices.end()) {
          std::string list;
          for (const std::string& c : p.choices) list += (list.empty() ? "" : ", ") + c;
          check.error = fmt::format("\"{}\" is no detail of {}; it is one of: {}", detail, p.part, list);
          return check;
        }
        answer.detail = *choice;
        break;
      }
      case PartToName::Input::kTyped: {
        std::optional<std::string> canonical = CanonicalTyped(found->typed, folded);
        if (!canonical) {
          check.error = fmt::format("\"{}\" is no detail of {}; give {}", detail, p.part, p.hint);
          return check;
        }
        answer.detail = *canonical;
        break;
      }
    }
  }
  check.answer = std::move(answer);
  return check;
}

}  // namespace hunt
