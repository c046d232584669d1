/*
 * Turns the text of a key script into a list of directives, or throws a ScriptError at the first
 * bad line. ParseScript takes the text line by line, has each line split into words, strips a
 * leading "now" and hands the rest to ParseDirective, which checks the form and fills in the
 * fields. Rules that span several lines, such as one answer a script and unused picture names, are
 * kept in ParseScript. The helpers throw a LineError with the bare problem, to which ParseScript
 * adds the source and line.
 */
#include "frontend/headless/script.h"

#include <algorithm>
#include <map>
#include <optional>

#include "frontend/common/duration.h"
#include "frontend/common/quote.h"
#include "frontend/common/script_lines.h"

namespace frontend {

namespace {

// A line of the script split into words; a quoted word keeps its spaces
// and may hold \" and \\.
struct Word {
  std::string text;
  // Kept because the quotes are gone from `text`: it tells "F1" in quotes, which key refuses, from
  // a bare F1.
  bool quoted = false;
};

using LineError = ScriptLineError;

std::string Quote(std::string_view word) { return QuoteInput(word); }

// Gives no words for a blank line or one with only a comment. Quotes and # are special only where
// a word begins: a#b is a single word.
std::vector<Word> SplitLine(std::string_view line) {
  std::vector<Word> words;
  size_t i = 0;
  while (i < line.size()) {
    if (IsScriptSpace(line[i])) {
      ++i;
      continue;
    }
    // A comment starts at a # that begins a word; "key Shift+3" is how to
    // write the # key.
    if (line[i] == '#') break;
    Word word;
    if (line[i] == '"') {
      word.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\') {
          // The test for the end of the line comes first, as line[i] may not be read there.
          if (i == line.size() || (line[i] != '"' && line[i] != '\\')) {
            throw LineError("only \\\" and \\\\ may follow a backslash in a text");
          }
          c = line[i++];
        }
        word.text += c;
      }
      if (!closed) throw LineError("the text has no closing quote");
      // A # may follow directly, since the next turn of the loop takes it as the start of a
      // comment.
      if (i < line.size() && !IsScriptSpace(line[i]) && line[i] != '#') {
        throw LineError("a space must follow the closing quote");
      }
    } else {
      while (i < line.size() && !IsScriptSpace(line[i])) word.text += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

// `first` is the index of the directive's own word and `count` includes that word: for "now key
// F1" it is 3 - 1 = 2, as key wants. `first` must lie within the words, or the unsigned
// subtraction would wrap.
void ExpectWords(const std::vector<Word>& words, size_t first, size_t count,
                 std::string_view usage) {
  if (words.size() - first != count) {
    throw LineError("expected \"" + std::string(usage) + "\"");
  }
  for (size_t i = first + 1; i < words.size(); ++i) {
    const std::string verb = Lower(words[first].text);
    // A right count is not enough: key "F1" has two words too, but quotes belong to texts.
    if (words[i].quoted && verb != "text" && verb != "answer") {
      throw LineError("expected \"" + std::string(usage) + "\"");
    }
  }
}

KeyCombo ComboArgument(const std::string& name) {
  std::optional<KeyCombo> combo = ParseKeyCombo(name);
  if (!combo) throw LineError("unknown key " + Quote(name));
  return *combo;
}

// Takes a single key, because a make or break code alone has no place for modifiers: Shift+A is
// refused here though key accepts it.
machine::KeyId KeyArgument(const std::string& name) {
  std::optional<machine::KeyId> key = KeyByName(name);
  if (!key) throw LineError("unknown key " + Quote(name) + " (down and up take one key)");
  return *key;
}

// Reads one directive from words[first] on, which must exist; `first` is 1 after a "now" and
// otherwise 0. The caller fills in `now` and `line`.
Directive ParseDirective(const std::vector<Word>& words, size_t first) {
  Directive d;
  // Directives, like key names, take any case.
  const std::string verb = Lower(words[first].text);
  if (words[first].quoted) throw LineError("a line starts with a directive, not a text");
  if (verb == "key") {
    ExpectWords(words, first, 2, "key NAME");
    d.kind = Directive::Kind::kKey;
    d.combo = ComboArgument(words[first + 1].text);
  } else if (verb == "text") {
    ExpectWords(words, first, 2, "text \"CHARACTERS\"");
    if (!words[first + 1].quoted) throw LineError("the text must be in double quotes");
    d.kind = Directive::Kind::kText;
    d.text = words[first + 1].text;
    if (d.text.empty()) throw LineError("the text is empty");
    // Each character is tried here, so one that has no key is refused before the run and not
    // halfway through the typing.
    for (char c : d.text) {
      if (!ComboForCharacter(c)) {
        throw LineError("a text may hold printable ASCII characters only");
      }
    }
  } else if (verb == "down" || verb == "up") {
    ExpectWords(words, first, 2, verb + " KEY");
    d.kind = verb == "down" ? Directive::Kind::kDown : Directive::Kind::kUp;
    d.combo.key = KeyArgument(words[first + 1].text);
  } else if (verb == "button") {
    ExpectWords(words, first, 3, "button 1|2|3 down|up");
    const std::string& number = words[first + 1].text;
    const std::string state = Lower(words[first + 2].text);
    // The length is checked too, since "12" would pass by its first digit alone.
    if (number.size() != 1 || number[0] < '1' || number[0] > '3') {
      throw LineError("the front panel has buttons 1, 2 and 3, not " + Quote(number));
    }
    if (state != "down" && state != "up") {
      throw LineError("a button goes \"down\" or \"up\", not " + Quote(words[first + 2].text));
    }
    d.kind = Directive::Kind::kButton;
    d.button = number[0] - '0';
    d.down = state == "down";
  } else if (verb == "switch") {
    ExpectWords(words, first, 2, "switch speed");
    if (Lower(words[first + 1].text) != "speed") {
      throw LineError("the only switch is \"speed\", not " + Quote(words[first + 1].text));
    }
    d.kind = Directive::Kind::kSwitch;
  } else if (verb == "wait") {
    ExpectWords(words, first, 2, "wait DURATION");
    DurationResult duration = ParseDuration(words[first + 1].text);
    if (!duration.value) throw LineError(duration.error);
    d.kind = Directive::Kind::kWait;
    d.duration = *duration.value;
  } else if (verb == "snap") {
    ExpectWords(words, first, 2, "snap NAME");
    d.kind = Directive::Kind::kSnap;
    d.text = words[first + 1].text;
    // The name goes into the snapshot header, which tools split at spaces.
    for (char c : d.text) {
      // Bytes 21h to 7Eh pass. The cast makes a byte such as C3h count as 195 whether or not char
      // is signed.
      if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
        throw LineError("a snapshot name is printable ASCII without spaces");
      }
    }
  } else if (verb == "answer") {
    // The part and detail are checked against the hunt's machine before
    // the run; here only their form.
    if (words.size() - first != 2 && words.size() - first != 3) {
      throw LineError("expected \"answer \"PART\"\" or \"answer \"PART\" \"DETAIL\"\"");
    }
    for (size_t i = first + 1; i < words.size(); ++i) {
      if (!words[i].quoted) throw LineError("the part and the detail must be in double quotes");
      if (words[i].text.empty()) throw LineError(i == first + 1 ? "the part is empty" : "the detail is empty");
    }
    d.kind = Directive::Kind::kAnswer;
    d.text = words[first + 1].text;
    if (words.size() - first == 3) d.detail = words[first + 2].text;
  } else if (verb == "now") {
    // Reached by "now now key F1": ParseScript strips the first "now" and the second arrives here
    // as the directive.
    throw LineError("\"now\" must be followed by a directive");
  } else {
    throw LineError("unknown directive " + Quote(verb));
  }
  return d;
}

// A snapshot name that is to be a file name too (ScriptRules).
void CheckFileName(const std::string& name, std::map<std::string, int>& seen, int line) {
  // Spelled out as ASCII ranges, so the locale has no say. A slash is not among them, and the dot
  // rule below shuts out "..".
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
  });
  if (!plain || name.front() == '.' || name.size() > kMaxFileNameLength) {
    throw LineError("the snapshot name " + Quote(name) +
                    " is no plain file name for --png (letters, digits, \".\", \"_\" and \"-\", "
                    "not starting with a dot, at most " + std::to_string(kMaxFileNameLength) +
                    " characters)");
  }
  if (name == "end") {
    throw LineError("the snapshot name \"end\" is the final snapshot's, whose picture --png writes as end.png");
  }
  // When the name is already there try_emplace leaves the old entry alone, so at->second is still
  // the line of the first use.
  auto [at, added] = seen.try_emplace(name, line);
  if (!added) {
    throw LineError("the snapshot name " + Quote(name) + " is taken by line " +
                    std::to_string(at->second) + ": with --png its picture would be written over");
  }
}

}  // namespace

