/*
 * Checks reading a profile from text and from files: the defaults, the shipped machines, the ends
 * of the allowed ranges and the wording of refusals. The tests that expect success mostly start
 * from a default Profile, change the fields that should differ and compare the two, so an unwanted
 * change shows as well as a missing one. The tests of refused values pass each text through
 * ErrorOf and compare the whole message. The tests share only constants and helpers and write no
 * files, so they can run in any order.
 */
#include "machine/profile/profile.h"
#include "machine/profile/profile_testing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace machine {
namespace {

// The closing slash belongs to the value: file names are appended directly, and the directory test
// expects it back in its message.
const std::string kProfiles = std::string(FDU_SOURCE_DIR) + "/profiles/";

// Binary mode leaves the line ends as they are on disk, so the result can be compared byte for
// byte. A file that cannot be opened gives an empty string rather than an error, which the caller
// then sees as a mismatch.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The fixed source name is why the expected messages begin with "test.toml: ". A text that is
// accepted yields "(no error)", which matches none of them.
std::string ErrorOf(std::string_view text) { return ProfileErrorOf(text, "test.toml"); }

// The defaults exist both as a text and as the member initialisers of Profile. A default changed
// only in the shipped file or only in the struct fails here.
TEST(ProfileTest, BuiltInDefaultIsTheShippedFileAndTheStructDefaults) {
  std::string file = ReadFile(kProfiles + "corvex-286.toml");
  // This compares the raw text before any parsing, so comments and spacing count too.
  EXPECT_EQ(file, DefaultProfileText());
  EXPECT_EQ(ParseProfile(file, "corvex-286.toml"), DefaultProfile());
  // Code that builds a Profile{} by hand gets the same machine as the text.
  EXPECT_EQ(DefaultProfile(), Profile{});
}

// The test before this one only shows that the sources of the default agree with each other. The
// literal values here also catch a default that was changed in all of them at once.
TEST(ProfileTest, DefaultIsAHealthyCorvex) {
  Profile p = DefaultProfile();
  EXPECT_EQ(p.model, 0xFC);
  EXPECT_TRUE(p.vendor_extensions && p.front_panel && p.speed_selectable && p.keyclick &&
              p.keyclick_follows_bios_bit);
  // The low digit, 1, is the code of the standard speed and the high digit, 3, that of the high
  // speed; HasSpeedCode and ProcessorMhz split the byte the same way.
  EXPECT_EQ(p.speed_codes, 0x31);
  EXPECT_EQ(p.base_memory_kb, 640);
  EXPECT_EQ(p.extended_memory_kb, 1024);
  EXPECT_EQ(p.display, DisplayAdapter::kColour);
  EXPECT_DOUBLE_EQ(p.refresh_hz, 59.92);
  // The displayed lines must stay below the total: 200 of 262 leave 62 lines in each frame that
  // show no picture.
  EXPECT_EQ(p.displayed_lines, 200);
  EXPECT_EQ(p.total_lines, 262);
  EXPECT_EQ(p.diskette_a, DisketteType::k1200K);
  EXPECT_EQ(p.diskette_b, DisketteType::k360K);
  EXPECT_EQ(p.hard_disk_c, 2);
  // ASSERT rather than EXPECT, because the next lines index the list and would read past the end
  // of a shorter one.
  ASSERT_EQ(p.serial.size(), 2u);
  // The values are the base address, the interrupt line and whether a loopback plug is fitted; the
  // empty braces leave the remaining members at their defaults.
  EXPECT_EQ(p.serial[0], (SerialPortProfile{0x3F8, 4, true, {}, {}}));
  EXPECT_EQ(p.serial[1], (SerialPortProfile{0x2F8, 3, true, {}, {}}));
  ASSERT_EQ(p.parallel.size(), 1u);
  EXPECT_EQ(p.parallel[0], (ParallelPortProfile{0x378, 7, true, {}}));
  EXPECT_TRUE(p.multiport.empty());
}

// Each case pairs a file with the edit that turns a default Profile into the machine the file must
// give. The list is kept by hand, so a new profile is covered only once it has a row. Files that
// carry clock or disk faults are checked in profile_faults_unittest.cpp.
TEST(ProfileTest, EveryShippedProfileParsesToItsMachine) {
  struct Case {
    const char* file;
    std::function<void(Profile&)> change;  // what differs from the default
  };
  const Case cases[] = {
      {"corvex-286.toml", [](Profile&) {}},
      {"terminal-console.toml", [](Profile& p) { p.console = ConsoleType::kTerminal; }},
      {"plain-at.toml",
       [](Profile& p) {
         // Each flag is listed because ReadVendor reads them one by one and derives none from
         // another: switching vendor_extensions off does not clear the rest.
         p.vendor_extensions = false;
         p.front_panel = false;
         p.speed_selectable = false;
         p.speed_switch_enabled = false;
         p.keyclick = false;
         p.keyclick_follows_bios_bit = false;
       }},
      {"wrong-model.toml", [](Profile& p) { p.model = 0xFE; }},
      {"monochrome.toml",
       [](Profile& p) {
         p.display = DisplayAdapter::kMonochrome;
         p.refresh_hz = 50;
         // Both line counts have to change together. With the default total of 262, a displayed
         // count of 350 would be refused.
         p.displayed_lines = 350;
         p.total_lines = 370;
       }},
      {"colour-400-lines.toml",
       [](Profile& p) {
         // A real change, since the default is 59.92 and the comparison does not round.
         p.refresh_hz = 60;
         p.displayed_lines = 400;
         p.total_lines = 449;
       }},
      {"colour-70hz.toml", [](Profile& p) { p.refresh_hz = 70; }},
      {"no-front-panel.toml",
       [](Profile& p) {
         // Unlike plain-at.toml, this machine keeps its vendor extensions and its key click; only
         // the panel and the choice of speed go.
         p.front_panel = false;
         p.speed_selectable = false;
       }},
      {"keyclick-stuck.toml", [](Profile& p) { p.keyclick_follows_bios_bit = false; }},
      {"two-parallel-ports.toml",
       [](Profile& p) { p.parallel = {{0x378, 7, true, {}}, {0x278, 5, true, {}}}; }},
      {"no-ports.toml",
       [](Profile& p) {
         p.serial.clear();
         p.parallel.clear();
       }},
      {"faulty-parallel-no-plug.toml", [](Profile& p) { p.parallel[0].loopback = false; }},
      {"faulty-parallel-data-bit-stuck.toml",
       [](Profile& p) { p.parallel[0].faults.data_stuck_low = 0x01; }},
      {"faulty-parallel-control-bit-stuck.toml",
       [](Profile& p) { p.parallel[0].faults.control_stuck_low = 0x02; }},
      {"faulty-parallel-irq-not-wired.toml",
       [](Profile& p) { p.parallel[0].faults.irq_not_wired = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A fresh default for each case, so that one case's change cannot leak into the next.
    Profile expected;
    std::string name = c.file;
    // Cuts the 5 characters of ".toml": "corvex-286.toml" has 15, which leaves the 10 of
    // "corvex-286". Every file name in the table must therefore end in ".toml". The name is set
    // before the case's change runs, so a case could still override it.
    expected.name = name.substr(0, name.size() - 5);
    c.change(expected);
    EXPECT_EQ(LoadProfileFile(kProfiles + c.file), expected);
  }
}

// Naming a table does not reset the keys it leaves out: [memory] with only base_kb keeps the
// default extended memory.
TEST(ProfileTest, KeysNotGivenKeepTheDefault) {
  Profile p = ParseProfile("[memory]\nbase_kb = 512\n[vendor]\nconsole = \"terminal\"\n", "t");
  Profile expected;
  expected.base_memory_kb = 512;
  expected.console = ConsoleType::kTerminal;
  EXPECT_EQ(p, expected);
  // An empty text is a valid profile and gives the default machine.
  EXPECT_EQ(ParseProfile("", "empty"), Profile{});
}

// Lists are replaced whole, not merged entry by entry: the default has two serial ports, and a
// text with a single [[serial]] entry leaves one.
TEST(ProfileTest, PortListsReplaceTheDefaultOnes) {
  Profile p = ParseProfile(
      "[[serial]]\nbase = 0x2F8\nirq = 3\n"
      "[[parallel]]\nbase = 0x3BC\n[[parallel]]\nbase = 0x278\nloopback = true\n"
      "[[multiport]]\nbank = 13\n",
      "t");
  // An entry's missing keys take the entry defaults: no loopback plug, the
  // AT's interrupt line for the base.
  ASSERT_EQ(p.serial.size(), 1u);
  EXPECT_EQ(p.serial[0], (SerialPortProfile{0x2F8, 3, false, {}, {}}));
  ASSERT_EQ(p.parallel.size(), 2u);
  // Neither parallel entry gives an irq, so it follows from the base: 7 for 0x3BC here and 5 for
  // 0x278 below.
  EXPECT_EQ(p.parallel[0], (ParallelPortProfile{0x3BC, 7, false, {}}));
  EXPECT_EQ(p.parallel[1], (ParallelPortProfile{0x278, 5, true, {}}));
  ASSERT_EQ(p.multiport.size(), 1u);
  EXPECT_EQ(p.multiport[0].bank, 13);

  // An empty array means no ports at all, whereas leaving the key out keeps the default ports.
  Profile none = ParseProfile("serial = []\nparallel = []\n", "t");
  EXPECT_TRUE(none.serial.empty());
  EXPECT_TRUE(none.parallel.empty());
}

// The ends of the ranges are themselves allowed. The test of bad values holds several direct
// neighbours that are not, such as 15361 for extended_kb and 256 for model.
TEST(ProfileTest, ValuesAtTheEdgesOfTheirRanges) {
  Profile p = ParseProfile(
      "model = 0\n[memory]\nbase_kb = 64\nextended_kb = 15360\n"
      "[display]\nrefresh_hz = 200\ndisplayed_lines = 1023\ntotal_lines = 1024\n"
      "[hard_disk]\nc = 255\nd = 0\n[rtc]\nstart = \"2000-02-29 23:59:59\"\n",
      "t");
  EXPECT_EQ(p.model, 0);
  EXPECT_EQ(p.base_memory_kb, 64);
  EXPECT_EQ(p.extended_memory_kb, 15360);
  EXPECT_DOUBLE_EQ(p.refresh_hz, 200.0);
  // The largest value possible, since it must be below total_lines, which itself ends at 1024.
  EXPECT_EQ(p.displayed_lines, 1023);
  EXPECT_EQ(p.hard_disk_c, 255);
  // The year 2000 is a leap year because it divides by 400, so this day exists; 29 February 1987
  // is refused in the next test. The profile keeps the start time as text.
  EXPECT_EQ(p.rtc_start, "2000-02-29 23:59:59");
}

// A message has the form source, key path, problem, with list entries counted from 0. The whole
// string is compared, so the wording, the order of the choices and the use of hexadecimal are all
// fixed here. Out-of-range numbers are shown as written, for example 0x100 for model = 256, so a
// reader has to check the range before it narrows the value.
TEST(ProfileTest, BadValuesNameTheFileTheKeyAndTheProblem) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"colour = true\n", "test.toml: colour: unknown key"},
      {"[display]\ncolor = 1\n", "test.toml: display.color: unknown key"},
      {"[extras]\n", "test.toml: extras: unknown key"},
      {"[[serial]]\nbase = 0x3F8\nspeed = 9600\n", "test.toml: serial[0].speed: unknown key"},
      {"vendor = 1\n", "test.toml: vendor: expected a table, got an integer"},
      {"model = \"FC\"\n", "test.toml: model: expected an integer, got a string"},
      {"model = 256\n", "test.toml: model: must be 0x0 to 0xFF, got 0x100"},
      {"model = -1\n", "test.toml: model: must be 0x0 to 0xFF, got -0x1"},
      {"name = \"../etc\"\n",
       "test.toml: name: must be 1 to 64 letters, digits, '.', '_' or '-' and not start with "
       "'.', got \"../etc\""},
      {"[vendor]\nfront_panel = \"yes\"\n",
       "test.toml: vendor.front_panel: expected a boolean, got a string"},
      {"[vendor]\nconsole = \"serial\"\n",
       "test.toml: vendor.console: must be one of \"keyboard\", \"terminal\", got \"serial\""},
      {"[vendor]\nspeed_codes = 0x100\n",
       "test.toml: vendor.speed_codes: must be 0x0 to 0xFF, got 0x100"},
      {"[vendor]\nspeed_codes = 0x05\nhigh_mhz = 12\n",
       "test.toml: vendor.high_mhz: must be 6, 8, 10, 12.5 or 16, got 12"},
      {"[vendor]\nspeed_codes = 0x05\nstandard_mhz = \"6\"\n",
       "test.toml: vendor.standard_mhz: expected a number, got a string"},
      {"[vendor]\nspeed_codes = 0x05\nstandard_mhz = nan\n",
       "test.toml: vendor.standard_mhz: must be 6, 8, 10, 12.5 or 16, got nan"},
      {"[vendor]\nstandard_mhz = 8\n",
       "test.toml: vendor.standard_mhz: the speed code (vendor.speed_codes = 0x31) names the "
       "standard clock; give it only for a BIOS without a code for it"},
      {"[vendor]\nspeed_codes = 0x71\nstandard_mhz = 6\n",
       "test.toml: vendor.standard_mhz: the speed code (vendor.speed_codes = 0x71) names the "
       "standard clock; give it only for a BIOS without a code for it"},
      {"[memory]\nbase_kb = 32\n", "test.toml: memory.base_kb: must be 64 to 640, got 32"},
      {"[memory]\nbase_kb = 641\n", "test.toml: memory.base_kb: must be 64 to 640, got 641"},
      {"[memory]\nextended_kb = 15361\n",
       "test.toml: memory.extended_kb: must be 0 to 15360, got 15361"},
      {"[coprocessor]\npresent = 1\n",
       "test.toml: coprocessor.present: expected a boolean, got an integer"},
      {"[display]\nadapter = \"color\"\n",
       "test.toml: display.adapter: must be one of \"colour\", \"monochrome\", \"ega\", \"none\", "
       "got \"color\""},
      {"[display]\nrefresh_hz = 0\n",
       "test.toml: display.refresh_hz: must be above 0 and at most 200, got 0"},
      {"[display]\nrefresh_hz = nan\n",
       "test.toml: display.refresh_hz: must be above 0 and at most 200, got nan"},
      {"[display]\nrefresh_hz = \"60\"\n",
       "test.toml: display.refresh_hz: expected a number, got a string"},
      {"[display]\ndisplayed_lines = 262\n",
       "test.toml: display.displayed_lines: must be below total_lines (262), got 262"},
      {"[display]\ntotal_lines = 0\n", "test.toml: display.total_lines: must be 2 to 1024, got 0"},
      {"[keyboard]\ntype = 101\n", "test.toml: keyboard.type: expected a string, got an integer"},
      {"[keyboard]\ntype = \"83\"\n",
       "test.toml: keyboard.type: must be one of \"101\", \"102\", \"84\", got \"83\""},
      {"[diskette]\nb = \"2.88M\"\n",
       "test.toml: diskette.b: must be one of \"1.2M\", \"360K\", \"720K\", \"1.44M\", \"none\", "
       "got \"2.88M\""},
      {"[hard_disk]\nd = 256\n", "test.toml: hard_disk.d: must be 0 to 255, got 256"},
      {"serial = 1\n", "test.toml: serial: expected an array of tables, got an integer"},
      {"serial = [1]\n", "test.toml: serial[0]: expected a table, got an integer"},
      {"[[serial]]\n[[serial]]\n[[serial]]\n[[serial]]\n[[serial]]\n",
       "test.toml: serial: at most 4 entries, got 5"},
      {"[[serial]]\nbase = 0x2F9\n",
       "test.toml: serial[0].base: must be a multiple of 8, got 0x2F9"},
      {"[[serial]]\nbase = 0x400\n",
       "test.toml: serial[0].base: must be 0x100 to 0x3F8, got 0x400"},
      {"[[serial]]\nirq = 2\n", "test.toml: serial[0].irq: must be 3 to 15, got 2"},
      {"[[serial]]\nbase = 0x3F8\n[[serial]]\nbase = 0x3F8\n",
       "test.toml: serial[1].base: 0x3F8 overlaps serial[0].base (0x3F8)"},
      {"[[serial]]\nbase = 0x378\nirq = 5\n",
       "test.toml: parallel[0].base: 0x378 overlaps serial[0].base (0x378)"},
      {"[[parallel]]\nbase = 0x3BD\n",
       "test.toml: parallel[0].base: must be 0x3BC, 0x378 or 0x278, got 0x3BD"},
      {"[[parallel]]\n[[parallel]]\n[[parallel]]\n[[parallel]]\n",
       "test.toml: parallel: at most 3 entries, got 4"},
      {"[[parallel]]\nirq = 6\n", "test.toml: parallel[0].irq: must be 5 or 7, got 6"},
      {"[[parallel]]\nirq = 300\n", "test.toml: parallel[0].irq: must be 5 or 7, got 300"},
      {"[[parallel]]\nirq = \"7\"\n",
       "test.toml: parallel[0].irq: expected an integer, got a string"},
      {"[[serial]]\nbase = 0x3F8\nirq = 7\n",
       "test.toml: parallel[0].irq: 7 is the line of serial[0]"},
      {"[[parallel]]\nbase = 0x278\n[[serial]]\nirq = 5\n",
       "test.toml: parallel[0].irq: 5 is the line of serial[0]"},
      {"[[multiport]]\nbank = 256\n",
       "test.toml: multiport[0].bank: must be 0x1 to 0xFF, got 0x100"},
      {"[[multiport]]\nbank = 0\n", "test.toml: multiport[0].bank: must be 0x1 to 0xFF, got 0x0"},
      {"[[multiport]]\nbank = 13\n[[multiport]]\nbank = 13\n",
       "test.toml: multiport[1].bank: 13 is used by multiport[0]"},
      {"[rtc]\nstart = \"1987-02-29 09:00:00\"\n",
       "test.toml: rtc.start: must be \"YYYY-MM-DD HH:MM:SS\" in the years 1980 to 2099, got "
       "\"1987-02-29 09:00:00\""},
      {"[rtc]\nstart = \"1979-12-31 23:59:59\"\n",
       "test.toml: rtc.start: must be \"YYYY-MM-DD HH:MM:SS\" in the years 1980 to 2099, got "
       "\"1979-12-31 23:59:59\""},
      {"[rtc]\nstart = \"1987-10-06 24:00:00\"\n",
       "test.toml: rtc.start: must be \"YYYY-MM-DD HH:MM:SS\" in the years 1980 to 2099, got "
       "\"1987-10-06 24:00:00\""},
      {"[rtc]\nstart = \"1987-10-6 9:00:00\"\n",
       "test.toml: rtc.start: must be \"YYYY-MM-DD HH:MM:SS\" in the years 1980 to 2099, got "
       "\"1987-10-6 9:00:00\""},
      {"[rtc]\nstart = 1987-10-06T09:00:00\n",
       "test.toml: rtc.start: expected a string, got a date-time"},
      // Text from the file is shown on the one line, control characters escaped.
      {"name = \"a\\nb\"\n",
       "test.toml: name: must be 1 to 64 letters, digits, '.', '_' or '-' and not start with "
       "'.', got \"a\\x0Ab\""},
      {"\"odd\\tkey\" = 1\n", "test.toml: odd\\x09key: unknown key"},
  };
  for (const Case& c : cases) {
    // Every case fails at the same source line, so the trace is what tells which text it was.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ErrorOf(c.text), c.message);
  }
}

