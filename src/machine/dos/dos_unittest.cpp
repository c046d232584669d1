// The DOS services on a whole machine: keys go in at the keyboard, output
// is read back from video memory, the clock runs on the timer interrupt.
#include "machine/dos/dos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine/core/power.h"
#include "machine/core/real_mode_memory.h"
#include "machine/board/board.h"
#include "machine/system/machine.h"
#include "machine/profile/profile.h"

namespace machine {
namespace {

// Key ids are the make codes of the PC's scan code set 1. The tests depend on the real numbers: F1
// has to come back from DOS as 3Bh.
constexpr KeyId kLCtrl = 0x1D;
constexpr KeyId kEnter = 0x1C;
constexpr KeyId kEsc = 0x01;
constexpr KeyId kBackspace = 0x0E;
constexpr KeyId kF1 = 0x3B;

// Codes run without gaps along a keyboard row, so a letter's index in its row string is added to
// the code of the row's first key: 'd' is at 2 in the second row, giving 1Eh + 2 = 20h. Only
// lower-case letters, digits and the space are known; anything else fails the test without
// stopping it and gives key 0.
KeyId ScanOf(char c) {
  static const std::string kRow1 = "qwertyuiop";
  static const std::string kRow2 = "asdfghjkl";
  static const std::string kRow3 = "zxcvbnm";
  if (c == ' ') return 0x39;
  if (c >= '1' && c <= '9') return static_cast<KeyId>(0x02 + (c - '1'));
  // On the keyboard 0 follows 9, so it takes the code after 0Ah and cannot share the formula of
  // the other digits.
  if (c == '0') return 0x0B;
  if (auto i = kRow1.find(c); i != std::string::npos) return static_cast<KeyId>(0x10 + i);
  if (auto i = kRow2.find(c); i != std::string::npos) return static_cast<KeyId>(0x1E + i);
  if (auto i = kRow3.find(c); i != std::string::npos) return static_cast<KeyId>(0x2C + i);
  ADD_FAILURE() << "no key for " << c;
  return 0;
}

// A keystroke: make and break of a key, with Ctrl held around it when asked.
struct Stroke {
  KeyId key;
  bool ctrl = false;
};

std::vector<Stroke> Typed(std::string_view text) {
  std::vector<Stroke> s;
  for (char c : text) s.push_back({ScanOf(c)});
  return s;
}

const Stroke kCtrlC{0x2E, true};

// Ctrl goes down before the key and up after it, because the BIOS decides what a key means at its
// make code, from the shift state of that moment.
void Strike(HostContext& m, const Stroke& s) {
  if (s.ctrl) m.KeyDown(kLCtrl);
  m.KeyDown(s.key);
  m.KeyUp(s.key);
  if (s.ctrl) m.KeyUp(kLCtrl);
}

// Gives the machine one keystroke at each input point, a little apart in
// virtual time so each reaches the BIOS on its own.
class KeyHost : public Host {
 public:
  void Queue(const std::vector<Stroke>& strokes) {
    pending_.insert(pending_.end(), strokes.begin(), strokes.end());
  }
  bool idle() const { return pending_.empty(); }
  int bells = 0;

  // The result is the time up to which the machine may run before it asks again, never past
  // `deadline`. After a stroke at 100 ms the next is due at 120 ms: a call at 105 ms with a
  // deadline of 110 ms returns 110 ms and strikes nothing. A call that strikes returns `now`, so
  // the key can be handled at once.
  Nanos WaitInput(HostContext& m, Nanos now, Nanos deadline) override {
    if (pending_.empty()) return deadline;
    if (now < next_) return std::min(deadline, next_);
    Strike(m, pending_.front());
    pending_.erase(pending_.begin());
    next_ = now + 20 * kMilli;
    return now;
  }
  // Queued strokes go in from WaitInput alone. A test that needs a key in the BIOS buffer before
  // the call must use TypeAhead instead.
  void Poll(HostContext&, Nanos) override {}
  void Bell() override { ++bells; }

 private:
  std::vector<Stroke> pending_;
  Nanos next_ = 0;
};

MachineOptions TestOptions() {
  MachineOptions o;
  o.pacing = Pacing::kVirtual;
  o.max_virtual = 600 * kSecond;
  return o;
}

class DosTest : public ::testing::Test {
 protected:
  explicit DosTest(const Profile& profile = DefaultProfile()) : m_(profile, TestOptions(), &host_) {
    m_.PowerOn();
  }

