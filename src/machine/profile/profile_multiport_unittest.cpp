// Multiport boards in a profile: their banks, cables and faults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/profile/profile.h"
#include "machine/profile/profile_testing.h"

namespace machine {
namespace {

using Faults = MultiportBoardFaults;

// Each text goes through ParseProfile, and the one board it yields is compared field by field with
// the row. The last part parses two boards at once, to show that keys of one entry do not leak
// into the other.
TEST(ParseMultiportTest, ReadsEachBoardsCablesAndFaults) {
  struct Case {
    std::string text;
    // Bit n stands for the nth pair, whatever the order in the file: "6/7", "0/1" and "4/5" give
    // 0x08 | 0x01 | 0x04 = 0x0D.
    uint8_t cables;
    Faults faults;
  };
  const std::string board = "[[multiport]]\nbank = 0x0C\n";
  // A missing cables key keeps the default 0x0F, while an empty array gives 0x00, because the
  // reader clears the mask only once it has found the key. Bit 0 stuck at level 0 still counts as
  // a fault: the reader compares with -1 for "not given", so zeros are real values.
  const Case cases[] = {
      {board, 0x0F, {}},
      {board + "cables = [\"0/1\", \"2/3\", \"4/5\", \"6/7\"]\n", 0x0F, {}},
      {board + "cables = [\"6/7\", \"0/1\", \"4/5\"]\n", 0x0D, {}},
      {board + "cables = []\n", 0x00, {}},
      {board + "[multiport.faults]\n", 0x0F, {}},
      {board + "[multiport.faults]\ndead_firmware = true\n", 0x0F, {.dead_firmware = true}},
      {board + "[multiport.faults]\nbroken_handshake = [\"4/5\", \"0/1\"]\n",
       0x0F,
       {.broken_handshake = 0x05}},
      {board + "[multiport.faults]\nunknown_messages = 3\n", 0x0F, {.unknown_messages = 3}},
      {board + "[multiport.faults]\nram_stuck_offset = 0x7123\nram_stuck_bit = 3\n"
               "ram_stuck_at = 1\n",
       0x0F,
       {.ram_bit_stuck = true,
        .ram_stuck_offset = 0x7123,
        .ram_stuck_bit = 3,
        .ram_stuck_at_one = true}},
      {board + "[multiport.faults]\nram_stuck_offset = 0xFDFE\nram_stuck_bit = 0\n"
               "ram_stuck_at = 0\n",
       0x0F,
       {.ram_bit_stuck = true, .ram_stuck_offset = 0xFDFE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Profile p = ParseProfile(c.text, "f.toml");
    // The lines below index entry 0, so a wrong count has to end the test here.
    ASSERT_EQ(p.multiport.size(), 1u);
    EXPECT_EQ(p.multiport[0].bank, 0x0C);
    EXPECT_EQ(p.multiport[0].cables, c.cables);
    // Comparing the whole struct also catches a fault the text never asked for.
    EXPECT_EQ(p.multiport[0].faults, c.faults);
  }
  // The faults table after an entry belongs to that entry.
  const Profile two =
      ParseProfile(board +
                       "[[multiport]]\nbank = 0x0D\ncables = [\"0/1\"]\n[multiport.faults]\n"
                       "dead_firmware = true\n",
                   "f.toml");
  ASSERT_EQ(two.multiport.size(), 2u);
  // In TOML, [multiport.faults] extends the latest [[multiport]] entry, so the first board must
  // keep its defaults.
  EXPECT_EQ(two.multiport[0].faults, Faults{});
  EXPECT_EQ(two.multiport[0].cables, 0x0F);
  EXPECT_EQ(two.multiport[1].cables, 0x01);
  EXPECT_TRUE(two.multiport[1].faults.dead_firmware);
}

// Each row holds a text and the complete message it must be refused with, so the path, the index
// and the wording are all pinned.
TEST(ParseMultiportTest, BadEntriesNameTheBoardTheKeyAndTheProblem) {
  using Case = RefusedProfile;
  // Reading stops at the first failure, so the order of checks decides the message. A lone
  // ram_stuck_bit = 8 fails its range before the reader asks for the other two keys; an offset and
  // a level without a bit pass their ranges and are then reported as incomplete.
  const Case cases[] = {
      {"[[multiport]]\nbank = 0x0C\ncables = \"0/1\"\n",
       "f.toml: multiport[0].cables: expected an array, got a string"},
      {"[[multiport]]\nbank = 0x0C\ncables = [\"1/2\"]\n",
       "f.toml: multiport[0].cables: each entry must be one of \"0/1\", \"2/3\", \"4/5\", \"6/7\", "
       "got \"1/2\""},
      {"[[multiport]]\nbank = 0x0C\ncables = [1]\n",
       "f.toml: multiport[0].cables: each entry must be one of \"0/1\", \"2/3\", \"4/5\", \"6/7\", "
       "got an integer"},
      {"[[multiport]]\nbank = 0x0C\ncables = [\"2/3\", \"2/3\"]\n",
       "f.toml: multiport[0].cables: \"2/3\" is given twice"},
      {"[[multiport]]\nbank = 0x0C\n[multiport.faults]\nstuck = 1\n",
       "f.toml: multiport[0].faults.stuck: unknown key"},
      {"[[multiport]]\nbank = 0x0C\n[multiport.faults]\nram_stuck_offset = 0x10000\n",
       "f.toml: multiport[0].faults.ram_stuck_offset: must be 0x0 to 0xFFFF, got 0x10000"},
      {"[[multiport]]\nbank = 0x0C\n[multiport.faults]\nram_stuck_offset = 0x7123\n"
       "ram_stuck_at = 1\n",
       "f.toml: multiport[0].faults.ram_stuck_bit: missing (a stuck bit needs ram_stuck_offset, "
       "ram_stuck_bit and ram_stuck_at)"},
      {"[[multiport]]\nbank = 0x0C\n[multiport.faults]\nram_stuck_bit = 8\n",
       "f.toml: multiport[0].faults.ram_stuck_bit: must be 0 to 7, got 8"},
      {"[[multiport]]\nbank = 0x0C\n[multiport.faults]\nunknown_messages = 101\n",
       "f.toml: multiport[0].faults.unknown_messages: must be 0 to 100, got 101"},
      {"[[multiport]]\nbank = 0x0C\n[multiport.faults]\nbroken_handshake = [\"8/9\"]\n",
       "f.toml: multiport[0].faults.broken_handshake: each entry must be one of \"0/1\", \"2/3\", "
       "\"4/5\", \"6/7\", got \"8/9\""},
      {"[[multiport]]\nbank = 0x0C\n[multiport.faults]\ndead_firmware = \"yes\"\n",
       "f.toml: multiport[0].faults.dead_firmware: expected a boolean, got a string"},
  };
  ExpectRefused(cases);
}

// Loads the real files from the source tree and compares the boards they describe, so editing such
// a profile means updating its row here.
TEST(ParseMultiportTest, ShippedMultiportProfilesAreTheBoardsTheirNamesSay) {
  using Board = MultiportBoardProfile;
  struct Case {
    const char* file;
    std::vector<Board> boards;
  };
  // Bit 3 of the byte at 0x7123 reads as 1 whatever is written, and only on the first board of the
  // two in its file.
  const Faults stuck = {.ram_bit_stuck = true,
                        .ram_stuck_offset = 0x7123,
                        .ram_stuck_bit = 3,
                        .ram_stuck_at_one = true};
  // The initializers run bank, cables, faults. Without the cable for "2/3" the mask is 0x0F less
  // 0x02, which is 0x0D; a broken handshake on "4/5" is 0x04.
  const Case cases[] = {
      {"multiport-1-board.toml", {{0x0C, 0x0F, {}}}},
      {"multiport-2-boards.toml", {{0x0C, 0x0F, {}}, {0x0D, 0x0F, {}}}},
      {"faulty-multiport-dead.toml", {{0x0C, 0x0F, {.dead_firmware = true}}}},
      {"faulty-multiport-ram.toml", {{0x0C, 0x0F, stuck}, {0x0D, 0x0F, {}}}},
      {"faulty-multiport-cable-2-3.toml", {{0x0C, 0x0D, {}}}},
      {"faulty-multiport-handshake.toml", {{0x0C, 0x0F, {.broken_handshake = 0x04}}}},
      {"faulty-multiport-unknown-message.toml", {{0x0C, 0x0F, {.unknown_messages = 3}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Profile p = LoadProfileFile(std::string(FDU_SOURCE_DIR) + "/profiles/" + c.file);
    // The profile's name must be the file name without its extension, so renaming a file can break
    // this check.
    EXPECT_EQ(p.name + ".toml", c.file);
    // Vector equality covers the number of boards and their order too.
    EXPECT_EQ(p.multiport, c.boards);
  }
}

}  // namespace
}  // namespace machine