// Runs all four pairings of mark and line end; no mark with a plain line feed is the control case.
TEST(ProfileTest, AProfileSavedWithAByteOrderMarkOrCrLfLineEndsReadsTheSame) {
  for (const char* mark : {"", "\xEF\xBB\xBF"}) {
    for (const char* end : {"\n", "\r\n"}) {
      // Names the line end in words, since a carriage return would not be visible in the trace.
      SCOPED_TRACE(std::string(mark) + (end[0] == '\r' ? "CRLF" : "LF"));
      // The name key comes directly after the mark, so a mark that is not skipped would spoil it.
      // The carriage returns follow a string, a table header and a comment, and must not become
      // part of any of them.
      const std::string text = std::string(mark) + "name = \"small\"" + end + "[memory]" + end +
                               "base_kb = 512 # less" + end;
      Profile p = ParseProfile(text, "t.toml");
      EXPECT_EQ(p.name, "small");
      EXPECT_EQ(p.base_memory_kb, 512);
    }
  }
}

// Only the start of the message and its being a single line are fixed; the description after the
// line number is left open.
TEST(ProfileTest, SyntaxErrorsGiveTheLineOnOneLine) {
  const char* texts[] = {"name = \"x\"\n\n[memory\nbase_kb = 1\n", "name = \"x\"\nmodel = = 3\n",
                         "a = 1\na = 2\n"};
  const int lines[] = {3, 2, 2};
  for (size_t i = 0; i < std::size(texts); ++i) {
    SCOPED_TRACE(texts[i]);
    std::string message = ErrorOf(texts[i]);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(message.rfind("test.toml: line " + std::to_string(lines[i]) + ": ", 0), 0u)
        << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

TEST(ProfileTest, UnreadableFilesSayWhy) {
  // The lambda selects the ProfileErrorOf that takes a function, so the path is opened as a file
  // and not parsed as profile text.
  auto error_of = [](const std::string& path) {
    return ProfileErrorOf([&] { LoadProfileFile(path); });
  };
  std::string missing = kProfiles + "no-such-machine.toml";
  // The last part is the system's own text for the error.
  EXPECT_EQ(error_of(missing), missing + ": cannot read: No such file or directory");
  EXPECT_EQ(error_of(kProfiles), kProfiles + ": cannot read: it is a directory");
  // Reading this device never reaches an end, so the kind of file has to be checked before its
  // contents are read.
  EXPECT_EQ(error_of("/dev/zero"), "/dev/zero: cannot read: it is a device, not a regular file");
}

}  // namespace
}  // namespace machine