  // The registers are taken by value and handed back as the interrupt left them. The caller's own
  // copy keeps its input, so results must be read from the returned one.
  Regs Call(Regs r) {
    m_.board().processor().Interrupt(0x21, r);
    return r;
  }
  Regs Call(uint8_t ah, uint8_t al = 0) {
    Regs r;
    r.set_ah(ah);
    r.set_al(al);
    return Call(r);
  }

  // Keys typed while the program is busy: they wait in the BIOS buffer.
  void TypeAhead(const std::vector<Stroke>& strokes) {
    for (const Stroke& s : strokes) {
      Strike(m_.host(), s);
      // Virtual time has to pass after the stroke so that the keyboard interrupt can move it into
      // the BIOS buffer before the next one. This needs interrupts enabled.
      m_.board().processor().Consume(20 * kMilli);
    }
  }

  // A Ctrl-C handler that returns, so the DOS function goes on.
  void CountBreaks() {
    // Must follow PowerOn, since the power-on self test installs all vectors again and puts DOS's
    // own handler back at 23h.
    m_.board().processor().SetVector(
        0x23, m_.board().processor().AllocateNative([this](Regs&) { ++breaks_; }, 0x2000, 0x0010));
  }

  // Row `row` (0-based) of the screen, trailing blanks cut.
  std::string Row(int row) const {
    ScreenView v = m_.Screen();
    std::string s;
    // A cell is two bytes, character then attribute, so the index is doubled: row 1, column 3 of
    // an 80-column screen is byte (80 + 3) * 2 = 166.
    for (int c = 0; c < v.columns; ++c) s += static_cast<char>(v.cells[(row * v.columns + c) * 2]);
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole string is
    // erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }

  void PutBytes(uint16_t seg, uint16_t off, std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      RealModeMemory(m_.board().memory()).Write8(seg, static_cast<uint16_t>(off + i), static_cast<uint8_t>(bytes[i]));
    }
  }

