/*
 * Checks, on real files in a temporary directory, that the CMOS bytes and the clock's offset pass
 * from one store to the next, that an unusable file is kept aside, and that a failed write leaves
 * the old file alone. The fixture also reads and writes files directly, so a test can plant or
 * inspect one without the store. Saved data is often read back through a second CmosStore on the
 * same directory, which can know only what reached the disk. The RtcStart tests use no directory:
 * they cover parsing a start moment and the century kept beside the clock.
 */
#include "machine/state/cmos_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace machine {
namespace {

namespace fs = std::filesystem;

class CmosStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's inside the string itself, so the pattern must be a writable
    // std::string, and dir_ is taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "fdu-cmos-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path File(const char* name) const { return dir_ / name; }
  void WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(File(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // A file that cannot be opened gives an empty vector, just as an empty file does.
  std::vector<uint8_t> ReadFile(const char* name) {
    std::ifstream in(File(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Steps of 3 over 64 bytes span 189, less than 256, so no value repeats even when the sum wraps,
  // and a byte stored at the wrong place shows. Pattern(7) runs 7, 10, 13 up to 196.
  static std::array<uint8_t, 64> Pattern(uint8_t seed) {
    std::array<uint8_t, 64> a{};
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(seed + i * 3);
    return a;
  }

  fs::path dir_;
};

// A clock as the BIOS leaves it (register A 26h, register B 02h: 24-hour
// and BCD), started at `moment`.
void StartClock(Mc146818& rtc, const RtcDateTime& moment) {
  // The image goes in before the time is set, because its own time registers are all zero.
  std::array<uint8_t, 64> image{};
  image[0x0A] = 0x26;
  image[0x0B] = 0x02;
  rtc.LoadImage(image, true);
  StartRtc(rtc, moment);
}

TEST_F(CmosStoreTest, RoundTripOfTheSixtyFourBytes) {
  CmosStore store(dir_.string());
  EXPECT_EQ(store.Load().status, CmosLoadResult::Status::kMissing);
  const auto bytes = Pattern(7);
  ASSERT_TRUE(store.Save(bytes)) << store.error();
  EXPECT_EQ(fs::file_size(File("cmos.bin")), 64u);
  // The temporary file has become cmos.bin by the rename, so nothing may remain under its name.
  EXPECT_FALSE(fs::exists(File("cmos.bin.tmp")));
  CmosStore again(dir_.string());
  const auto loaded = again.Load();
  EXPECT_EQ(loaded.status, CmosLoadResult::Status::kLoaded);
  EXPECT_TRUE(loaded.battery_good());
  EXPECT_EQ(loaded.bytes, bytes);
  EXPECT_TRUE(loaded.message.empty());
}

TEST_F(CmosStoreTest, LargeImageKeepsItsUpperHalf) {
  std::vector<uint8_t> image(128);
  // The values differ from zero fill and from the pattern saved below: byte 0 is A5h, and byte 64,
  // the first of the upper half, is E5h.
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i ^ 0xA5);
  WriteFile("cmos.bin", image);
  CmosStore store(dir_.string());
  const auto loaded = store.Load();
  ASSERT_EQ(loaded.status, CmosLoadResult::Status::kLoaded);
  EXPECT_TRUE(std::equal(loaded.bytes.begin(), loaded.bytes.end(), image.begin()));
  const auto lower = Pattern(1);
  // This must be the store that loaded the image: the upper 64 bytes wait in that object between
  // Load and Save.
  ASSERT_TRUE(store.Save(lower));
  const auto written = ReadFile("cmos.bin");
  ASSERT_EQ(written.size(), 128u);
  EXPECT_TRUE(std::equal(lower.begin(), lower.end(), written.begin()));
  EXPECT_TRUE(std::equal(image.begin() + 64, image.end(), written.begin() + 64));
}

TEST_F(CmosStoreTest, UnusableFileIsMovedAsideAndReportedOnce) {
  struct Case {
    const char* name;
    std::vector<uint8_t> content;
    std::string in_message;
  };
  // The sizes lie on both sides of the accepted 64 and 128 bytes, with 65 just one past the
  // smaller.
  const Case cases[] = {
      {"short", std::vector<uint8_t>(10, 0x11), "10 bytes"},
      {"empty", {}, "0 bytes"},
      {"one too many", std::vector<uint8_t>(65, 0x22), "65 bytes"},
      {"long", std::vector<uint8_t>(4096, 0x33), "4096 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case moved aside, so that the content compared below comes from
    // this case. On the first pass there is nothing to remove, which fs::remove accepts.
    fs::remove(File("cmos.bin.bad"));
    WriteFile("cmos.bin", c.content);
    CmosStore store(dir_.string());
    const auto loaded = store.Load();
    EXPECT_EQ(loaded.status, CmosLoadResult::Status::kBad);
    EXPECT_FALSE(loaded.battery_good());
    EXPECT_NE(loaded.message.find(c.in_message), std::string::npos) << loaded.message;
    EXPECT_NE(loaded.message.find("battery"), std::string::npos) << loaded.message;
    EXPECT_NE(loaded.message.find("cmos.bin.bad"), std::string::npos) << loaded.message;
    EXPECT_FALSE(fs::exists(File("cmos.bin")));
    EXPECT_EQ(ReadFile("cmos.bin.bad"), c.content);
    // Reported once: the next start finds no file at all.
    EXPECT_EQ(CmosStore(dir_.string()).Load().status, CmosLoadResult::Status::kMissing);
  }
  // Not a file at all.
  fs::remove(File("cmos.bin.bad"));
  // A directory can be renamed like a file, so it too ends up under the .bad name.
  fs::create_directory(File("cmos.bin"));
  const auto loaded = CmosStore(dir_.string()).Load();
  EXPECT_EQ(loaded.status, CmosLoadResult::Status::kBad);
  EXPECT_NE(loaded.message.find("not a regular file"), std::string::npos) << loaded.message;
  EXPECT_TRUE(fs::is_directory(File("cmos.bin.bad")));
}

TEST_F(CmosStoreTest, FailedWriteLeavesTheOldFile) {
  CmosStore store(dir_.string());
  const auto old_bytes = Pattern(0x40);
  ASSERT_TRUE(store.Save(old_bytes));
  // Something in the way of the temporary file: the write cannot start.
  fs::create_directory(File("cmos.bin.tmp"));
  EXPECT_FALSE(store.Save(Pattern(0x90)));
  EXPECT_NE(store.error().find("cmos.bin.tmp"), std::string::npos) << store.error();
  // Read by a fresh store, so this is what the disk holds and not what the failed save was given.
  EXPECT_EQ(CmosStore(dir_.string()).Load().bytes, old_bytes);
  // Once it is out of the way the next save goes through.
  fs::remove(File("cmos.bin.tmp"));
  // The same store recovers without being rebuilt, and success also empties the error text left by
  // the failure.
  EXPECT_TRUE(store.Save(Pattern(0x90)));
  EXPECT_TRUE(store.error().empty());
  EXPECT_EQ(CmosStore(dir_.string()).Load().bytes, Pattern(0x90));
}

TEST_F(CmosStoreTest, ALinkPlantedAtTheTemporaryNameIsNotFollowed) {
  // Whatever the link points at stays as it was, and cmos.bin and
  // rtc-offset become files of their own.
  const std::vector<uint8_t> precious = {'k', 'e', 'e', 'p'};
  WriteFile("precious", precious);
  fs::create_symlink(File("precious"), File("cmos.bin.tmp"));
  fs::create_symlink(File("precious"), File("rtc-offset.tmp"));
  CmosStore store(dir_.string());
  ASSERT_TRUE(store.Save(Pattern(5))) << store.error();
  ASSERT_TRUE(store.SaveRtcOffset(-3600)) << store.error();
  // A write through either link would have replaced these four bytes with the CMOS image or the
  // offset's text.
  EXPECT_EQ(ReadFile("precious"), precious);
  // symlink_status looks at the directory entry itself; fs::status would follow a link and report
  // its target as a regular file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File("cmos.bin"))));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File("rtc-offset"))));
  EXPECT_EQ(CmosStore(dir_.string()).Load().bytes, Pattern(5));
  EXPECT_EQ(CmosStore(dir_.string()).LoadRtcOffset().seconds, -3600);
  EXPECT_FALSE(fs::exists(fs::symlink_status(File("cmos.bin.tmp"))));
}

TEST_F(CmosStoreTest, NoDirectoryKeepsNothing) {
  // With no directory a save still reports success, so a caller need not treat such a run as a
  // failure.
  CmosStore store("");
  EXPECT_EQ(store.Load().status, CmosLoadResult::Status::kMissing);
  EXPECT_TRUE(store.Save(Pattern(3)));
  EXPECT_EQ(store.LoadRtcOffset().seconds, 0);
}

TEST_F(CmosStoreTest, RtcOffsetFile) {
  struct Case {
    const char* text;
    int64_t seconds;
    bool complaint;
  };
  // The last two fail on range, not on form: twenty nines overflow int64_t, and 7000000000 seconds
  // is about 222 years, past the 200 allowed. A bad text gives an offset of 0, so the clock falls
  // back to the host's time.
  const Case cases[] = {
      {"3600\n", 3600, false},
      {"-86400", -86400, false},
      {"0\r\n", 0, false},
      {"abc\n", 0, true},
      {"", 0, true},
      {"12 34\n", 0, true},
      {"99999999999999999999", 0, true},
      {"7000000000\n", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the load opens it.
    std::ofstream(File("rtc-offset")) << c.text;
    const auto r = CmosStore(dir_.string()).LoadRtcOffset();
    EXPECT_EQ(r.seconds, c.seconds);
    EXPECT_EQ(!r.message.empty(), c.complaint) << r.message;
    // A bad file is kept aside, as a bad cmos.bin is, and only once reported.
    EXPECT_EQ(fs::exists(File("rtc-offset.bad")), c.complaint);
    EXPECT_EQ(fs::exists(File("rtc-offset")), !c.complaint);
    if (c.complaint) {
      EXPECT_NE(r.message.find("rtc-offset.bad"), std::string::npos) << r.message;
      // The rename is what keeps the second load quiet: it finds no file, and a missing offset is
      // no complaint.
      EXPECT_TRUE(CmosStore(dir_.string()).LoadRtcOffset().message.empty());
    }
    fs::remove(File("rtc-offset.bad"));
  }
  // A file far longer than any number is not read to its end.
  std::ofstream(File("rtc-offset")) << std::string(1 << 20, '1');
  EXPECT_FALSE(CmosStore(dir_.string()).LoadRtcOffset().message.empty());
  // The name is free again because the load above moved the long file aside; create_directory
  // would fail on a file still there.
  fs::create_directory(File("rtc-offset"));
  EXPECT_FALSE(CmosStore(dir_.string()).LoadRtcOffset().message.empty());
  // Clears both names, whichever of them the directory was left under. fs::remove takes an empty
  // directory and does not mind an absent name.
  fs::remove(File("rtc-offset.bad"));
  fs::remove(File("rtc-offset"));
  EXPECT_TRUE(CmosStore(dir_.string()).LoadRtcOffset().message.empty());
  ASSERT_TRUE(CmosStore(dir_.string()).SaveRtcOffset(-42));
  EXPECT_EQ(CmosStore(dir_.string()).LoadRtcOffset().seconds, -42);
}

TEST_F(CmosStoreTest, SaveIfDirtyWritesChangesAndTheClockOffset) {
  Scheduler sched;
  Mc146818 rtc(sched, IrqLine{});
  StartClock(rtc, {1987, 10, 6, 9, 0, 0});
  // Setting up the clock must not count as a change by the program, or the first SaveIfDirty below
  // would have something to write.
  rtc.ClearDirty();
  CmosStore store(dir_.string());
  ASSERT_TRUE(store.SaveIfDirty(rtc, int64_t{0}));
  EXPECT_FALSE(fs::exists(File("cmos.bin")));  // nothing changed, nothing written

  // A register is written in two steps: offset 0 selects it, offset 1 stores the value. This puts
  // 24h in register 10h, as the loaded bytes show.
  rtc.Write(0, 0x10);
  rtc.Write(1, 0x24);
  ASSERT_TRUE(rtc.dirty());
  // The clock stands at 09:00 and the host at 08:00, so the offset saved is 9 - 8 hours, or 3600
  // seconds ahead.
  const RtcDateTime host{1987, 10, 6, 8, 0, 0};
  ASSERT_TRUE(store.SaveIfDirty(rtc, SecondsFromDateTime(host)));
  EXPECT_FALSE(rtc.dirty());
  const auto loaded = CmosStore(dir_.string()).Load();
  EXPECT_EQ(loaded.bytes[0x10], 0x24);
  EXPECT_EQ(loaded.bytes[0x04], 0x09);  // the time as it stood
  EXPECT_EQ(CmosStore(dir_.string()).LoadRtcOffset().seconds, 3600);
}

TEST_F(CmosStoreTest, FailedSaveIsReportedOnceRetriedAndClearedBySuccess) {
  Scheduler sched;
  Mc146818 rtc(sched, IrqLine{});
  std::array<uint8_t, 64> image{};
  rtc.LoadImage(image, true);
  rtc.ClearDirty();
  // The directory is gone: every save fails the same way.
  CmosStore store((dir_ / "missing").string());
  rtc.Write(0, 0x10);
  rtc.Write(1, 0x24);
  // Stands for the retries at idle. The five failures together must yield one report, and the
  // change must stay marked as unsaved.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(store.SaveIfDirty(rtc, std::nullopt));
  EXPECT_TRUE(store.failing());
  EXPECT_TRUE(rtc.dirty());  // still to be written
  std::string report = store.TakeFailureReport();
  EXPECT_NE(report.find("missing/cmos.bin.tmp"), std::string::npos) << report;
  EXPECT_EQ(store.TakeFailureReport(), "");  // said once
  // Taking the report does not make the next failure news; only a successful save in between does.
  EXPECT_FALSE(store.SaveIfDirty(rtc, std::nullopt));
  EXPECT_EQ(store.TakeFailureReport(), "");

  fs::create_directory(dir_ / "missing");
  // No register was written since the failures: the dirty flag they left set is what makes this
  // call write the file.
  EXPECT_TRUE(store.SaveIfDirty(rtc, std::nullopt));
  EXPECT_FALSE(store.failing());
  EXPECT_FALSE(rtc.dirty());
  EXPECT_EQ(store.TakeFailureReport(), "");
  // A new failure after a success is news again.
  fs::remove_all(dir_ / "missing");
  // Another change is needed here, as SaveIfDirty succeeds without touching the disk when nothing
  // is dirty.
  rtc.Write(1, 0x25);
  EXPECT_FALSE(store.SaveIfDirty(rtc, std::nullopt));
  EXPECT_NE(store.TakeFailureReport(), "");
}

TEST(RtcStart, ParsesOnlyRealMoments) {
  struct Case {
    const char* text;
    std::optional<RtcDateTime> want;
  };
  // Pairs from both sides of a limit: February 29 exists in 1988 but not in 1987, and 2099 is
  // accepted while 2100 and 1899 are not. The fields have fixed widths, so "10-6" and a trailing
  // space fail, and "-1" must not pass as a signed month.
  const Case cases[] = {
      {"1987-10-06 09:00:00", RtcDateTime{1987, 10, 6, 9, 0, 0}},
      {"1988-02-29 23:59:59", RtcDateTime{1988, 2, 29, 23, 59, 59}},
      {"2099-12-31 00:00:00", RtcDateTime{2099, 12, 31, 0, 0, 0}},
      {"1987-02-29 00:00:00", std::nullopt},
      {"1987-04-31 00:00:00", std::nullopt},
      {"1987-10-06 24:00:00", std::nullopt},
      {"1987-10-06 09:60:00", std::nullopt},
      {"1987-13-06 09:00:00", std::nullopt},
      {"1987-10-06T09:00:00", std::nullopt},
      {"1987-10-6 09:00:00", std::nullopt},
      {"1987-10-06 09:00:00 ", std::nullopt},
      {"2100-01-01 00:00:00", std::nullopt},
      {"1899-12-31 23:59:59", std::nullopt},
      {"1987-1a-06 09:00:00", std::nullopt},
      {"1987--1-06 09:00:00", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseRtcStart(c.text), c.want) << c.text;
}

TEST(RtcStart, CenturyKeptBesideTheClock) {
  Scheduler sched;
  Mc146818 rtc(sched, IrqLine{});
  StartClock(rtc, {2005, 6, 7, 8, 9, 10});
  // The year 2005 is split in BCD: 20h in the century byte, 05h in the clock's year register.
  EXPECT_EQ(rtc.PeekRegister(0x32), 0x20);
  EXPECT_EQ(rtc.PeekRegister(0x09), 0x05);
  EXPECT_EQ(ReadRtcDateTime(rtc), (RtcDateTime{2005, 6, 7, 8, 9, 10}));
  // A century byte that means nothing: the year decides.
  rtc.PokeRegister(0x32, 0x00);
  // Year 87 lies within 80-99 and so reads as 1987; year 12 below lies outside and reads as 2012.
  rtc.SetDateTime({1987, 1, 2, 3, 4, 5});
  EXPECT_EQ(ReadRtcDateTime(rtc), (RtcDateTime{1987, 1, 2, 3, 4, 5}));
  rtc.SetDateTime({2012, 1, 2, 3, 4, 5});
  EXPECT_EQ(ReadRtcDateTime(rtc), (RtcDateTime{2012, 1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace machine
