/*
 * Turns the text of a monitor script into commands, refusing the whole text at the first line that
 * cannot be read. ReadMonitorScript cuts a line into words, which are views and not copies, and
 * ParseCommand looks up the verb, checks the operands and fills one small command. What a poke,
 * int or advance carries besides goes into vectors of the same MonitorScript, and `first` records
 * its place there, so a command means nothing without its script. The helpers throw LineError with
 * the bare problem; the read loop catches it and puts the source and line number in front.
 */
#include "frontend/monitor/monitor_script.h"

#include <algorithm>
#include <string>

#include "frontend/common/duration.h"
#include "frontend/common/quote.h"
#include "frontend/common/script_lines.h"

namespace frontend {

namespace {

// One a line of the script, for scripts of millions of lines.
static_assert(sizeof(MonitorCommand) <= 24, "what only some lines have is kept beside the commands");

// The largest values taken, not the first ones refused: Number compares with >, so port FFFFh is
// still good.
constexpr uint32_t kMaxPort = 0xFFFF;
constexpr uint32_t kMaxByte = 0xFF;
constexpr uint32_t kMaxAddress = 0xFFFFFF;  // 24 address lines

using LineError = ScriptLineError;

// -1 for anything else, so callers must test the sign before casting to unsigned. Letters count
// here whatever the base; ParseMonitorNumber has to hold the digit against its own base.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Exactly `digits` hex digits, an h after them allowed: 1A, 1Ah, 0200.
std::optional<uint32_t> FixedHex(std::string_view word, size_t digits) {
  // The h is dropped only when the word is exactly one longer than asked: for two digits 1Ah
  // becomes 1A, while 1A0 stays three long and fails the length test below.
  if (word.size() == digits + 1 && (word.back() == 'h' || word.back() == 'H')) {
    word.remove_suffix(1);
  }
  if (word.size() != digits) return std::nullopt;
  uint32_t value = 0;
  for (char c : word) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  return value;
}

// A number no larger than `max`; `what` and `max_text` name it in messages.
uint32_t Number(std::string_view word, std::string_view what, uint32_t max,
                std::string_view max_text) {
  std::optional<uint32_t> value = ParseMonitorNumber(word);
  if (!value) throw LineError(QuoteInput(word) + " is not a number (71h, 0x71 or 113)");
  // A number past 32 bits arrives as FFFFFFFFh, so this test refuses it too as long as `max` is
  // smaller than that.
  if (*value > max) {
    throw LineError(std::string(what) + " " + QuoteInput(word) + " is above " +
                    std::string(max_text));
  }
  return *value;
}

// `count` includes the command word itself, so "in PORT" is 2. Surplus words are refused as well
// as missing ones, and operands may be indexed once this has returned.
void Expect(const std::vector<std::string_view>& words, size_t count, std::string_view usage) {
  if (words.size() != count) throw LineError("expected \"" + std::string(usage) + "\"");
}

// The bytes from `address` on must lie inside the 24-bit address space.
void CheckRange(std::string_view word, uint32_t address, uint32_t count) {
  // Compares the last byte's address: 3 bytes from FFFFFEh end at 1000000h and are refused.
  // `count` must not be 0, as count - 1 would wrap round.
  if (address + (count - 1) > kMaxAddress) {
    throw LineError(std::to_string(count) + " bytes from " + QuoteInput(word) +
                    " run past FFFFFFh");
  }
}

// Starts at word 2, after "int" and its number. Registers not named stay 0, and `given` is kept
// apart because 0 is also a value a line may give.
MonitorCommand::Registers ParseRegisters(const std::vector<std::string_view>& words) {
  MonitorCommand::Registers registers{};
  std::array<bool, MonitorCommand::kRegisterCount> given{};
  for (size_t i = 2; i < words.size(); ++i) {
    const std::string_view word = words[i];
    const size_t equals = word.find('=');
    if (equals == std::string_view::npos) {
      throw LineError("expected REG=VALUE, not " + QuoteInput(word));
    }
    const std::string_view name = word.substr(0, equals);
    size_t reg = 0;
    while (reg < MonitorCommand::kRegisterCount &&
           !SameIgnoringCase(MonitorCommand::kRegisterNames[reg], name)) {
      ++reg;
    }
    if (reg == MonitorCommand::kRegisterCount) {
      throw LineError("unknown register " + QuoteInput(name) +
                      " (AX, BX, CX, DX, SI, DI, DS, ES)");
    }
    // An empty value, as in "AX=", is refused here by its length.
    std::optional<uint32_t> value = FixedHex(word.substr(equals + 1), 4);
    if (!value) {
      throw LineError(QuoteInput(word.substr(equals + 1)) +
                      " is not a register value (four hex digits, as in AX=0200)");
    }
    if (given[reg]) {
      throw LineError(std::string(MonitorCommand::kRegisterNames[reg]) + " is given twice");
    }
    given[reg] = true;
    registers[reg] = static_cast<uint16_t>(*value);
  }
  return registers;
}

using Kind = MonitorCommand::Kind;

struct Verb {
  std::string_view name;
  Kind kind;
};
// Names are matched whole, so their order does not matter. The unknown-command message spells the
// list out again and has to be changed along with this table.
constexpr Verb kVerbs[] = {
    {"out", Kind::kOut},         {"in", Kind::kIn},   {"peek", Kind::kPeek}, {"poke", Kind::kPoke},
    {"advance", Kind::kAdvance}, {"cli", Kind::kCli}, {"sti", Kind::kSti},   {"irq", Kind::kIrq},
    {"int", Kind::kInt},         {"time", Kind::kTime},
};

// The command of one line, with what it keeps beside it added to `script`.
MonitorCommand ParseCommand(const std::vector<std::string_view>& words, MonitorScript& script) {
  // Needs at least one word; ReadMonitorScript skips lines that have none.
  const Verb* verb = nullptr;
  for (const Verb& v : kVerbs) {
    if (SameIgnoringCase(v.name, words[0])) {
      verb = &v;
      break;
    }
  }
  if (verb == nullptr) {
    throw LineError("unknown command " + QuoteInput(words[0]) +
                    " (out, in, peek, poke, advance, cli, sti, irq, int, time)");
  }
  MonitorCommand c;
  c.kind = verb->kind;
  switch (verb->kind) {
    case Kind::kOut:
      Expect(words, 3, "out PORT VALUE");
      c.port = Number(words[1], "port", kMaxPort, "FFFFh");
      c.value = static_cast<uint8_t>(Number(words[2], "value", kMaxByte, "FFh"));
      break;
    case Kind::kIn:
      Expect(words, 2, "in PORT");
      c.port = Number(words[1], "port", kMaxPort, "FFFFh");
      break;
    case Kind::kPeek:
      if (words.size() != 2 && words.size() != 3) throw LineError("expected \"peek ADDR [COUNT]\"");
      c.address = Number(words[1], "address", kMaxAddress, "FFFFFFh");
      c.count = 1;
      if (words.size() == 3) {
        c.count = Number(words[2], "count", MonitorCommand::kMaxBytes, "256");
        // Has to come before CheckRange: with count 0 and address 5, 5 + FFFFFFFFh wraps to 4 and
        // would pass.
        if (c.count == 0) throw LineError("count " + QuoteInput(words[2]) + " is not 1 to 256");
      }
      CheckRange(words[1], c.address, c.count);
      break;
    case Kind::kPoke: {
      if (words.size() < 3) throw LineError("expected \"poke ADDR BYTE...\"");
      if (words.size() - 2 > MonitorCommand::kMaxBytes) {
        throw LineError("a poke writes at most 256 bytes");
      }
      c.address = Number(words[1], "address", kMaxAddress, "FFFFFFh");
      c.count = static_cast<uint32_t>(words.size() - 2);
      // Taken before the bytes are appended: after an earlier poke of 2 bytes this one starts at
      // 2. If a later byte or the range is bad, the bytes already added go away with the script
      // when ReadMonitorScript throws.
      c.first = static_cast<uint32_t>(script.poke_bytes.size());
      for (size_t i = 2; i < words.size(); ++i) {
        script.poke_bytes.push_back(static_cast<uint8_t>(Number(words[i], "value", kMaxByte, "FFh")));
      }
      CheckRange(words[1], c.address, c.count);
      break;
    }
    case Kind::kAdvance: {
      Expect(words, 2, "advance DURATION");
      DurationResult duration = ParseDuration(words[1]);
      if (!duration.value) throw LineError(duration.error);
      if (*duration.value > MonitorCommand::kLongestAdvance) {
        throw LineError("an advance is at most 24h, not " + QuoteInput(words[1]));
      }
      // An index with one entry per advance line, unlike a poke's byte offset.
      c.first = static_cast<uint32_t>(script.durations.size());
      script.durations.push_back(*duration.value);
      break;
    }
    case Kind::kCli:
    case Kind::kSti:
    case Kind::kIrq:
    case Kind::kTime:
      Expect(words, 1, verb->name);
      break;
    case Kind::kInt: {
      if (words.size() < 2) throw LineError("expected \"int NN [REG=VALUE]...\"");
      std::optional<uint32_t> vector = FixedHex(words[1], 2);
      if (!vector) {
        throw LineError(QuoteInput(words[1]) +
                        " is not an interrupt number (two hex digits, as in int 1A)");
      }
      c.vector = static_cast<uint8_t>(*vector);
      c.first = static_cast<uint32_t>(script.register_sets.size());
      // A set is added even when the line names no register, so that RegistersOf finds one.
      script.register_sets.push_back(ParseRegisters(words));
      break;
    }
  }
  return c;
}

}  // namespace

std::optional<uint32_t> ParseMonitorNumber(std::string_view word) {
  uint32_t base = 10;
  // The size tests leave at least one character after stripping. "0x" and "h" alone therefore fall
  // through as decimal and fail on their letter; "0xFFh" loses its prefix and fails on the h.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  } else if (word.size() > 1 && (word.back() == 'h' || word.back() == 'H')) {
    base = 16;
    word.remove_suffix(1);
  }
  if (word.empty()) return std::nullopt;
  constexpr uint64_t kTooLarge = 0xFFFFFFFFull;
  // 64 bits wide because the clamp comes after the multiplication: at most FFFFFFFFh * 16 + 15,
  // which fits.
  uint64_t value = 0;
  for (char c : word) {
    const int d = HexDigit(c);
    if (d < 0 || static_cast<uint32_t>(d) >= base) return std::nullopt;
    // Past 32 bits the value only has to stay too large.
    value = std::min<uint64_t>(value * base + static_cast<uint64_t>(d), kTooLarge);
  }
  return static_cast<uint32_t>(value);
}

