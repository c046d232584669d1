/*
 * Checks the naming model and the answers it accepts or refuses, using the default machine and
 * small profiles parsed from text. The first test looks at the parts and details on offer; the
 * other two pass tables of typed answers through CheckAnswer, one for the spelling that comes back
 * and one for the error text.
 */
#include "hunt/naming.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hunt {
namespace {

// Returns null for a part the machine lacks, which the tests use to check absence. The pointer
// leads into m, so the model must outlive it.
const PartToName* Find(const NamingModel& m, const std::string& part) {
  auto it = std::find_if(m.parts.begin(), m.parts.end(),
                         [&](const PartToName& p) { return p.part == part; });
  return it == m.parts.end() ? nullptr : &*it;
}

TEST(NamingModel, ListsThisMachinesPartsWithTheirDetails) {
  const NamingModel m = MakeNamingModel(machine::DefaultProfile());
  // An ASSERT stops the test here if the part list is not as expected, before the lines that
  // dereference what Find returns.
  ASSERT_NE(Find(m, "COM2"), nullptr);
  EXPECT_EQ(Find(m, "Multiport board 1"), nullptr) << "the default machine has no board";
  EXPECT_EQ(Find(m, "Real time clock")->input, PartToName::Input::kNone);
  EXPECT_EQ(Find(m, "COM1 loopback plug")->input, PartToName::Input::kChoice);
  EXPECT_EQ(Find(m, "COM1 loopback plug")->choices,
            (std::vector<std::string>{"TX-RX", "RTS-CTS", "DTR-DSR", "DTR-DCD", "DTR-RI"}));
  EXPECT_EQ(Find(m, "Front panel")->choices,
            (std::vector<std::string>{"button 1", "button 2", "button 3", "LCD"}));
  EXPECT_EQ(Find(m, "LPT1")->choices.size(), 8u + 5u) << "data bits 0-7, control bits 0-4";
  EXPECT_EQ(Find(m, "Expansion memory")->input, PartToName::Input::kTyped);
  // The hint gives the highest numbers, not the counts: 615 cylinders and 4 heads read as 0..614
  // and 0..3.
  EXPECT_EQ(Find(m, "Hard disk C")->hint, "a track: cylinder 0..614 head 0..3");
  const NamingModel terminal = MakeNamingModel(machine::ParseProfile("[vendor]\nconsole = \"terminal\"\n", "t"));
  EXPECT_EQ(Find(terminal, "Keyboard"), nullptr) << "the keyboard test cannot run on a terminal";
}

// An answer in any case and spacing comes back in --reveal's spelling.
TEST(CheckAnswer, TakesAnySpellingAndGivesTheCataloguesBack) {
  const NamingModel m = MakeNamingModel(machine::DefaultProfile());
  // The rows vary case, blanks around and between words, and the h after a number; one leaves the
  // detail out, which is a valid answer.
  struct Case {
    const char* part;
    const char* detail;
    Answer answer;
  } cases[] = {
      {"real time clock", "", {"Real time clock", ""}},
      {"  Expansion   Memory ", "1f1234", {"Expansion memory", "1F1234h"}},
      {"Expansion memory", "1F1234H", {"Expansion memory", "1F1234h"}},
      {"Expansion memory", "Bank 12", {"Expansion memory", "bank 12h"}},
      {"Expansion memory", "banks 18h-1bh", {"Expansion memory", "banks 18h-1Bh"}},
      {"com1 LOOPBACK plug", "rts-cts", {"COM1 loopback plug", "RTS-CTS"}},
      {"keyboard", "j", {"Keyboard", "J"}},
      {"hard disk c", "Cylinder 12  head 3", {"Hard disk C", "cylinder 12 head 3"}},
      {"lpt1", "CONTROL bit 4", {"LPT1", "control bit 4"}},
      {"display adapter", "Intensity", {"Display adapter", "intensity"}},
  };
  for (const Case& c : cases) {
    const AnswerCheck check = CheckAnswer(m, c.part, c.detail);
    // Must be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(check.answer.has_value()) << c.part << ": " << check.error;
    EXPECT_EQ(*check.answer, c.answer) << c.part << " " << c.detail;
  }
}

TEST(CheckAnswer, SaysWhatIsWrongWithAnAnswer) {
  // The only serial port is at 3F8h, which makes it COM1, so COM2 is a part this machine lacks.
  const NamingModel m = MakeNamingModel(machine::ParseProfile("[[serial]]\nbase = 0x3F8\nloopback = true\n", "t"));
  // Only the start of each error is given, so long lists need not be spelled out. The refused
  // details cover a digit that is not hexadecimal, an address one past FFFFFFh, a range running
  // backwards, head 4 where the last is 3, and a negative cylinder.
  struct Case {
    const char* part;
    const char* detail;
    const char* error_starts;
  } cases[] = {
      {"COM2", "", "this machine has no part \"COM2\"; its parts are: Expansion memory, "},
      {"Real time clock", "fast", "\"Real time clock\" takes no detail, only its name"},
      {"Keyboard", "Y", "\"Y\" is no detail of Keyboard; it is one of: Q, W, E,"},
      {"Expansion memory", "bank 1G", "\"bank 1G\" is no detail of Expansion memory; give an address such as 1F1234h, banks such as 18h-1Bh or a bank such as bank 12h"},
      {"Expansion memory", "1000000", "\"1000000\" is no detail"},
      {"Expansion memory", "banks 1Fh-18h", "\"banks 1Fh-18h\" is no detail"},
      {"Hard disk C", "cylinder 1 head 4", "\"cylinder 1 head 4\" is no detail"},
      {"Hard disk C", "cylinder -1 head 0", "\"cylinder -1 head 0\" is no detail"},
  };
  for (const Case& c : cases) {
    const AnswerCheck check = CheckAnswer(m, c.part, c.detail);
    EXPECT_FALSE(check.answer.has_value()) << c.part << " " << c.detail;
    EXPECT_TRUE(check.error.starts_with(c.error_starts)) << check.error;
  }
}

}  // namespace
}  // namespace hunt