  // Declared before the machine, so the host exists when the machine is given its address and
  // outlives it.
  KeyHost host_;
  Machine m_;
  int breaks_ = 0;
};

// Linear address 00800h: above the BIOS data area at 00400h and below the first memory control
// block at segment 0100h, so test buffers leave both alone.
constexpr uint16_t kBufferSeg = 0x0080;

// ---- output ----

TEST_F(DosTest, OutputGoesThroughTheTeletypeAndStringsStopAtTheDollar) {
  Regs r;
  r.set_ah(0x02);
  r.set_dl('A');
  // Function 02h hands the character back in AL.
  EXPECT_EQ(Call(r).al(), 'A');
  PutBytes(kBufferSeg, 0x10, "bc\r\nline 2$not this");
  r = Regs{};
  r.set_ah(0x09);
  r.ds = kBufferSeg;
  r.dx = 0x10;
  Call(r);
  r = Regs{};
  r.set_ah(0x06);
  r.set_dl('!');
  Call(r);
  EXPECT_EQ(Row(0), "Abc");
  EXPECT_EQ(Row(1), "line 2!");
  EXPECT_EQ(m_.Screen().cursor_row, 1);
  EXPECT_EQ(m_.Screen().cursor_column, 7);

  // The bell is the teletype's: the host hears it.
  m_.platform().dos().WriteChar(0x07);
  EXPECT_EQ(host_.bells, 1);
}

TEST_F(DosTest, TabsAreExpandedToTheNextMultipleOfEightColumns) {
  PutBytes(kBufferSeg, 0x10, "\tA\tBCDEFGH\tI\r\n1234567\t|$");
  Regs r;
  r.set_ah(0x09);
  r.ds = kBufferSeg;
  r.dx = 0x10;
  Call(r);
  // 'A' lands in column 8 and the next tab runs from 9 to 16. "BCDEFGH" ends in column 22, so the
  // last tab is a single blank and 'I' stands in column 24.
  EXPECT_EQ(Row(0), "        A       BCDEFGH I");
  EXPECT_EQ(Row(1), "1234567 |");
  // Character output does the same; direct console output leaves the tab
  // to the teletype, which shows its glyph.
  r = Regs{};
  r.set_ah(0x02);
  r.set_dl('\t');
  Call(r);
  // The '|' in column 8 left the cursor at 9; the tab fills up to 16.
  EXPECT_EQ(m_.Screen().cursor_column, 16);
  r = Regs{};
  r.set_ah(0x06);
  r.set_dl('\t');
  Call(r);
  EXPECT_EQ(m_.Screen().cursor_column, 17);
  EXPECT_EQ(Row(1), "1234567 |       \t");
}

// ---- buffered input ----

TEST_F(DosTest, BufferedInputEditsTheLine) {
  struct Case {
    const char* name;
    // Counts the CR as well: a size of 4 takes three characters, so of "abcde" both 'd' and 'e'
    // ring the bell.
    uint8_t size;
    std::vector<Stroke> keys;
    std::string line;        // what the buffer holds, without the CR
    std::string row0, row1;  // the screen afterwards
    int bells;
    int breaks;
  };
  // Joins the parts and adds Enter, without which the buffered read would not return.
  auto keys = [](std::initializer_list<std::vector<Stroke>> parts) {
    std::vector<Stroke> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    all.push_back({kEnter});
    return all;
  };
  // In "full then backspace" a size of 3 holds "ab"; 'c' rings, backspace removes 'b' and 'z'
  // takes its place. Escape drops the line, prints a backslash and starts over on the next row, so
  // the screen shows more than the buffer holds. Ctrl-C calls the handler but keeps what was typed
  // before it.
  const Case cases[] = {
      {"plain", 20, keys({Typed("dir a")}), "dir a", "dir a", "", 0, 0},
      {"backspace", 20, keys({Typed("abx"), {{kBackspace}}, Typed("c")}), "abc", "abc", "", 0, 0},
      {"backspace at the start", 20, keys({{{kBackspace}}, Typed("a")}), "a", "a", "", 0, 0},
      {"full", 4, keys({Typed("abcde")}), "abc", "abc", "", 2, 0},
      {"full then backspace", 3, keys({Typed("abc"), {{kBackspace}}, Typed("z")}), "az", "az", "",
       1, 0},
      {"escape", 20, keys({Typed("ab"), {{kEsc}}, Typed("cd")}), "cd", "ab\\", "cd", 0, 0},
      {"extended key", 20, keys({Typed("a"), {{kF1}}, Typed("b")}), "ab", "ab", "", 0, 0},
      {"ctrl-c", 20, keys({Typed("ab"), {kCtrlC}, Typed("c")}), "abc", "abc", "", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows are compared from the top of the screen, so each case needs a fresh machine. The
    // bell count and `breaks_` live outside the machine and are cleared by hand.
    m_.PowerOn();
    host_.bells = 0;
    breaks_ = 0;
    CountBreaks();
    host_.Queue(c.keys);
    // The filler makes untouched bytes recognisable. It covers 32 bytes, beyond the 2 + 20 that
    // the largest case may use, and must be written before the size byte, which it would otherwise
    // overwrite.
    for (uint16_t i = 0; i < 32; ++i) RealModeMemory(m_.board().memory()).Write8(kBufferSeg, i, 0xEE);
    RealModeMemory(m_.board().memory()).Write8(kBufferSeg, 0, c.size);
    Regs r;
    r.set_ah(0x0A);
    r.ds = kBufferSeg;
    r.dx = 0;
    Call(r);
    EXPECT_TRUE(host_.idle());
    // The count at offset 1 leaves out the CR, which is therefore found just behind the counted
    // characters.
    uint8_t count = RealModeMemory(m_.board().memory()).Read8(kBufferSeg, 1);
    std::string line;
    for (uint8_t i = 0; i < count; ++i) line += static_cast<char>(RealModeMemory(m_.board().memory()).Read8(kBufferSeg, 2 + i));
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(RealModeMemory(m_.board().memory()).Read8(kBufferSeg, static_cast<uint16_t>(2 + count)), 0x0D);
    // Nothing is written past the size the caller gave.
    EXPECT_EQ(RealModeMemory(m_.board().memory()).Read8(kBufferSeg, static_cast<uint16_t>(2 + c.size)), 0xEE);
    EXPECT_EQ(Row(0), c.row0);
    EXPECT_EQ(Row(1), c.row1);
    // The CR returns the cursor to the start of the line, without a line feed.
    EXPECT_EQ(m_.Screen().cursor_column, 0);
    EXPECT_EQ(host_.bells, c.bells);
    EXPECT_EQ(breaks_, c.breaks);
  }
}

TEST_F(DosTest, BufferedInputThroughThePlatformCall) {
  host_.Queue({{ScanOf('o')}, {ScanOf('k')}, {kEnter}});
  // The layout is the one used in the machine's memory: size at 0, count at 1, text from 2.
  uint8_t buffer[10] = {8};
  m_.platform().dos().BufferedInput(buffer);
  EXPECT_EQ(buffer[1], 2);
  EXPECT_EQ(buffer[2], 'o');
  EXPECT_EQ(buffer[3], 'k');
  EXPECT_EQ(buffer[4], 0x0D);
}

// ---- Ctrl-C ----

TEST_F(DosTest, CtrlCGoesToInt23OnlyInTheFunctionsThatCheck) {
  struct Case {
    const char* name;
    uint8_t function;
    // Read by 02h as the character to print and by 06h, where FFh asks for input instead of
    // output.
    uint8_t dl;
    std::vector<Stroke> ahead;  // typed before the call
    std::vector<Stroke> keys;   // typed while it waits
    uint8_t al;
    int breaks;
    std::string row0;
  };
  // Functions 01h, 02h, 08h and 0Bh pass Ctrl-C to the handler and then go on: 01h waits for 'x',
  // while 0Bh finds the buffer empty afterwards and returns 00h. Functions 06h and 07h return it
  // as plain character 03h. An ordinary key makes 0Bh answer FFh.
  const Case cases[] = {
      {"01h reads on", 0x01, 0, {}, {kCtrlC, {ScanOf('x')}}, 'x', 1, "x"},
      {"08h reads on", 0x08, 0, {}, {kCtrlC, {ScanOf('x')}}, 'x', 1, ""},
      {"07h returns it", 0x07, 0, {}, {kCtrlC}, 0x03, 0, ""},
      {"06h returns it", 0x06, 0xFF, {kCtrlC}, {}, 0x03, 0, ""},
      {"02h takes it from the type-ahead", 0x02, 'A', {kCtrlC}, {}, 'A', 1, "A"},
      {"0Bh takes it from the type-ahead", 0x0B, 0, {kCtrlC}, {}, 0x00, 1, ""},
      {"0Bh leaves other keys", 0x0B, 0, {{ScanOf('q')}}, {}, 0xFF, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_.PowerOn();
    breaks_ = 0;
    CountBreaks();
    // Has to come before the call, as these keys must already lie in the BIOS buffer when the
    // function checks for Ctrl-C.
    TypeAhead(c.ahead);
    host_.Queue(c.keys);
    Regs r;
    r.set_ah(c.function);
    r.set_dl(c.dl);
    EXPECT_EQ(Call(r).al(), c.al);
    EXPECT_TRUE(host_.idle());
    EXPECT_EQ(breaks_, c.breaks);
    EXPECT_EQ(Row(0), c.row0);  // ^C is never echoed
  }
}

TEST_F(DosTest, StringOutputTakesCtrlCFromTheTypeAhead) {
  CountBreaks();
  TypeAhead({kCtrlC});
  m_.platform().dos().WriteString(std::vector<uint8_t>{'o', 'k'});
  EXPECT_EQ(breaks_, 1);
  EXPECT_EQ(Row(0), "ok");
  // The Ctrl-C was removed from the buffer, not just noticed there.
  EXPECT_FALSE(m_.platform().dos().InputStatus());
}

TEST_F(DosTest, TheDefaultCtrlCHandlerEndsTheProgramWithCodeZero) {
  // CountBreaks is not called here, so vector 23h still leads to DOS's own handler. It ends the
  // program by a ProgramExit exception that passes out through the read call.
  host_.Queue({kCtrlC});
  try {
    m_.platform().dos().ReadCharNoEcho();
    FAIL() << "the program was not ended";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_EQ(Row(0), "");
}

// ---- status and direct input ----

TEST_F(DosTest, InputStatusAndDirectInputDoNotWait) {
  uint8_t c = 0xAA;
  EXPECT_FALSE(m_.platform().dos().InputStatus());
  EXPECT_FALSE(m_.platform().dos().DirectConsoleInput(&c));
  Regs r;
  r.set_ah(0x06);
  r.set_dl(0xFF);
  r = Call(r);
  // The zero flag tells "no key" apart from a key whose character is 00h, as AL is 0 in both
  // cases.
  EXPECT_TRUE(r.zf);
  EXPECT_EQ(r.al(), 0);

  // An extended key comes as 00h and then its scan code, both without waiting.
  TypeAhead({{ScanOf('q')}, {kF1}});
  EXPECT_TRUE(m_.platform().dos().InputStatus());
  EXPECT_TRUE(m_.platform().dos().DirectConsoleInput(&c));
  EXPECT_EQ(c, 'q');
  EXPECT_TRUE(m_.platform().dos().DirectConsoleInput(&c));
  EXPECT_EQ(c, 0x00);
  // After the 00h the scan code is still owed, so the status call must report input although the
  // key has already been taken once.
  EXPECT_TRUE(m_.platform().dos().InputStatus());
  EXPECT_TRUE(m_.platform().dos().DirectConsoleInput(&c));
  EXPECT_EQ(c, 0x3B);
  EXPECT_FALSE(m_.platform().dos().InputStatus());
  EXPECT_FALSE(m_.platform().dos().DirectConsoleInput(&c));
}

TEST_F(DosTest, FlushThenReadDiscardsTheTypeAhead) {
  TypeAhead(Typed("abc"));
  // 'z' stays with the host until the read waits, so the flush cannot take it along with "abc".
  host_.Queue(Typed("z"));
  EXPECT_EQ(m_.platform().dos().FlushAndRead(0x07), 'z');
  // A function number DOS does not take there: the buffer is only emptied.
  TypeAhead(Typed("de"));
  EXPECT_EQ(m_.platform().dos().FlushAndRead(0x02), 0);
  EXPECT_FALSE(m_.platform().dos().InputStatus());
}

TEST_F(DosTest, FlushEndsWhenTheBufferTailCannotBeReached) {
  // An odd tail: stepping the head by words never meets it, and every word
  // on the way reads as a key.
  for (uint16_t off = 0x1E; off < 0x3E; off += 2) RealModeMemory(m_.board().memory()).Write16(0x40, off, 0x1E61);
  // 0040:001Ah holds the buffer's head and 001Ch its tail, both as offsets in segment 40h. Keys
  // lie at the even offsets 1Eh to 3Ch.
  RealModeMemory(m_.board().memory()).Write16(0x40, 0x1A, 0x1E);
  RealModeMemory(m_.board().memory()).Write16(0x40, 0x1C, 0x1F);
  // That the call returns at all is the main point here. AL = 00h names no read function, so
  // nothing is read after the flush and AL comes back 0.
  Regs r = Call(0x0C, 0x00);
  EXPECT_EQ(r.al(), 0);
}

TEST_F(DosTest, ReadWithEchoShowsTheCharacter) {
  host_.Queue(Typed("k"));
  EXPECT_EQ(m_.platform().dos().ReadCharEcho(), 'k');
  host_.Queue(Typed("j"));
  EXPECT_EQ(m_.platform().dos().ReadCharRaw(), 'j');
  EXPECT_EQ(Row(0), "k");
}

// ---- clock ----

TEST_F(DosTest, TimeIsTheTickCount) {
  struct Case {
    uint32_t ticks;
    platform::DosTime time;
  };
  // The timer ticks about 18.2065 times a second and the fraction is cut, not rounded: 18 ticks
  // are 0.9887 s, giving 98 hundredths. An hour is 65543.3 ticks, so 65543 still reads 0:59:59.98
  // and 65544 reads 1:00:00.03. 1573039 is the last tick before midnight.
  const Case cases[] = {
      {0, {0, 0, 0, 0}},     {18, {0, 0, 0, 98}},         {65543, {0, 59, 59, 98}},
      {65544, {1, 0, 0, 3}}, {1573039, {23, 59, 59, 94}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    // Stop the clock where it is: no tick must arrive between set and read.
    m_.board().processor().set_interrupts_enabled(false);
    m_.platform().bios().SetTicks(c.ticks);
    platform::DosTime t = m_.platform().dos().GetTime();
    EXPECT_EQ(t.hour, c.time.hour);
    EXPECT_EQ(t.minute, c.time.minute);
    EXPECT_EQ(t.second, c.time.second);
    EXPECT_EQ(t.hundredths, c.time.hundredths);
  }
}

TEST_F(DosTest, SetTimeAndDateRoundTrip) {
  // With interrupts off the tick count stands still, so what is read back depends on the
  // conversions alone.
  m_.board().processor().set_interrupts_enabled(false);
  const platform::DosTime times[] = {
      {0, 0, 0, 0}, {9, 0, 0, 0}, {12, 34, 56, 0}, {23, 59, 55, 0}, {23, 59, 59, 0}};
  for (const platform::DosTime& set : times) {
    // Shows the failing time as digits: 12:34:56 becomes 123456.
    SCOPED_TRACE(set.hour * 10000 + set.minute * 100 + set.second);
    ASSERT_TRUE(m_.platform().dos().SetTime(set));
    platform::DosTime t = m_.platform().dos().GetTime();
    EXPECT_EQ(t.hour, set.hour);
    EXPECT_EQ(t.minute, set.minute);
    EXPECT_EQ(t.second, set.second);
    // A tick lasts about 5.5 hundredths. The time set must land on a tick at or just after it, for
    // an earlier one would read back as the second before.
    EXPECT_LT(t.hundredths, 6);  // within one tick
  }
  struct DateCase {
    platform::DosDate date;
    uint8_t weekday;
  };
  // Weekdays count from Sunday as 0, so 1 January 1980, a Tuesday, is 2. The list holds both ends
  // of the DOS range, 1980 and 2099, and leap days including that of 2000.
  const DateCase dates[] = {{{1980, 1, 1}, 2},  {{1985, 12, 31}, 2}, {{1987, 10, 6}, 2},
                            {{1988, 2, 29}, 1}, {{2000, 2, 29}, 2},  {{2099, 12, 31}, 4}};
  for (const DateCase& c : dates) {
    SCOPED_TRACE(c.date.year * 10000 + c.date.month * 100 + c.date.day);
    ASSERT_TRUE(m_.platform().dos().SetDate(c.date));
    platform::DosDate d = m_.platform().dos().GetDate();
    EXPECT_EQ(d.year, c.date.year);
    EXPECT_EQ(d.month, c.date.month);
    EXPECT_EQ(d.day, c.date.day);
    EXPECT_EQ(d.weekday, c.weekday);
  }
}

TEST_F(DosTest, ImpossibleDatesAndTimesAreRefusedAndChangeNothing) {
  m_.board().processor().set_interrupts_enabled(false);
  ASSERT_TRUE(m_.platform().dos().SetDate({1987, 10, 6}));
  ASSERT_TRUE(m_.platform().dos().SetTime({9, 30, 0, 0}));
  // Each date breaks one rule: the year range, 29 February in a common year, 30 February in a leap
  // year, the month range, a month of 30 days, day zero.
  const platform::DosDate dates[] = {{1979, 12, 31}, {2100, 1, 1}, {1987, 2, 29}, {1988, 2, 30},
                                     {1987, 13, 1},  {1987, 0, 1}, {1987, 4, 31}, {1987, 5, 0}};
  for (const platform::DosDate& d : dates) {
    SCOPED_TRACE(d.year * 10000 + d.month * 100 + d.day);
    Regs r;
    r.set_ah(0x2B);
    // Function 2Bh takes the year in CX, the month in DH and the day in DL, and answers FFh in AL
    // to a date it refuses.
    r.cx = d.year;
    r.set_dh(d.month);
    r.set_dl(d.day);
    EXPECT_EQ(Call(r).al(), 0xFF);
  }
  const platform::DosTime times[] = {
      {24, 0, 0, 0}, {23, 60, 0, 0}, {23, 0, 60, 0}, {23, 0, 0, 100}};
  for (const platform::DosTime& t : times) {
    SCOPED_TRACE(t.hour * 1000000 + t.minute * 10000 + t.second * 100 + t.hundredths);
    EXPECT_FALSE(m_.platform().dos().SetTime(t));
  }
  // The date and time set at the start must still stand after all the refusals.
  platform::DosDate d = m_.platform().dos().GetDate();
  EXPECT_EQ(d.year, 1987);
  EXPECT_EQ(d.month, 10);
  EXPECT_EQ(d.day, 6);
  EXPECT_EQ(m_.platform().dos().GetTime().hour, 9);
  EXPECT_EQ(m_.platform().dos().GetTime().minute, 30);
}

TEST_F(DosTest, TheDateMovesOnAtMidnight) {
  ASSERT_TRUE(m_.platform().dos().SetDate({1985, 12, 31}));
  ASSERT_TRUE(m_.platform().dos().SetTime({23, 59, 55, 0}));
  // Interrupts stay enabled in this test, because the timer interrupt has to carry the count over
  // midnight. Ten seconds from 23:59:55 end near 00:00:05, and whole ticks may leave the reading
  // just short of it.
  m_.board().processor().Consume(10 * kSecond);
  platform::DosTime t = m_.platform().dos().GetTime();
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  EXPECT_GE(t.second, 4);
  EXPECT_LE(t.second, 5);
  // The time was read first, so the midnight that passed must not be lost to that read before the
  // date is asked for.
  platform::DosDate d = m_.platform().dos().GetDate();
  EXPECT_EQ(d.year, 1986);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.weekday, 3);
  // Read again: the same midnight does not count twice.
  EXPECT_EQ(m_.platform().dos().GetDate().day, 1);
}

TEST_F(DosTest, BootDateComesFromTheRealTimeClock) {
  platform::RtcDate rtc = m_.platform().bios().ReadRtcDate();
  ASSERT_FALSE(rtc.carry);
  // One decimal digit per half byte: 87h gives 8 * 10 + 7 = 87.
  auto bcd = [](uint8_t v) { return (v >> 4) * 10 + (v & 0x0F); };
  platform::DosDate d = m_.platform().dos().GetDate();
  EXPECT_EQ(d.year, bcd(rtc.century_bcd) * 100 + bcd(rtc.year_bcd));
  EXPECT_EQ(d.month, bcd(rtc.month_bcd));
  EXPECT_EQ(d.day, bcd(rtc.day_bcd));
}

// ---- memory ----

struct Mcb {
  uint8_t type;
  uint16_t owner;
  uint16_t size;
};

class DosMemoryTest : public DosTest {
 protected:
  // The header is packed: type at offset 0, owner at 1, size at 3. The result is a copy, so read
  // it again after a call that changes the chain.
  Mcb McbAt(uint16_t seg) { return {RealModeMemory(m_.board().memory()).Read8(seg, 0), RealModeMemory(m_.board().memory()).Read16(seg, 1), RealModeMemory(m_.board().memory()).Read16(seg, 3)}; }
  // Goes through the interrupt with the segment in ES. `value` is an error code only when `carry`
  // is set.
  platform::DosMemResult Free(uint16_t seg) {
    Regs r;
    r.set_ah(0x49);
    r.es = seg;
    r = Call(r);
    return {r.cf, r.ax, r.bx};
  }
};

TEST_F(DosMemoryTest, TheProgramStartsWithAllMemory) {
  uint16_t psp = m_.platform().dos().GetPsp();
  EXPECT_EQ(psp, 0x0101);
  Mcb first = McbAt(0x0100);
  EXPECT_EQ(first.type, 'Z');
  EXPECT_EQ(first.owner, psp);
  // The block's memory starts one paragraph behind its header at 0100h and reaches to A000h, the
  // 640 KB mark.
  EXPECT_EQ(first.size, 0xA000 - 0x0101);
  // The word is stored low byte first, so memory holds CDh 20h, the instruction INT 20h.
  EXPECT_EQ(RealModeMemory(m_.board().memory()).Read16(psp, 0), 0x20CD);  // INT 20h
  EXPECT_EQ(RealModeMemory(m_.board().memory()).Read16(psp, 2), 0xA000);  // top of memory
  EXPECT_EQ(RealModeMemory(m_.board().memory()).Read8(psp, 0x81), 0x0D);  // empty command tail
  platform::DosMemResult r = m_.platform().dos().Allocate(1);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.value, 8);
  // The program owns the only block, so not even one paragraph is free.
  EXPECT_EQ(r.largest, 0);
}

TEST_F(DosMemoryTest, ShrinkAllocateFreeAndGrow) {
  uint16_t psp = m_.platform().dos().GetPsp();
  // Startup's sequence: the program keeps 64 KB and asks for its buffer.
  EXPECT_FALSE(m_.platform().dos().Resize(psp, 0x1000).carry);
  platform::DosMemResult buffer = m_.platform().dos().Allocate(0x1001);
  ASSERT_FALSE(buffer.carry);
  // The program's 1000h paragraphs from 0101h end at 1101h. That paragraph becomes the next header
  // and the buffer starts at 1102h. Its 1001h paragraphs end at 2103h, the header of the free
  // rest.
  EXPECT_EQ(buffer.value, 0x1102);
  EXPECT_EQ(McbAt(0x1101).type, 'M');
  EXPECT_EQ(McbAt(0x1101).owner, psp);
  EXPECT_EQ(McbAt(0x1101).size, 0x1001);
  Mcb rest = McbAt(0x2103);
  EXPECT_EQ(rest.type, 'Z');
  EXPECT_EQ(rest.owner, 0);
  EXPECT_EQ(rest.size, 0xA000 - 0x2104);

  struct Case {
    const char* name;
    bool resize;
    uint16_t segment;
    uint16_t paragraphs;
    bool carry;
    uint16_t value;
    uint16_t largest;
  };
  // The cases share one arena and run in order. The free block offers A000h - 2104h = 7EFCh
  // paragraphs. A block of 10h at 2104h puts the next header at 2114h, hence 2115h for the one
  // after.
  const Case cases[] = {
      {"too much", false, 0, 0xFFFF, true, 8, 0x7EFC},
      {"the program cannot grow into the buffer", true, psp, 0x1001, true, 8, 0x1000},
      {"a segment that is no block", true, 0x1234, 0x10, true, 9, 0},
      {"a small block", false, 0, 0x10, false, 0x2104, 0},
      {"the next one", false, 0, 0x10, false, 0x2115, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::DosMemResult r =
        c.resize ? m_.platform().dos().Resize(c.segment, c.paragraphs) : m_.platform().dos().Allocate(c.paragraphs);
    EXPECT_EQ(r.carry, c.carry);
    EXPECT_EQ(r.value, c.value);
    // `largest` has a meaning only with error 8.
    if (c.carry && c.value == 8) {
      EXPECT_EQ(r.largest, c.largest);
    }
  }

  // Freed memory is found again first; neighbours that are free join up.
  EXPECT_FALSE(Free(0x2104).carry);
  EXPECT_FALSE(Free(0x2115).carry);
  // Each freed block holds only 10h paragraphs, so 20h fit at 2104h only once neighbours are
  // joined. Otherwise the first fit would lie behind them, at 2126h.
  EXPECT_EQ(m_.platform().dos().Allocate(0x20).value, 0x2104);
  // 1234h lies inside the buffer's block but is not its start, and only the start identifies a
  // block.
  EXPECT_EQ(Free(0x1234).value, 9);

  // Shrinking gives the rest back; growing takes free memory that follows.
  EXPECT_FALSE(m_.platform().dos().Resize(0x1102, 0x0800).carry);
  // Cutting 1001h to 800h leaves 801h paragraphs, one of which becomes the header at 1902h. The
  // request for 800h therefore fits exactly.
  EXPECT_EQ(m_.platform().dos().Allocate(0x0800).value, 0x1903);
  EXPECT_EQ(Free(0x1903).carry, false);
  // Growing back takes in the free block's header too: 800h + 1 + 800h = 1001h.
  EXPECT_FALSE(m_.platform().dos().Resize(0x1102, 0x1001).carry);
  EXPECT_EQ(McbAt(0x1101).size, 0x1001);
}

TEST_F(DosMemoryTest, AFailedGrowthLeavesTheBlockAsLargeAsItCanBe) {
  uint16_t psp = m_.platform().dos().GetPsp();
  ASSERT_FALSE(m_.platform().dos().Resize(psp, 0x1000).carry);
  platform::DosMemResult r = m_.platform().dos().Resize(psp, 0xF000);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.value, 8);
  EXPECT_EQ(r.largest, 0xA000 - 0x0101);
  // The call fails and still changes the block: it has swallowed the free memory behind it and is
  // the last in the chain again.
  EXPECT_EQ(McbAt(0x0100).size, 0xA000 - 0x0101);
  EXPECT_EQ(McbAt(0x0100).type, 'Z');
}

TEST_F(DosMemoryTest, ADamagedChainIsReported) {
  uint16_t psp = m_.platform().dos().GetPsp();
  ASSERT_FALSE(m_.platform().dos().Resize(psp, 0x1000).carry);
  // After the shrink 1101h is the header of the free block, which Allocate has to read.
  RealModeMemory(m_.board().memory()).Write8(0x1101, 0, 'X');
  EXPECT_EQ(m_.platform().dos().Allocate(0x10).value, 7);
  EXPECT_TRUE(m_.platform().dos().Allocate(0x10).carry);
  // A size that runs past the top of memory is as bad as a broken signature.
  RealModeMemory(m_.board().memory()).Write8(0x1101, 0, 'M');
  // The block would end at 1102h + FFF0h = 110F2h. In 16 bits that wraps to 10F2h and looks valid,
  // so the end has to be computed in a wider type.
  RealModeMemory(m_.board().memory()).Write16(0x1101, 3, 0xFFF0);
  EXPECT_EQ(m_.platform().dos().Allocate(0x10).value, 7);
}

class DosSmallMemoryTest : public DosTest {
 protected:
  DosSmallMemoryTest() : DosTest(ParseProfile("[memory]\nbase_kb = 256\n", "test")) {}
};

TEST_F(DosSmallMemoryTest, TheArenaEndsAtTheBaseMemory) {
  // 256 KB are 4000h paragraphs, so the first block ends there and not at A000h.
  EXPECT_EQ(RealModeMemory(m_.board().memory()).Read16(0x0100, 3), 0x4000 - 0x0101);
  EXPECT_EQ(RealModeMemory(m_.board().memory()).Read16(m_.platform().dos().GetPsp(), 2), 0x4000);
}

// ---- the rest ----

TEST_F(DosTest, VectorsVersionPspAndExit) {
  m_.platform().dos().SetVector(0x4A, {0x1234, 0x5678});
  // DOS and the processor must see the same vector table.
  EXPECT_EQ(m_.board().processor().Vector(0x4A), (platform::FarPtr{0x1234, 0x5678}));
  EXPECT_EQ(m_.platform().dos().GetVector(0x4A), (platform::FarPtr{0x1234, 0x5678}));

  Regs v = Call(0x30);
  EXPECT_EQ(v.al(), 3);
  // The minor version is a plain number, not BCD: 3 and 30 mean DOS 3.30.
  EXPECT_EQ(v.ah(), 30);

  Regs unknown;
  // Function 77h is not known. AL goes in as 55h, so the 0 that comes back was set by the call.
  unknown.ax = 0x7755;
  EXPECT_EQ(Call(unknown).al(), 0);

  try {
    // The exit code travels in AL. Like the default Ctrl-C handler, the function leaves by
    // exception and does not return to its caller.
    Call(0x4C, 0x2A);
    FAIL() << "4Ch returned";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0x2A);
  }
}

}  // namespace
}  // namespace machine