MonitorScript ReadMonitorScript(std::string_view text, std::string_view source) {
  ScriptLines lines(text);
  text = lines.text();
  MonitorScript script;
  // Made once at its full length rather than grown by copies: at most one
  // command a line, and none shorter than "cli" and its line end.
  size_t count = 1;
  for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
    ++count;
  }
  // Takes the smaller bound: a million bare line ends count as 1000001 lines, but reserve room for
  // 250001 commands.
  script.commands.reserve(std::min(count, text.size() / 4 + 1));
  std::vector<std::string_view> words;
  std::string_view line;
  while (lines.Next(line)) {
    const int line_number = lines.number();
    words.clear();
    for (size_t i = 0; i < line.size();) {
      if (IsScriptSpace(line[i])) {
        ++i;
        continue;
      }
      // Tested here and in the word loop below, so a # right after a word ends both the word and
      // the line.
      if (line[i] == '#') break;
      const size_t first = i;
      while (i < line.size() && !IsScriptSpace(line[i]) && line[i] != '#') ++i;
      words.push_back(line.substr(first, i - first));
    }
    if (words.empty()) continue;
    try {
      script.commands.push_back(ParseCommand(words, script));
    } catch (const LineError& e) {
      // `script` is local, so the throw discards what earlier lines put in it.
      throw MonitorScriptError(std::string(source) + ":" + std::to_string(line_number) + ": " +
                               e.message);
    }
    script.commands.back().line = line_number;
  }
  return script;
}

}  // namespace frontend