std::vector<Directive> ParseScript(std::string_view text, std::string_view source,
                                   ScriptRules rules) {
  std::vector<Directive> directives;
  std::map<std::string, int> snapshot_lines;
  // 0 stands for no answer yet, which works because lines are numbered from 1.
  int answer_line = 0;
  ScriptLines lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    const int line_number = lines.number();
    try {
      std::vector<Word> words = SplitLine(line);
      // Such a line gives no directive but still counts in the line numbers.
      if (words.empty()) continue;
      bool now = !words[0].quoted && Lower(words[0].text) == "now";
      if (now && words.size() == 1) throw LineError("\"now\" must be followed by a directive");
      Directive d = ParseDirective(words, now ? 1 : 0);
      // ParseDirective does not know of the "now", so the kinds that cannot go with it are refused
      // here.
      if (now && d.kind == Directive::Kind::kAnswer) {
        throw LineError("\"now answer\" means nothing: the answer is given at an input point");
      }
      if (now && d.kind == Directive::Kind::kWait) {
        throw LineError("\"now wait\" means nothing: a wait is never at an input point");
      }
      if (d.kind == Directive::Kind::kAnswer) {
        if (answer_line != 0) {
          throw LineError("a hunt takes one answer, and line " + std::to_string(answer_line) +
                          " gives it");
        }
        answer_line = line_number;
      }
      if (d.kind == Directive::Kind::kSnap && rules.names_are_file_names) {
        CheckFileName(d.text, snapshot_lines, line_number);
      }
      d.now = now;
      d.line = line_number;
      directives.push_back(std::move(d));
    } catch (const LineError& e) {
      // The directives read before the bad line are lost with the exception: a script is taken
      // whole or not at all.
      throw ScriptError(std::string(source) + ":" + std::to_string(line_number) + ": " + e.message);
    }
  }
  return directives;
}

}  // namespace frontend
