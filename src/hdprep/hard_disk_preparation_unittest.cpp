// The preparation end to end on the simulated machine: what the screens
// leave in sector 0 of the image, the order the format lays the sectors
// down in, and what a failure leaves behind.
#include <fcntl.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "hdprep/bad_track_list.h"
#include "test_support/hard_disk_surface.h"
#include "test_support/machine_fixture.h"
#include "console/startup.h"
#include "program/program.h"

namespace fdu::hdprep {
namespace {

// 615 cylinders, 4 heads, 17 sectors a track and 512 bytes a sector: 21,411,840 bytes.
constexpr uint64_t kType2Bytes = 615ull * 4 * 17 * 512;

// Reads the profile from the source tree. A file that cannot be opened gives an empty string, not
// a failure here, so a wrong name shows up later in the test.
std::string ShippedProfile(const std::string& name) {
  std::ifstream in(std::string(FDU_SOURCE_DIR) + "/profiles/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The image of a type 2 drive with `sector0` in its first sector, as a
// disk that has been in use would have it.
void SeedImage(const std::string& path, const SectorBytes& sector0) {
  // The ASSERT macros need a function that returns void. A failed one leaves this helper only; the
  // calling test goes on, so its later checks fail too.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  // Growing the emptied file makes everything behind sector 0 read as zeros.
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kType2Bytes)), 0);
  ASSERT_EQ(::pwrite(fd, sector0.data(), sector0.size(), 0), 512);
  ::close(fd);
}

SectorBytes ImageSector0(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Zeroed first, so a missing or short image gives zero bytes, which hold no valid list, and not
  // leftovers from the stack.
  SectorBytes s{};
  in.read(reinterpret_cast<char*>(s.data()), s.size());
  return s;
}

// A sector 0 with a partition table's worth of bytes everywhere and the
// list `list` in its area, stale bytes behind the terminator.
SectorBytes UsedSector(const BadTrackList& list) {
  SectorBytes s;
  // The step of 7 gives 256 different values before the pattern repeats, so a byte that is shifted
  // or cleared by mistake shows in the comparison.
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(i * 7 + 3);
  StoreBadTrackList(s, list);
  return s;
}

std::string Typed(std::initializer_list<const char*> lines) {
  std::string script;
  // Suits accepted lines only: each gets its Y at the confirmation. A refused line asks no
  // question and waits for Esc, so tests type such a line by hand.
  for (const char* line : lines) script += "text \"" + std::string(line) + "\"\nkey Enter\nkey Y\n";
  return script;
}

// F5, drive C, key 1, the lines, Esc, the summary's Esc, then `answer` to
// the save question.
std::string EnterScript(std::initializer_list<const char*> lines, const char* answer) {
  // Fits an answer that saves, because the "saved" snapshot needs the result screen. Of the last
  // two Esc keys, the first ends that screen and the second leaves the preparation menu.
  return "key F5\ntext \"0c1\"\n" + Typed(lines) + "key Esc\nsnap summary\nkey Esc\n" +
         "snap question\ntext \"" + answer + "\"\nsnap saved\nkey Esc\nkey Esc\n";
}

TEST(BadTrackSaveTest, MergesSortsAndKeepsEveryByteOutsideTheList) {
  test_support::MachineFixture fixture;
  const std::string image = fixture.state_dir() + "/hdc.img";
  // The disk's own list is out of order on purpose: the result must show old and new entries
  // sorted together, not just the new ones.
  const SectorBytes before = UsedSector({{300, 1}, {5, 2}});
  SeedImage(image, before);
  // 5,2 is on the disk already; "2 ,0" is refused.
  const test_support::RunResult saved = fixture.RunProgram(
      "key F5\ntext \"0c1\"\n" + Typed({"100,3", "5,2"}) +
      "text \"2 ,0\"\nkey Enter\nsnap refused\nkey Esc\n" + Typed({"  2,  0  "}) +
      "key Esc\nsnap summary\nkey Esc\nsnap question\ntext \"y\"\nsnap saved\nkey Esc\nkey Esc\n");
  EXPECT_EQ(saved.Snap("refused").Text(6, 1, 32), "Incorrect data has been entered.");
  EXPECT_EQ(saved.Snap("summary").Text(1, 1, 18), "BAD TRACKS ENTERED");
  // Typed last but shown first: the summary is sorted, and the blanks around the numbers of "  2,
  // 0  " did not matter.
  EXPECT_EQ(saved.Snap("summary").Text(5, 1, 22), "         2           0");
  EXPECT_EQ(saved.Snap("summary").Text(6, 1, 22), "       100           3");
  // Three entries were confirmed, but 5,2 is dropped as already on the disk, which leaves 2.
  EXPECT_TRUE(saved.Snap("summary").Contains("Number of new bad tracks entered =     2"));
  EXPECT_EQ(saved.Snap("question").Text(1, 1, 46), "Do you want to save new bad track list? (Y/N) ");
  EXPECT_EQ(saved.Snap("saved").Text(1, 1, 30), "Bad track list has been saved.");
  EXPECT_EQ(saved.Snap("saved").Text(3, 1, 41), "Run FDISK and FORMAT to spare bad tracks.");

  // Starting from the old bytes makes the final comparison cover the whole sector: outside the
  // list area nothing may differ, and neither may the stale bytes behind the new terminator.
  SectorBytes expected = before;
  // Cylinder 300 is 012Ch, stored as 2Ch, 01h. Four entries take 4 + 12 + 2 = 18 bytes, where the
  // old two took 12, so the list grows over six stale bytes.
  const uint8_t list[] = {'F', 'F', 'A', 'A', 2, 0, 0,   5, 0, 2,   100, 0, 3,
                          0x2C, 0x01, 1, 'O', 'K'};
  std::copy(std::begin(list), std::end(list), expected.begin() + kListAreaOffset);
  EXPECT_EQ(ImageSector0(image), expected);
}

TEST(BadTrackSaveTest, EightyOldAndFiveNewSave83WithTheOverflowText) {
  test_support::MachineFixture fixture;
  const std::string image = fixture.state_dir() + "/hdc.img";
  BadTrackList old;
  // Cylinders 100 to 179 make 80 entries, which leaves room for three more.
  for (uint16_t c = 100; c < 180; ++c) old.push_back({c, 0});
  SeedImage(image, UsedSector(old));
  const test_support::RunResult run =
      fixture.RunProgram(EnterScript({"5,0", "50,1", "150,2", "400,0", "401,0"}, "Y"));
  EXPECT_EQ(run.Snap("saved").Text(1, 1, 46), "Total number of bad tracks exceeded the limit.");
  EXPECT_EQ(run.Snap("saved").Text(2, 1, 41), "Only first 83 bad tracks have been saved.");
  // Additions are cut before the final sort: 5, 50 and 150 fill the list to 83, while 400 and 401,
  // the last in sorted order, are dropped. No old entry gives way to a new one.
  BadTrackList expected = old;
  expected.push_back({5, 0});
  expected.push_back({50, 1});
  expected.push_back({150, 2});
  SortBadTracks(expected);
  EXPECT_EQ(ReadBadTrackList(ImageSector0(image)), expected);
}

TEST(BadTrackSaveTest, NoOrEscAtTheQuestionWritesNothing) {
  for (const char* answer : {"N", "\\u001b"}) {
    SCOPED_TRACE(answer);
    test_support::MachineFixture fixture;
    const std::string image = fixture.state_dir() + "/hdc.img";
    const SectorBytes before = UsedSector({{7, 1}});
    SeedImage(image, before);
    // The loop's string serves as the trace label and picks the keys; the Esc case sends a key
    // press, not the string itself. N is typed in lower case, so the upper-casing of the answer is
    // tested too.
    const std::string key = std::string(answer) == "N" ? "text \"n\"\n" : "key Esc\n";
    // Spelled out instead of using EnterScript, since declining shows no result screen and the
    // next thing to see is the menu.
    const test_support::RunResult run = fixture.RunProgram(
        "key F5\ntext \"0c1\"\n" + Typed({"9,1"}) + "key Esc\nkey Esc\n" + key +
        "snap menu\nkey Esc\n");
    EXPECT_EQ(run.Snap("menu").Text(1, 1, 21), "HARD DISK PREPARATION");
    EXPECT_EQ(ImageSector0(image), before);
  }
}

TEST(BadTrackSaveTest, AFailedWriteLeavesTheOldListAndSaysSo) {
  test_support::MachineFixture fixture(ShippedProfile("faulty-hd-sector0-write.toml"));
  const std::string image = fixture.state_dir() + "/hdc.img";
  // A list other than the typed one is seeded, so the old sector can be told from a sector the
  // save had managed to change.
  const SectorBytes before = UsedSector({{7, 1}});
  SeedImage(image, before);
  const test_support::RunResult run = fixture.RunProgram(EnterScript({"9,1"}, "Y"));
  EXPECT_EQ(run.Snap("saved").Text(1, 1, 50), "Failed to save bad track list into selected drive.");
  // This text depends on sector 0 reading back equal to what was read before the save, so it is
  // checked together with the image below.
  EXPECT_EQ(run.Snap("saved").Text(3, 1, 52),
            "The bad track list on the disk has not been changed.");
  EXPECT_EQ(ImageSector0(image), before);
}

TEST(BadTrackDisplayTest, SeventeenEntriesShowAFullPageThenTheLastOne) {
  test_support::MachineFixture fixture;
  BadTrackList list;
  // Cylinders run down from 600 to 584, the reverse of the order shown, so a display that skipped
  // the sort would fail on the first row.
  for (uint16_t c = 0; c < 17; ++c) list.push_back({static_cast<uint16_t>(600 - c), 3});
  SeedImage(fixture.state_dir() + "/hdc.img", UsedSector(list));
  // Enter comes before the space bar to show that another key does not turn the page; if it did,
  // the following Space would be spent elsewhere.
  const test_support::RunResult run =
      fixture.RunProgram("key F5\ntext \"0C4\"\nsnap page1\nkey Enter\nkey Space\nsnap page2\n"
                         "key Esc\nkey Esc\n");
  const test_support::Snapshot& p1 = run.Snap("page1");
  EXPECT_EQ(p1.Text(3, 1, 24), "     CYLINDER       HEAD");
  EXPECT_EQ(p1.Text(5, 1, 22), "       584           3");  // sorted: the smallest first
  // Sixteen rows from row 5 end in row 20: 584 + 15 = 599.
  EXPECT_EQ(p1.Text(20, 1, 22), "       599           3");
  EXPECT_EQ(p1.Text(22, 1, 53), "Press spacebar to display next page of bad track list");
  const test_support::Snapshot& p2 = run.Snap("page2");
  EXPECT_EQ(p2.Text(3, 1, 12), "     CYLINDE");
  EXPECT_EQ(p2.Text(5, 1, 22), "       600           3");
  // The single entry stands in row 5; its line end moves to row 6, and the two line feeds before
  // the total lead to row 8.
  EXPECT_EQ(p2.Text(8, 1, 34), "Total number of bad tracks =    17");
}

TEST(BadTrackDisplayTest, ABlankSectorIsAnIncompatiblePartition) {
  // No image is seeded, so the display meets a sector 0 without "FFAA" and must stop with a
  // message instead of showing an empty list.
  test_support::MachineFixture fixture;
  const test_support::RunResult run =
      fixture.RunProgram("key F5\ntext \"0C4\"\nsnap shown\nkey Esc\nkey Esc\n");
  EXPECT_EQ(run.Snap("shown").Text(1, 1, 20), "HARD DISK DRIVE TEST");
  EXPECT_EQ(run.Snap("shown").Text(5, 1, 23), "Incompatible partition ");
}

// ---- initialization ----

// The program as the application runs it, with `after` looking at the
// machine at the end.
test_support::RunResult RunWith(test_support::MachineFixture& fixture, const std::string& script,
                           const std::function<void(platform::Platform&)>& after = {}) {
  return fixture.Run(
      script,
      [] {
        ComposeProgram();
        Startup();
      },
      after);
}

// Zeros everywhere outside the list area. Comparing a formatted image with this also proves that
// the old bytes of the used sector are gone.
SectorBytes ListSectorOf(const BadTrackList& list) {
  SectorBytes s{};
  const auto area = InitialListArea(list);
  std::copy(area.begin(), area.end(), s.begin() + kListAreaOffset);
  return s;
}

TEST(InitializationTest, FormatsEveryTrackInTheInterleaveOrderAndListsTheTracksFoundBad) {
  test_support::MachineFixture fixture(ShippedProfile("faulty-hd-format-bad-tracks.toml"));
  // The old entry 7,1 must not survive: formatting builds a new list from the tracks it finds bad
  // and does not merge with the previous one.
  SeedImage(fixture.state_dir() + "/hdc.img", UsedSector({{7, 1}}));
  // Sector numbers by position on the track. With interleave 3 each next number stands three
  // places on, modulo 17: 1 at place 0, 2 at 3, 6 at 15, then 7 at 18 - 17 = 1.
  const std::vector<uint8_t> interleave3 = {1, 7, 13, 2, 8, 14, 3, 9, 15, 4, 10, 16, 5, 11, 17, 6, 12};
  // The same with steps of two: 9 lands at place 16, and 10 wraps to 18 - 17 = 1.
  const std::vector<uint8_t> interleave2 = {1, 10, 2, 11, 3, 12, 4, 13, 5, 14, 6, 15, 7, 16, 8, 17, 9};
  // Plain 1 to 17, the order of a track the format has not laid down; expected on the bad tracks
  // and on the diagnostic cylinder.
  std::vector<uint8_t> factory(17);
  for (uint8_t i = 0; i < 17; ++i) factory[i] = static_cast<uint8_t>(i + 1);
  // Mismatches are counted, not reported one by one: 614 cylinders with 4 heads make 2456 tracks a
  // drive, and a wrong interleave would fail on nearly all of them.
  int c_wrong = 0, d_wrong = 0;
  std::vector<uint8_t> diagnostic_cylinder;
  // C with interleave 3, then D with interleave 2 in the same run.
  const test_support::RunResult run = RunWith(
      fixture,
      "key F5\ntext \"2\"\ntext \"3\"\nkey Enter\ntext \"0C3\"\nkey Y\nsnap enter\nkey Enter\n"
      "snap done\nkey Esc\ntext \"2\"\ntext \"2\"\nkey Enter\ntext \"0D3\"\nkey Y\nkey Enter\n"
      "snap done_d\nkey Esc\ntext \"4\"\nsnap list_d\nkey Esc\nkey Esc\n",
      [&](platform::Platform& pc) {
        // The BIOS offers cylinders 0-613; 614 is kept for diagnostics.
        for (uint16_t c = 0; c <= 613; ++c) {
          for (uint8_t h = 0; h < 4; ++h) {
            // Tracks that could not be formatted keep their old order, so they are compared with
            // the factory one. The same tracks must appear in the lists checked below.
            const bool bad_c = (c == 12 && h == 1) || (c == 300 && h == 0);
            const bool bad_d = c == 40 && h == 2;
            if (test_support::HardDiskSectorOrder(pc, 0, c, h) != (bad_c ? factory : interleave3)) {
              ++c_wrong;
            }
            if (test_support::HardDiskSectorOrder(pc, 1, c, h) != (bad_d ? factory : interleave2)) {
              ++d_wrong;
            }
          }
        }
        diagnostic_cylinder = test_support::HardDiskSectorOrder(pc, 0, 614, 0);
      });
  EXPECT_EQ(c_wrong, 0);
  EXPECT_EQ(d_wrong, 0);
  // Cylinder 614 must come through unformatted; a loop that ran one cylinder too far would change
  // its order.
  EXPECT_EQ(diagnostic_cylinder, factory);
  EXPECT_EQ(run.Snap("enter").Text(7, 1, 34), "Press Enter to start initializing.");
  EXPECT_EQ(run.Snap("done").Text(2, 1, 25), "Initialization complete. ");
  EXPECT_EQ(run.Snap("done_d").Text(2, 1, 25), "Initialization complete. ");
  // Found in this order; (20, 3) formatted on its retry and is not listed.
  EXPECT_EQ(ImageSector0(fixture.state_dir() + "/hdc.img"), ListSectorOf({{12, 1}, {300, 0}}));
  // Drive D gets its own list: nothing found on C earlier in the same run may be carried over.
  EXPECT_EQ(ImageSector0(fixture.state_dir() + "/hdd.img"), ListSectorOf({{40, 2}}));
  EXPECT_TRUE(run.Snap("list_d").Contains("Total number of bad tracks =     1"));
  EXPECT_EQ(run.Snap("list_d").Text(5, 1, 22), "        40           2");
}

TEST(InitializationTest, EachFailureEndsWithItsTextAndWritesNoList) {
  struct Case {
    const char* profile;
    const char* row1;
  };
  // Three ways to fail: on cylinder 0, on too many bad tracks, and on writing the sector. The
  // second column is what row 1 still shows then, nothing at all in the last case.
  const Case cases[] = {
      {"faulty-hd-format-cyl0.toml", "Initializing the hard disk C: "},
      {"faulty-hd-format-many-bad-tracks.toml",
       "Initializing the hard disk C: Too many bad tracks."},
      {"faulty-hd-sector0-write.toml", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    test_support::MachineFixture fixture(ShippedProfile(c.profile));
    const std::string image = fixture.state_dir() + "/hdc.img";
    // A valid list is there at the start, so finding none at the end means the old one is gone as
    // well, not just that no new one was written.
    SeedImage(image, UsedSector({{7, 1}}));
    const test_support::RunResult run = RunWith(
        fixture, "key F5\ntext \"0C3\"\nkey Y\nkey Enter\nsnap failed\nkey Esc\nkey Esc\n");
    const test_support::Snapshot& failed = run.Snap("failed");
    // Padded to the full 80 columns, so leftovers behind the text fail the test: the 30 characters
    // of the first case are followed by 50 blanks.
    EXPECT_EQ(failed.Text(1, 1, 80), std::string(c.row1) + std::string(80 - std::string(c.row1).size(), ' '));
    EXPECT_EQ(failed.Text(2, 1, 45), "Failed to initialize the selected hard disk. ");
    EXPECT_EQ(failed.Text(25, 1, 50), "Press Esc to return to hard disk preparation menu.");
    EXPECT_FALSE(ReadBadTrackList(ImageSector0(image)));
  }
}

TEST(InitializationTest, DecliningWritesNothingButExitRestartsTheMachine) {
  // The three places to back out: N at the question, Esc at the question, and Esc after Y, when
  // just Enter is still needed to start.
  for (const char* decline : {"text \"n\"\n", "key Esc\n", "key Y\nkey Esc\n"}) {
    SCOPED_TRACE(decline);
    test_support::MachineFixture fixture;
    const std::string image = fixture.state_dir() + "/hdc.img";
    const SectorBytes before = UsedSector({{7, 1}});
    SeedImage(image, before);
    const test_support::RunResult run =
        RunWith(fixture, "key F5\ntext \"0C3\"\n" + std::string(decline) +
                             "snap menu\nkey Esc\nkey F8\nsnap restarted\n");
    EXPECT_EQ(run.Snap("menu").Text(1, 1, 21), "HARD DISK PREPARATION");
    EXPECT_EQ(ImageSector0(image), before);
    // One start is the program's first, the other comes from F8 after Esc has left the preparation
    // menu.
    EXPECT_EQ(run.starts.size(), 2u);  // Exit went through INT 19h
  }
}

TEST(InitializationTest, ADriveTheBiosDoesNotCountIsAHardwareError) {
  test_support::MachineFixture fixture;
  // The drive letter is typed in lower case, while the message names it as D:.
  const test_support::RunResult run =
      RunWith(fixture, "key F5\ntext \"0d3\"\nsnap error\nkey Esc\nkey Esc\n");
  const test_support::Snapshot& e = run.Snap("error");
  EXPECT_EQ(e.Text(1, 1, 55), "Hardware error - failed to access the selected drive D:");
  EXPECT_EQ(e.Text(2, 1, 69), "Check the cable connection on the hard disk and disk controller card ");
  EXPECT_EQ(e.Text(3, 1, 27), "and run the program again. ");
}

}  // namespace
}  // namespace fdu::hdprep
