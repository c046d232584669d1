/*
 * Reads a typed line key by key through DOS. ReadLine settles extended keys, Esc and the carriage
 * return itself and hands every other key to TypeKey, which applies Backspace and the length
 * limit. TypeKey also works alone, for a caller that fetches its own keys. A stored key is written
 * to the screen only when DOS reads without echo, so it does not appear twice.
 */
#include "console/line_editor.h"

#include "console/keys.h"
#include "console/pc.h"
#include "console/pc_codes.h"

namespace fdu {

namespace {

bool EditorEchoes(const LineRules& rules) {
  return rules.read == KeyRead::kDosNoEcho || rules.read == KeyRead::kDosRaw;
}

uint8_t ReadKey(KeyRead read) {
  platform::Dos& dos = Pc().dos();
  switch (read) {
    case KeyRead::kDosEcho:
      return dos.ReadCharEcho();
    case KeyRead::kDosNoEcho:
      return dos.ReadCharNoEcho();
    default:
      return dos.ReadCharRaw();
  }
}

// Backspace, blank, backspace: the last character off the screen.
void EraseBehindCursor() {
  platform::Dos& dos = Pc().dos();
  dos.WriteChar(kBackspace);
  dos.WriteChar(kSpace);
  dos.WriteChar(kBackspace);
}

void BackspaceOnEmptyLine(BackspaceAtStart rule) {
  switch (rule) {
    case BackspaceAtStart::kIgnored:
      return;
    case BackspaceAtStart::kRewriteUnderCursor:
      Pc().dos().WriteChar(static_cast<uint8_t>(Pc().video().ReadCharAttr() & 0xFF));
      return;
    case BackspaceAtStart::kBlankWritten:
      Pc().dos().WriteChar(kSpace);
      return;
  }
}

}  // namespace

uint8_t TypedLine::at(size_t i) const {
  return i < text.size() ? static_cast<uint8_t>(text[i]) : kCarriageReturn;
}

void TypeKey(TypedLine& line, uint8_t key, const LineRules& rules) {
  if (key == kBackspace) {
    if (line.text.empty()) {
      BackspaceOnEmptyLine(rules.backspace_at_start);
      return;
    }
    line.text.pop_back();
    if (EditorEchoes(rules)) EraseBehindCursor();
    return;
  }
  // Set ahead of the room check, so a key the full line refuses counts as typing too.
  line.typed = true;
  if (line.text.size() >= rules.max_characters) {
    if (rules.when_full == FullLine::kBeep) {
      Beep();
    } else {
      EraseBehindCursor();
    }
    return;
  }
  line.text.push_back(static_cast<char>(key));
  if (EditorEchoes(rules)) Pc().dos().WriteChar(key);
}

TypedLine ReadLine(const LineRules& rules) {
  platform::Dos& dos = Pc().dos();
  TypedLine line;
  for (;;) {
    const uint8_t key = ReadKey(rules.read);
    if (key == kExtendedKey && rules.extended != ExtendedKey::kTyped) {
      // The second byte must be consumed here, or the next pass would take it for a character: F1
      // would leave a ";" in the line.
      ReadKey(rules.extended == ExtendedKey::kDropped ? rules.read : KeyRead::kDosRaw);
      continue;
    }
    if (key == kEscape) {
      if (EditorEchoes(rules) && rules.escape_echoed) dos.WriteChar(key);
      line.escaped = true;
      return line;
    }
    if (key == kCarriageReturn) {
      if (rules.return_kept) {
        if (EditorEchoes(rules)) dos.WriteChar(key);
        // Stored without TypeKey's room check, so a line of four characters that is already full
        // still gets its return and holds five.
        line.text.push_back(static_cast<char>(key));
      }
      return line;
    }
    TypeKey(line, key, rules);
  }
}

}  // namespace fdu
