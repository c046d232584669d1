/*
 * Tests the reading of monitor scripts with no machine built: number forms, the operands of the
 * commands, the limits and the exact wording of messages. Scripts are read under the source name
 * t.mon, so expected messages start with that and a line number. Read hands back just the
 * commands, which is enough for kinds, ports and line numbers; tests of bytes, registers or
 * durations keep the whole MonitorScript, since those lie beside the commands. ErrorOf turns the
 * exception into text that can be compared.
 */
#include "frontend/monitor/monitor_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace frontend {
namespace {

using Kind = MonitorCommand::Kind;

// The script is dropped on return, so `first` in these commands points at nothing any more; do not
// use them for a poke's bytes, an int's registers or an advance's duration.
std::vector<MonitorCommand> Read(std::string_view text) {
  return ReadMonitorScript(text, "t.mon").commands;
}

// `index` counts commands, not pokes, and must name a poke: a peek has a count too, but no bytes
// stored. The copy into a vector lets EXPECT_EQ compare and print the bytes.
std::vector<uint8_t> BytesOf(const MonitorScript& script, size_t index) {
  const std::span<const uint8_t> bytes = script.Bytes(script.commands[index]);
  return {bytes.begin(), bytes.end()};
}

// The one message a bad script gives, or "" when it is read without one.
std::string ErrorOf(std::string_view text) {
  // Catches MonitorScriptError and nothing else, so a LineError that got out of the reader would
  // fail the calling test.
  try {
    Read(text);
  } catch (const MonitorScriptError& e) {
    return e.what();
  }
  return "";
}

// An empty `value` means the word is refused. "007" is 7 because a leading zero does not change
// the base.
TEST(MonitorNumberTest, HexWithSuffixOrPrefixAndDecimal) {
  struct Case {
    std::string_view word;
    std::optional<uint32_t> value;
  };
  for (const Case& c : std::vector<Case>{
           {"71h", 0x71},
           {"71H", 0x71},
           {"0FFFFEh", 0xFFFFE},
           {"ffh", 0xFF},
           {"0x71", 0x71},
           {"0X1f", 0x1F},
           {"113", 113},
           {"0", 0},
           {"007", 7},
           // Past 32 bits the value stays too large for every limit.
           {"99999999999999999999", 0xFFFFFFFF},
           {"0x123456789", 0xFFFFFFFF},
           {"", std::nullopt},
           {"h", std::nullopt},
           {"0x", std::nullopt},
           {"FF", std::nullopt},   // hex needs its h or 0x
           {"12a", std::nullopt},
           {"0xFFh", std::nullopt},  // one way of saying hex, not both
           {"-1", std::nullopt},
           {"+1", std::nullopt},
           {"1.5", std::nullopt},
       }) {
    EXPECT_EQ(ParseMonitorNumber(c.word), c.value) << c.word;
  }
}

TEST(MonitorScriptTest, ReadsEveryCommand) {
  const MonitorScript script = ReadMonitorScript(
      "out 43h 0B6h\n"
      "in 0x61\n"
      "peek 0FFFFEh\n"
      "peek 400h 256\n"
      "poke 0B8000h 41h 7 0x1F\n"
      "advance 1.5s\n"
      "cli\n"
      "sti\n"
      "irq\n"
      "int 1A AX=0200\n"
      "int 13h es=1234 Bx=00ffh dX=0080\n"
      "time\n",
      "t.mon");
  const std::vector<MonitorCommand>& commands = script.commands;
  // ASSERT rather than EXPECT, as the lines below index the vector and must not run when it is
  // shorter.
  ASSERT_EQ(commands.size(), 12u);
  EXPECT_EQ(commands[0].kind, Kind::kOut);
  EXPECT_EQ(commands[0].port, 0x43u);
  EXPECT_EQ(commands[0].value, 0xB6);
  EXPECT_EQ(commands[1].kind, Kind::kIn);
  EXPECT_EQ(commands[1].port, 0x61u);
  EXPECT_EQ(commands[2].kind, Kind::kPeek);
  EXPECT_EQ(commands[2].address, 0xFFFFEu);
  EXPECT_EQ(commands[2].count, 1u);  // one byte when no count is given
  EXPECT_EQ(commands[3].count, 256u);
  EXPECT_EQ(commands[4].kind, Kind::kPoke);
  EXPECT_EQ(commands[4].address, 0xB8000u);
  // One poke mixes the three ways of writing a number: 41h, 7 and 0x1F.
  EXPECT_EQ(BytesOf(script, 4), (std::vector<uint8_t>{0x41, 7, 0x1F}));
  EXPECT_EQ(commands[5].kind, Kind::kAdvance);
  // Durations are kept in nanoseconds: 1.5 s is 1,500,000,000.
  EXPECT_EQ(script.DurationOf(commands[5]), 1'500'000'000);
  EXPECT_EQ(script.DurationOf(commands[6]), 0);  // only an advance runs the machine
  EXPECT_EQ(commands[6].kind, Kind::kCli);
  EXPECT_EQ(commands[7].kind, Kind::kSti);
  EXPECT_EQ(commands[8].kind, Kind::kIrq);
  EXPECT_EQ(commands[9].kind, Kind::kInt);
  EXPECT_EQ(commands[9].vector, 0x1A);
  EXPECT_EQ(script.RegistersOf(commands[9]),
            (MonitorCommand::Registers{0x0200, 0, 0, 0, 0, 0, 0, 0}));
  // Registers in any order and case; those left out are 0, not what the
  // line before gave.
  EXPECT_EQ(commands[10].vector, 0x13);
  // The slots follow kRegisterNames, not the order on the line: BX is slot 1, DX slot 3 and ES
  // slot 7. The h in 00ffh is optional.
  EXPECT_EQ(script.RegistersOf(commands[10]),
            (MonitorCommand::Registers{0, 0x00FF, 0, 0x0080, 0, 0, 0, 0x1234}));
  EXPECT_EQ(commands[11].kind, Kind::kTime);
  // Holds because this script has no blank or comment lines: command i stands on line i + 1.
  for (size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(commands[i].line, static_cast<int>(i) + 1);
}

TEST(MonitorScriptTest, CommentsBlankLinesSpacingAndCase) {
  const std::vector<MonitorCommand> commands = Read(
      "# a comment line\n"
      "\n"
      "   \t \r\n"
      "IN 71H   # what the RTC says\r\n"
      "\tOut\t0x70\t0Ch#no space before the comment\n"
      "TIME");  // no line end at the end
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].kind, Kind::kIn);
  EXPECT_EQ(commands[0].port, 0x71u);
  // The comment and the two blank lines before it give no command but still count as lines.
  EXPECT_EQ(commands[0].line, 4);
  EXPECT_EQ(commands[1].kind, Kind::kOut);
  // The # directly after 0Ch ends the word, so the value is read without it.
  EXPECT_EQ(commands[1].value, 0x0C);
  EXPECT_EQ(commands[2].kind, Kind::kTime);
  EXPECT_EQ(commands[2].line, 6);
  EXPECT_TRUE(Read("").empty());
}

TEST(MonitorScriptTest, AScriptSavedWithAByteOrderMarkReadsAsWithout) {
  // The \xBF escape stops at the i, which is no hex digit. A command starting with a letter from a
  // to f, such as cli, would need the literal split there.
  const std::vector<MonitorCommand> commands = Read("\xEF\xBB\xBFin 71h\r\ntime\r\n");
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].kind, Kind::kIn);
  EXPECT_EQ(commands[0].port, 0x71u);
  EXPECT_EQ(commands[0].line, 1);
  EXPECT_EQ(commands[1].kind, Kind::kTime);
  // A mark on a later line is not skipped but becomes part of the word. rfind with position 0
  // tests just the start of the message, leaving open how the mark is quoted.
  EXPECT_EQ(ErrorOf("in 71h\n\xEF\xBB\xBFtime\n").rfind("t.mon:2: unknown command ", 0), 0u);
}

