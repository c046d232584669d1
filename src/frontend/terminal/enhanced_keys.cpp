/*
 * Reads a terminal keyboard mode in which key presses and releases arrive as escape sequences, and
 * turns these into PC key events. EnhancementQuery and ReadQueryAnswer find out whether the
 * terminal has the mode, and EnhancementOn and EnhancementOff switch it. Decode then gathers
 * characters in pending_ and hands each finished sequence to DecodeSequence, which splits the
 * parameters and looks the key up in the tables. pending_ outlives the call, so a sequence cut in
 * two by separate reads is still decoded.
 */
#include "frontend/terminal/enhanced_keys.h"

#include <charconv>

#include "frontend/terminal/curses_include.h"

namespace frontend {

namespace {

using machine::KeyId;

constexpr char kEsc = '\x1B';
constexpr size_t kMaxSequence = 64;  // longer than any key sequence: junk

constexpr int kModShift = 1;
constexpr int kModCtrl = 4;
// With every key reported as an escape code the terminal adds the lock
// states to the modifiers; a lock that is on does not make Ctrl-] another key.
constexpr int kModCapsLock = 64;
constexpr int kModNumLock = 128;
constexpr int kEventPress = 1;
constexpr int kEventRepeat = 2;
constexpr int kEventRelease = 3;
constexpr int kHostKeyCode = ']';

// The terminal's numbers for keys without a character, and the PC key.
struct FunctionalKey {
  int code;
  KeyId key;
};
// Several codes may give one key: 127 and 8 both give 0Eh. KeyForCode searches this table before
// it treats a code as a character.
constexpr FunctionalKey kFunctionalKeys[] = {
    {27, 0x01},        {13, 0x1C},        {9, 0x0F},         {127, 0x0E},
    {8, 0x0E},         {57358, 0x3A},     {57359, 0x46},     {57360, 0x45},
    {57361, 0xE037},   {57362, 0xE11D},   {57399, 0x52},     {57400, 0x4F},
    {57401, 0x50},     {57402, 0x51},     {57403, 0x4B},     {57404, 0x4C},
    {57405, 0x4D},     {57406, 0x47},     {57407, 0x48},     {57408, 0x49},
    {57409, 0x53},     {57410, 0xE035},   {57411, 0x37},     {57412, 0x4A},
    {57413, 0x4E},     {57414, 0xE01C},   {57417, 0x4B},     {57418, 0x4D},
    {57419, 0x48},     {57420, 0x50},     {57421, 0x49},     {57422, 0x51},
    {57423, 0x47},     {57424, 0x4F},     {57425, 0x52},     {57426, 0x53},
    {57427, 0x4C},     {57441, 0x2A},     {57442, 0x1D},     {57443, 0x38},
    {57447, 0x36},     {57448, 0xE01D},   {57449, 0xE038},   {57453, 0xE038},
};

// CSI number ~ keys.
struct TildeKey {
  int number;
  KeyId key;
};
constexpr TildeKey kTildeKeys[] = {
    {2, 0xE052},  {3, 0xE053},  {5, 0xE049},  {6, 0xE051},  {7, 0xE047},  {8, 0xE04F},
    {11, 0x3B},   {12, 0x3C},   {13, 0x3D},   {14, 0x3E},   {15, 0x3F},   {17, 0x40},
    {18, 0x41},   {19, 0x42},   {20, 0x43},   {21, 0x44},   {23, 0x57},   {24, 0x58},
    {57427, 0x4C},
};

// CSI 1 ; mods letter keys. F3 is not among them: CSI 1;2R is also the
// answer to a cursor position request, which must never type a key.
struct LetterKey {
  char final_byte;
  KeyId key;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', 0xE048}, {'B', 0xE050}, {'C', 0xE04D}, {'D', 0xE04B}, {'E', 0x4C},
    {'F', 0xE04F}, {'H', 0xE047}, {'P', 0x3B},   {'Q', 0x3C},   {'S', 0x3E},
};

// The numbers of one parameter ("97:65:97"), empty fields as 0.
std::vector<int> Fields(std::string_view param) {
  std::vector<int> fields;
  size_t start = 0;
  for (;;) {
    size_t end = param.find(':', start);
    std::string_view field = param.substr(start, end == std::string_view::npos ? end : end - start);
    // from_chars leaves value alone when there is no digit or the number is too large, so such a
    // field reads as 0.
    int value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    fields.push_back(value);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return fields;
}

// The result has at least one entry, even for an empty string, so DecodeSequence may use p[0]
// unchecked. The entries are views into the caller's text.
std::vector<std::string_view> Params(std::string_view params) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t end = params.find(';', start);
    out.push_back(params.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

// A Cyrillic letter sent as 1092::97 is looked up by its base 97, the a key.
std::optional<KeyId> KeyForCode(int code, int base) {
  // The key's place on a US keyboard, where the terminal tells it.
  int c = base != 0 ? base : code;
  for (const FunctionalKey& k : kFunctionalKeys) {
    if (k.code == c) return k.key;
  }
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  if (c > 0x20 && c <= 0x7E) {
    // Only the key of the combo is taken; Shift is reported as a key of its own (57441).
    if (std::optional<KeyCombo> combo = ComboForCharacter(static_cast<char>(c))) return combo->key;
  }
  if (c == ' ') return KeyId{0x39};
  return std::nullopt;
}

}  // namespace

// The second query is one that terminals in general answer. If its reply, ending in c, comes with
// no reply ending in u before it, the terminal lacks the mode.
std::string EnhancementQuery() { return "\x1B[?u\x1B[c"; }
std::string EnhancementOn() { return "\x1B[>" + std::to_string(kEnhancementFlags) + "u"; }
std::string EnhancementOff() { return "\x1B[<u"; }

// Keeps nothing between calls, so the caller must pass the answer from its start each time.
// ESC[?0u ESC[?62c gives kSupported; without the part ending in c the result stays kIncomplete.
QueryAnswer ReadQueryAnswer(std::string_view bytes) {
  bool flags_seen = false;
  for (size_t i = 0; i + 2 < bytes.size(); ++i) {
    if (bytes[i] != kEsc || bytes[i + 1] != '[' || bytes[i + 2] != '?') continue;
    size_t j = i + 3;
    while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';')) ++j;
    if (j == bytes.size()) break;
    if (bytes[j] == 'u') flags_seen = true;
    if (bytes[j] == 'c') return flags_seen ? QueryAnswer::kSupported : QueryAnswer::kUnsupported;
  }
  return QueryAnswer::kIncomplete;
}

std::optional<EnhancedEvent> EnhancedKeyDecoder::DecodeSequence(std::string_view params,
                                                                char final_byte) {
  if (!params.empty() && (params[0] < '0' || params[0] > '9')) return std::nullopt;  // an answer
  const std::vector<std::string_view> p = Params(params);
  const std::vector<int> first = Fields(p[0]);
  int modifiers = 1;
  int event = kEventPress;
  if (p.size() > 1) {
    const std::vector<int> second = Fields(p[1]);
    if (second[0] != 0) modifiers = second[0];
    if (second.size() > 1 && second[1] != 0) event = second[1];
  }
  std::optional<KeyId> key;
  if (final_byte == 'u') {
    key = KeyForCode(first[0], first.size() > 2 ? first[2] : 0);
  } else if (final_byte == '~') {
    for (const TildeKey& k : kTildeKeys) {
      if (k.number == first[0]) key = k.key;
    }
  } else {
    for (const LetterKey& k : kLetterKeys) {
      if (k.final_byte == final_byte) key = k.key;
    }
  }
  if (!key || event == kEventRepeat) return std::nullopt;  // the PC keyboard repeats by itself
  // The terminal sends the modifier bits plus one, so 5 means Ctrl (4) and 1 means none.
  const int mods = modifiers - 1;
  // Shift and the locks are masked out: a modifier number of 69 gives 68, Caps Lock (64) plus Ctrl
  // (4), and still counts as the host key. Any other bit left over, such as 2, makes it an
  // ordinary key.
  if (final_byte == 'u' && first[0] == kHostKeyCode && (mods & ~(kModShift | kModCapsLock | kModNumLock)) == kModCtrl) {
    return EnhancedEvent{event == kEventRelease ? EnhancedEvent::Kind::kBreak
                                                : EnhancedEvent::Kind::kHostKey,
                         0};
  }
  return EnhancedEvent{event == kEventRelease ? EnhancedEvent::Kind::kBreak
                                              : EnhancedEvent::Kind::kMake,
                       *key};
}

std::vector<EnhancedEvent> EnhancedKeyDecoder::Decode(const std::vector<TermInput>& inputs) {
  std::vector<EnhancedEvent> events;
  for (const TermInput& input : inputs) {
    if (input.key_code) {
      // Other curses key codes are dropped. None of them touches pending_, so a resize may fall in
      // the middle of a sequence.
      if (input.value == KEY_RESIZE) events.push_back({EnhancedEvent::Kind::kResize, 0});
      continue;
    }
    const int c = input.value;
    if (pending_.empty()) {
      if (c == kEsc) pending_.push_back(kEsc);
      continue;  // outside a sequence: not a key in this mode
    }
    // The [ must be dealt with here, since it lies within the 40h to 7Eh range that ends a
    // sequence further down.
    if (pending_.size() == 1) {
      if (c == '[') {
        pending_.push_back('[');
      } else {
        pending_.clear();
        if (c == kEsc) pending_.push_back(kEsc);
      }
      continue;
    }
    if (c >= 0x40 && c <= 0x7E) {
      std::optional<EnhancedEvent> e =
          DecodeSequence(std::string_view(pending_).substr(2), static_cast<char>(c));
      // Cleared only now, since DecodeSequence works on a view of pending_.
      pending_.clear();
      if (!e) continue;
      // The release of the host key goes nowhere: its press opened the menu.
      if (e->kind == EnhancedEvent::Kind::kBreak && e->key == 0) continue;
      events.push_back(*e);
      continue;
    }
    // An escape here starts a new sequence, so a cut-off one costs only itself and not the key
    // that follows.
    if (c < 0x20 || c > 0x3F || pending_.size() >= kMaxSequence) {
      pending_.clear();
      if (c == kEsc) pending_.push_back(kEsc);
      continue;
    }
    pending_.push_back(static_cast<char>(c));
  }
  return events;
}

}  // namespace frontend
