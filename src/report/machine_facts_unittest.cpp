// The report reads the equipment and the configuration from outside the
// machine; what it says must be what the equipment check and the setup
// screen show on the same machine.
#include "report/machine_facts.h"

#include <gtest/gtest.h>

#include "report/report_testing.h"

namespace report {
namespace {

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// The machines whose differences the two screens show.
const char* const kProfiles[] = {"",           "plain-at",          "no-front-panel",  "panel-fixed-speed",
                                 "speed-no-panel", "terminal-console", "monochrome",   "ega-option-rom",
                                 "multiport-2-boards", "no-coprocessor", "only-com2", "two-parallel-ports",
                                 "small-memory",  "no-extended-memory", "speed-codes-13", "keyclick-stuck"};

class MachineFactsTest : public testing::TestWithParam<const char*> {
 protected:
  // On a terminal console the letters A..H stand for F1..F8.
  std::string Keys(std::string script) const {
    if (std::string_view(GetParam()) != "terminal-console") return script;
    for (char f = '8'; f >= '1'; --f) {
      const std::string key = std::string("key F") + f + "\n";
      for (size_t at = script.find(key); at != std::string::npos; at = script.find(key)) {
        script.replace(at, key.size(), std::string("key ") + static_cast<char>('A' + (f - '1')) + "\n");
      }
    }
    return script;
  }
};

TEST_P(MachineFactsTest, TheEquipmentIsWhatTheEquipmentCheckLists) {
  const WatchedRun run = RunWatched(GetParam(), Keys("key F2\nsnap check\nkey Y\n"));
  ASSERT_TRUE(run.data.equipment);
  const std::vector<std::string> lines = EquipmentLines(*run.data.equipment, run.data.profile);
  ASSERT_EQ(lines.size(), 11u);
  const frontend::Snapshot& check = run.Snap("check");
  for (size_t i = 0; i < lines.size(); ++i) {
    const int row = static_cast<int>(5 + i);
    const int column = i < 2 ? 5 : 10;
    EXPECT_EQ(check.Text(row, column, static_cast<int>(lines[i].size())), lines[i]) << "row " << row;
  }
}

// Each field the report gives stands on the setup screen after its label;
// and the setup screen shows no field the report leaves out.
void ExpectSetupScreenShows(const SetupView& view, const frontend::Snapshot& setup) {
  for (const SetupLine& line : view.lines) {
    bool found = false;
    for (const std::string& row : setup.rows) {
      const size_t at = row.find(line.label);
      if (at == std::string::npos) continue;
      found = true;
      // The clock runs on between the screen and the switch-off.
      if (line.label == "Time:" || line.value.starts_with("(")) break;
      EXPECT_EQ(Trimmed(row.substr(at + line.label.size())).substr(0, line.value.size()), line.value)
          << line.label;
    }
    EXPECT_TRUE(found) << "no " << line.label << " on the setup screen";
  }
  for (std::string_view label : {"System speed:", "Clock speed switch:", "Front panel controls:", "LCD panel:",
                                 "Keyclick:"}) {
    const bool shown = setup.Contains(label);
    const bool given = std::any_of(view.lines.begin(), view.lines.end(),
                                   [&](const SetupLine& l) { return l.label == label; });
    EXPECT_EQ(shown, given) << label;
  }
  for (const std::string& message : view.messages) EXPECT_TRUE(setup.Contains(message)) << message;
}

TEST_P(MachineFactsTest, TheConfigurationIsWhatTheSetupScreenShows) {
  // A new machine: the battery lost, the defaults shown.
  const WatchedRun fresh = RunWatched(GetParam(), Keys("key F1\nsnap setup\n"));
  ASSERT_TRUE(fresh.data.equipment && fresh.data.cmos);
  const SetupView erased = ReadSetupView(*fresh.data.cmos, *fresh.data.equipment, fresh.data.profile);
  ASSERT_EQ(erased.messages.size(), 1u);
  ExpectSetupScreenShows(erased, fresh.Snap("setup"));
  // Saved and restarted: the configuration as CMOS holds it, changed in
  // every field that takes a choice here.
  const WatchedRun saved = RunWatched(
      GetParam(), Keys("key F1\nkey F2\nkey Down\nkey F1\nkey Down\nkey F2\nkey Down\nkey F1\nkey Down\n"
                       "key F2\nkey End\nkey F2\nsnap changed\nkey F5\nkey F5\nkey F1\nsnap setup\n"));
  // The changes were made (the screen before the save is not the one after
  // a restart of a new machine).
  EXPECT_NE(saved.Snap("changed").rows, fresh.Snap("setup").rows);
  ASSERT_TRUE(saved.data.equipment && saved.data.cmos);
  const SetupView kept = ReadSetupView(*saved.data.cmos, *saved.data.equipment, saved.data.profile);
  EXPECT_TRUE(kept.messages.empty());
  ExpectSetupScreenShows(kept, saved.Snap("setup"));
}

INSTANTIATE_TEST_SUITE_P(Machines, MachineFactsTest, testing::ValuesIn(kProfiles),
                         [](const testing::TestParamInfo<const char*>& c) {
                           std::string name = *c.param ? c.param : "default";
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace report