// A script that throws fails the test by itself. The 256 bytes from FFFF00h end exactly at
// FFFFFFh, the last address; the refused neighbours are in the next test.
TEST(MonitorScriptTest, LimitsAreTheBusesOwn) {
  // The largest port, byte, address and count are taken; one more is not.
  const MonitorScript script = ReadMonitorScript(
      "out 0FFFFh 0FFh\npeek 0FFFFFFh\npeek 0FFFF00h 256\npoke 0FFFFFFh 0\nadvance 0s\n"
      "advance 24h\n",
      "t.mon");
  const std::vector<MonitorCommand>& commands = script.commands;
  ASSERT_EQ(commands.size(), 6u);
  EXPECT_EQ(commands[0].port, 0xFFFFu);
  EXPECT_EQ(commands[1].address, 0xFFFFFFu);
  EXPECT_EQ(commands[2].count, 256u);
  EXPECT_EQ(script.DurationOf(commands[4]), 0);
  EXPECT_EQ(script.DurationOf(commands[5]), 24 * 3600 * machine::kSecond);
}

TEST(MonitorScriptTest, EachBadLineGivesOneMessageNamingItsLine) {
  struct Case {
    std::string_view line;
    std::string_view message;
  };
  for (const Case& c : std::vector<Case>{
           {"frob 1",
            "unknown command \"frob\" (out, in, peek, poke, advance, cli, sti, irq, int, time)"},
           {"in 10000h", "port \"10000h\" is above FFFFh"},
           {"out 61h 100h", "value \"100h\" is above FFh"},
           {"poke 0 1 2 256", "value \"256\" is above FFh"},
           {"peek 1000000h", "address \"1000000h\" is above FFFFFFh"},
           {"peek 0 257", "count \"257\" is above 256"},
           {"peek 0 0", "count \"0\" is not 1 to 256"},
           {"peek 0FFFFFFh 2", "2 bytes from \"0FFFFFFh\" run past FFFFFFh"},
           {"poke 0FFFFFEh 1 2 3", "3 bytes from \"0FFFFFEh\" run past FFFFFFh"},
           {"advance 5", "\"5\" is not a duration (e.g. 500ms, 12s, 2m, 1h)"},
           {"advance 2 ms", "expected \"advance DURATION\""},
           // An hour typed for a microsecond would keep the monitor busy
           // for most of an hour of wall time: a day at most.
           {"advance 1000000h", "an advance is at most 24h, not \"1000000h\""},
           {"advance 86400000001us", "an advance is at most 24h, not \"86400000001us\""},
           {"in 0x", "\"0x\" is not a number (71h, 0x71 or 113)"},
           {"out 61h", "expected \"out PORT VALUE\""},
           {"in", "expected \"in PORT\""},
           {"peek", "expected \"peek ADDR [COUNT]\""},
           {"poke 400h", "expected \"poke ADDR BYTE...\""},
           {"cli now", "expected \"cli\""},
           {"int", "expected \"int NN [REG=VALUE]...\""},
           {"int 1A0", "\"1A0\" is not an interrupt number (two hex digits, as in int 1A)"},
           {"int 0x1A", "\"0x1A\" is not an interrupt number (two hex digits, as in int 1A)"},
           {"int 1A AX", "expected REG=VALUE, not \"AX\""},
           {"int 1A FL=0000", "unknown register \"FL\" (AX, BX, CX, DX, SI, DI, DS, ES)"},
           {"int 1A BP=0000", "unknown register \"BP\" (AX, BX, CX, DX, SI, DI, DS, ES)"},
           {"int 1A AX=200", "\"200\" is not a register value (four hex digits, as in AX=0200)"},
           {"int 1A AX=10000", "\"10000\" is not a register value (four hex digits, as in AX=0200)"},
           {"int 1A AX=0200 ax=0300", "AX is given twice"},
       }) {
    // The bad line is third, after a good line and a blank one, and a second bad line follows.
    // Getting t.mon:3 shows that blank lines are counted and that reading stops at the first
    // error.
    EXPECT_EQ(ErrorOf("in 61h\n\n" + std::string(c.line) + "\nfrob\n"),
              "t.mon:3: " + std::string(c.message))
        << c.line;
  }
  // Without a suffix a number is decimal: port 61 is 3Dh.
  ASSERT_EQ(ErrorOf("in 61\n"), "");
  EXPECT_EQ(Read("in 61\n")[0].port, 61u);
  // A poke of more than 256 bytes is refused as a peek of more would be.
  std::string poke = "poke 0";
  // 257 values make 259 words with "poke" and the address, one value over the limit.
  for (int i = 0; i < 257; ++i) poke += " 0";
  EXPECT_EQ(ErrorOf(poke), "t.mon:1: a poke writes at most 256 bytes");
}

