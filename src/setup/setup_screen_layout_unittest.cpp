// The setup screen on the simulated machine, checked cell by cell against its
// documented layout: every text at its row and column in the attribute of
// its palette index, for each of the four option sets and the terminal.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "console/console_state.h"
#include "console/startup.h"
#include "setup/register_setup.h"
#include "test_support/layout_check.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

using test_support::ExpectedText;
using test_support::ExpectTexts;
using test_support::KeyBarLabels;

void RunSetupProgram() {
  RegisterSetupScreen();
  Startup();
}

// What every setup screen shows, whatever the machine has. A new machine's
// CMOS has lost its power, so the factory settings are on the screen.
std::vector<ExpectedText> CommonTexts(bool terminal) {
  std::vector<ExpectedText> texts = {
      {1, 27, " Setup System Configuration ", 0},
      {3, 3, "Memory:", 5},
      {4, 6, "Standard memory:", 5},
      {4, 23, "  640", 5},
      {4, 29, "Kbytes", 5},
      {4, 46, "Expansion memory:", 5},
      {4, 64, " 1024", 5},
      {4, 70, "Kbytes", 5},
      {6, 3, "Mass Storage:", 5},
      {7, 6, "Diskette drive A:", 5},
      {7, 24, " 5.25\" 1.2MB High-density diskette drive  ", 1},
      {8, 6, "Diskette drive B:", 5},
      {8, 23, " ", 5},
      {8, 24, " 5.25\" 360KB Double-density diskette drive", 2},
      {9, 6, "Hard disk drive C: Type:", 5},
      {9, 30, " ", 5},
      {9, 31, "  2", 2},
      {9, 34, "      20 Mbytes   Cylinders:  615   Heads:  4", 5},
      {10, 6, "Hard disk drive D: Type:", 5},
      {10, 31, "  0", 2},
      {10, 34, "         Not installed                        ", 5},
      {12, 3, "Video Display:", 5},
      {13, 6, "Primary display adapter:", 5},
      {13, 31,
       terminal ? " No display adapter installed        " : " Color Graphics Adapter - 80 columns ",
       2},
      {15, 3, "General System Options:", 5},
      {16, 6, "Date:", 5},
      {16, 19, " ", 5},
      {16, 20, "10/06/87", 2},
      {16, 31, "Time:", 5},
      // The time runs from the DOS clock; its second depends on how long
      // start-up took, only its form and colour are fixed.
      {16, 36, " ", 5},
      {22, 2, "  Prev  ", 7},
      {23, 2, " Choice ", 7},
      {22, 12, "  Next  ", 7},
      {23, 12, " Choice ", 7},
      {22, 22, "Default ", 7},
      {23, 22, "Settings", 7},
      {22, 32, "Restore ", 7},
      {23, 32, "Settings", 7},
      {22, 43, "  Save  ", 7},
      {23, 43, "Settings", 7},
      {22, 53, "        ", 7},
      {23, 53, "        ", 7},
      {22, 63, "  Help  ", 7},
      {23, 63, "        ", 7},
      {22, 73, "  Main  ", 7},
      {23, 73, "  Menu  ", 7},
      {25, 2, "The configuration data has been erased; the default values are shown above.", 3},
  };
  const std::vector<ExpectedText> labels = KeyBarLabels(terminal);
  texts.insert(texts.end(), labels.begin(), labels.end());
  return texts;
}

// The general system options of each kind of machine, with the factory
// options byte 81h: high speed, switches and panel on, LCD on, keyclick off.
const std::vector<ExpectedText> kPanelAndSpeed = {
    {17, 6, "System speed:", 5}, {17, 20, "12.5 Mhz", 2},   {17, 31, "Front panel controls:", 5},
    {17, 53, "On ", 2},          {17, 59, "LCD panel:", 5}, {17, 73, "On ", 2},
    {18, 6, "Keyclick:", 5},     {18, 20, "Off", 2},
};
const std::vector<ExpectedText> kSpeedNoPanel = {
    {17, 6, "System speed:", 5},
    {17, 20, "12.5 Mhz", 2},
    {17, 31, "Clock speed switch:", 5},
    {17, 51, "On ", 2},
    // Keyclick is not offered on this machine: its row stays empty.
    {18, 6, "                  ", 5},
    {17, 54, "                         ", 5},
};
const std::vector<ExpectedText> kPanelFixedSpeed = {
    {17, 6, "Front panel controls:", 5},
    {17, 28, "On ", 2},
    {17, 34, "LCD panel:", 5},
    {17, 48, "On ", 2},
    {17, 51, "                            ", 5},
    {18, 6, "Keyclick:", 5},
    {18, 20, "Off", 2},
};
const std::vector<ExpectedText> kKeyclickOnly = {
    {17, 6, "                                                                        ", 5},
    {18, 6, "Keyclick:", 5},
    {18, 20, "Off", 2},
};

struct Variant {
  const char* name;
  const char* profile;
  bool terminal;
  const Palette* palette;
  const std::vector<ExpectedText>* options;
};

const Variant kVariants[] = {
    {"front panel, speed selectable", "", false, &ColourPalette, &kPanelAndSpeed},
    {"speed selectable, no front panel, no keyclick",
     "[vendor]\nfront_panel = false\nkeyclick = false\n", false, &ColourPalette, &kSpeedNoPanel},
    {"front panel, fixed speed", "[vendor]\nspeed_selectable = false\n", false, &ColourPalette,
     &kPanelFixedSpeed},
    {"keyclick only", "[vendor]\nfront_panel = false\nspeed_selectable = false\n", false,
     &ColourPalette, &kKeyclickOnly},
    {"terminal", "[vendor]\nconsole = \"terminal\"\n", true, &MonochromePalette, &kPanelAndSpeed},
};

TEST(SetupScreenLayoutTest, EachKindOfMachineShowsItsFieldsAtTheirPlaces) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    test_support::MachineFixture fixture(v.profile);
    fixture.set_attributes(true);
    const char* script = v.terminal ? "key A\nsnap setup\n" : "key F1\nsnap setup\n";
    const test_support::RunResult run = fixture.Run(script, RunSetupProgram);
    const test_support::Snapshot& setup = run.Snap("setup");
    ExpectTexts(setup, CommonTexts(v.terminal), *v.palette);
    ExpectTexts(setup, *v.options, *v.palette);
    EXPECT_EQ(setup.Field("cursor"), "hidden");
    EXPECT_TRUE(
        std::regex_match(setup.Text(16, 37, 8), std::regex(R"( [89]:[0-5][0-9]:[0-5][0-9])")))
        << setup.Text(16, 37, 8);
    for (int column = 37; column < 45; ++column) {
      EXPECT_EQ(setup.Attribute(16, column), (*v.palette)[kPalValue]) << column;
    }
    // The frame: rows 1 to 20.
    EXPECT_EQ(setup.Text(20, 1, 1), "\u255A");
    EXPECT_EQ(setup.Text(20, 80, 1), "\u255D");
    EXPECT_EQ(setup.Attribute(20, 1), (*v.palette)[kPalFrame]);
  }
}

}  // namespace
}  // namespace fdu
