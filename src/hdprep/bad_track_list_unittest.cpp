// The bad track list in sector 0: the bytes FDISK and FORMAT read, the
// walk that finds the list's end, the sort and the merge of a save.
#include "hdprep/bad_track_list.h"

#include <gtest/gtest.h>

#include <string>

namespace fdu::hdprep {
namespace {

SectorBytes Sector(std::initializer_list<uint8_t> list_area) {
  SectorBytes s{};
  std::copy(list_area.begin(), list_area.end(), s.begin() + kListAreaOffset);
  return s;
}

TEST(BadTrackListTest, StoresEntriesLowByteFirstBetweenSignatureAndTerminator) {
  SectorBytes s;
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(0xA0 + i);
  SectorBytes before = s;
  StoreBadTrackList(s, {{615, 2}, {700, 0}});
  const uint8_t expected[] = {0x46, 0x46, 0x41, 0x41, 0x67, 0x02, 0x02,
                              0xBC, 0x02, 0x00, 0x4F, 0x4B};
  for (size_t i = 0; i < s.size(); ++i) {
    const bool in_list = i >= kListAreaOffset && i < kListAreaOffset + sizeof expected;
    EXPECT_EQ(s[i], in_list ? expected[i - kListAreaOffset] : before[i]) << i;
  }
  EXPECT_EQ(ReadBadTrackList(s), (BadTrackList{{615, 2}, {700, 0}}));
}

TEST(BadTrackListTest, FullListEndsAt17DhAndReadsBack) {
  BadTrackList full;
  for (uint16_t i = 0; i < kMaxBadTracks; ++i) full.push_back({static_cast<uint16_t>(i * 7), 1});
  SectorBytes s{};
  StoreBadTrackList(s, full);
  EXPECT_EQ(s[0x17D], 'O');
  EXPECT_EQ(s[0x17E], 'K');
  EXPECT_EQ(ReadBadTrackList(s), full);
  auto area = InitialListArea(full);
  EXPECT_TRUE(std::equal(area.begin(), area.end(), s.begin() + kListAreaOffset));
}

TEST(BadTrackListTest, OnlyAListThatEndsOnAnEntryBoundaryInsideTheAreaIsValid) {
  struct Case {
    const char* what;
    SectorBytes sector;
    std::optional<BadTrackList> expected;
  };
  SectorBytes no_end = Sector({'F', 'F', 'A', 'A'});
  // "OK" at 17Eh-17Fh: inside the area byte by byte, but off every entry
  // boundary; the walk would go on past the sector.
  SectorBytes off_boundary = no_end;
  off_boundary[0x17E] = 'O';
  off_boundary[0x17F] = 'K';
  // "OK" inside an entry (cylinder 4F4Bh would be read as the end only at
  // the start of a step) and a proper end after it.
  SectorBytes inside_entry = Sector({'F', 'F', 'A', 'A', 0x01, 'O', 'K', 'O', 'K'});
  const Case cases[] = {
      {"empty list", Sector({'F', 'F', 'A', 'A', 'O', 'K'}), BadTrackList{}},
      {"no signature", Sector({'F', 'F', 'A', 'B', 'O', 'K'}), std::nullopt},
      {"blank sector", SectorBytes{}, std::nullopt},
      {"no terminator at all", no_end, std::nullopt},
      {"terminator off the entry boundaries", off_boundary, std::nullopt},
      {"OK inside an entry", inside_entry, BadTrackList{{0x4F01, 'K'}}},
      {"terminator one byte late", Sector({'F', 'F', 'A', 'A', 0x00, 'O', 'K'}), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadBadTrackList(c.sector), c.expected);
  }
}

TEST(BadTrackListTest, SortOrdersByCylinderThenHeadKeepingEqualEntries) {
  BadTrackList list{{300, 0}, {12, 3}, {12, 1}, {300, 0}, {0, 0}, {1023, 15}, {12, 1}};
  SortBadTracks(list);
  EXPECT_EQ(list, (BadTrackList{{0, 0}, {12, 1}, {12, 1}, {12, 3}, {300, 0}, {300, 0}, {1023, 15}}));
  BadTrackList one{{5, 5}};
  SortBadTracks(one);
  EXPECT_EQ(one, (BadTrackList{{5, 5}}));
}

TEST(BadTrackListTest, NewEntriesLeaveOutWhatTheDiskHolds) {
  EXPECT_EQ(NewEntries({{1, 0}, {2, 1}, {3, 0}}, {{2, 1}, {3, 1}}), (BadTrackList{{1, 0}, {3, 0}}));
  EXPECT_TRUE(NewEntries({{2, 1}}, {{2, 1}}).empty());
}

TEST(BadTrackListTest, MergeKeeps83EntriesDroppingTheLastAdditions) {
  BadTrackList disk;
  for (uint16_t i = 0; i < 80; ++i) disk.push_back({static_cast<uint16_t>(100 + i), 0});
  // Sorted additions, some below the disk's entries: the last two are the
  // ones dropped.
  const BadTrackList additions{{5, 0}, {50, 1}, {150, 2}, {400, 0}, {401, 0}};
  MergedList merged = MergeBadTracks(disk, additions);
  EXPECT_TRUE(merged.overflow);
  ASSERT_EQ(merged.list.size(), 83u);
  EXPECT_EQ(merged.list[0], (BadTrackEntry{5, 0}));
  EXPECT_EQ(merged.list[1], (BadTrackEntry{50, 1}));
  EXPECT_EQ(merged.list.back(), (BadTrackEntry{179, 0}));
  EXPECT_NE(std::find(merged.list.begin(), merged.list.end(), BadTrackEntry{150, 2}),
            merged.list.end());

  // Exactly 83: nothing is dropped, so nothing is said to be.
  merged = MergeBadTracks(disk, {{5, 0}, {50, 1}, {150, 2}});
  EXPECT_FALSE(merged.overflow);
  EXPECT_EQ(merged.list.size(), 83u);
}

}  // namespace
}  // namespace fdu::hdprep