TEST(MonitorScriptTest, QuotedInputIsShortAndShowsNoControlBytes) {
  const std::string long_word(200, 'x');
  // The quote keeps the first 80 of the 200 characters and marks the cut with dots.
  EXPECT_EQ(ErrorOf("in " + long_word),
            "t.mon:1: \"" + std::string(80, 'x') + "...\" is not a number (71h, 0x71 or 113)");
  // ESC [2J clears a terminal, so the message must carry it as the visible text \x1B[2J.
  EXPECT_EQ(ErrorOf("\x1b[2Jin 61h"),
            "t.mon:1: unknown command \"\\x1B[2Jin\" (out, in, peek, poke, advance, cli, sti, "
            "irq, int, time)");
  // The length is given because a string built from the bare literal would end at the NUL.
  EXPECT_EQ(ErrorOf(std::string("in 6\0h", 6)),
            "t.mon:1: \"6\\x00h\" is not a number (71h, 0x71 or 113)");
}

TEST(MonitorScriptTest, EachPokeAndIntKeepsItsOwnBytesAndRegisters) {
  // Pokes and int lines between others, a bad value ending nothing early:
  // every line finds what it gave, however many came before.
  std::string text;
  // 300 rounds store 600 bytes, so a poke's offset goes well past what one byte could hold; i %
  // 256 keeps the written value within a byte.
  for (int i = 0; i < 300; ++i) {
    text += "poke " + std::to_string(i) + " " + std::to_string(i % 256) + " 0FFh\n";
    // This line stores nothing beside its command, so command numbers and places in the side
    // vectors drift apart.
    text += "in 61h\n";
    text += "int 1A AX=" + std::string(i % 2 ? "0100" : "0200") + "\n";
  }
  const MonitorScript script = ReadMonitorScript(text, "t.mon");
  ASSERT_EQ(script.commands.size(), 900u);
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    // Round i has its poke at 3i and its int at 3i + 2. For i = 299 that is command 897, whose
    // bytes start at 598.
    const MonitorCommand& poke = script.commands[3 * static_cast<size_t>(i)];
    EXPECT_EQ(poke.address, static_cast<uint32_t>(i));
    EXPECT_EQ(BytesOf(script, 3 * static_cast<size_t>(i)),
              (std::vector<uint8_t>{static_cast<uint8_t>(i % 256), 0xFF}));
    EXPECT_EQ(script.RegistersOf(script.commands[3 * static_cast<size_t>(i) + 2])[MonitorCommand::kAx],
              i % 2 ? 0x0100 : 0x0200);
  }
}

TEST(MonitorScriptTest, ABadLastLineRefusesTheWholeScript) {
  EXPECT_THROW(ReadMonitorScript("cli\nsti\npoke 0 1 2\nbad\n", "t.mon"), MonitorScriptError);
  // The lines before the bad one have already stored bytes and registers, and the read must still
  // end in the error alone.
  EXPECT_EQ(ErrorOf("cli\nsti\npoke 0 1 2\nint 1A AX=0200\npoke 0 300\n"),
            "t.mon:5: value \"300\" is above FFh");
  // The same opening lines read well without the bad one, so the refusals above come from the last
  // line.
  EXPECT_EQ(Read("cli\nsti\n").size(), 2u);
}

}  // namespace
}  // namespace frontend
