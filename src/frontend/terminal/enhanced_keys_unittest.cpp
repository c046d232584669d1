/*
 * Checks the decoder and the query helpers against sequences written out byte by byte. Each
 * sequence goes in as plain character items, and the events that come out are compared as a whole
 * list, so an extra or reordered event fails as surely as a missing one. A decoder keeps the tail
 * of an unfinished sequence between calls, which is why the table test makes a new one for each
 * row while the cut-sequence test uses one decoder twice. The last test covers the exchange with
 * the terminal before the mode is used: what is asked, how the answer is read, and what sets and
 * restores the mode.
 */
#include "frontend/terminal/enhanced_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/terminal/curses_include.h"

namespace frontend {
namespace {

using Kind = EnhancedEvent::Kind;

// Makes character items, not curses key codes. The cast through unsigned char keeps a byte of 0x80
// or more positive where char is signed.
std::vector<TermInput> Bytes(std::string_view text) {
  std::vector<TermInput> items;
  for (char c : text) items.push_back({false, static_cast<unsigned char>(c)});
  return items;
}

EnhancedEvent Make(machine::KeyId key) { return {Kind::kMake, key}; }
EnhancedEvent Break(machine::KeyId key) { return {Kind::kBreak, key}; }

TEST(EnhancedKeysTest, EachKeyReachesTheMachineAsItsOwnMakeAndBreak) {
  struct Case {
    const char* what;
    std::string sequence;
    std::vector<EnhancedEvent> events;
  };
  // The second parameter is 1 plus the modifier bits, Shift 1, Alt 2, Ctrl 4: 5 is Ctrl, 69 is
  // Ctrl with Caps Lock (1 + 4 + 64) and 71 is Ctrl-Alt with Caps Lock. After its colon, 2 marks a
  // repeat and 3 a release. A repeat is expected to give no event, and an empty event list means
  // that the whole input is dropped.
  const Case cases[] = {
      {"left Shift alone", "\x1B[57441;2u\x1B[57441;1:3u", {Make(0x2A), Break(0x2A)}},
      {"right Shift", "\x1B[57447;2u\x1B[57447;1:3u", {Make(0x36), Break(0x36)}},
      {"left and right Ctrl", "\x1B[57442;5u\x1B[57448;5u", {Make(0x1D), Make(0xE01D)}},
      {"left and right Alt, AltGr", "\x1B[57443;3u\x1B[57449;3u\x1B[57453u",
       {Make(0x38), Make(0xE038), Make(0xE038)}},
      {"a letter, pressed, repeated, released", "\x1B[97u\x1B[97;1:2u\x1B[97;1:3u",
       {Make(0x1E), Break(0x1E)}},
      {"a shifted letter is its key", "\x1B[97:65;2u", {Make(0x1E)}},
      // The base layout key names the place on the keyboard: a French "a"
      // key is the US "q".
      {"the key's place on a US keyboard", "\x1B[97::113u", {Make(0x10)}},
      {"digits and punctuation", "\x1B[49u\x1B[59u\x1B[92u\x1B[32u",
       {Make(0x02), Make(0x27), Make(0x2B), Make(0x39)}},
      {"Esc, Enter, Tab, Backspace", "\x1B[27u\x1B[13u\x1B[9u\x1B[127u",
       {Make(0x01), Make(0x1C), Make(0x0F), Make(0x0E)}},
      {"locks, Print Screen, Pause", "\x1B[57358u\x1B[57360u\x1B[57359u\x1B[57361u\x1B[57362u",
       {Make(0x3A), Make(0x45), Make(0x46), Make(0xE037), Make(0xE11D)}},
      {"keypad digits, point and operators",
       "\x1B[57399u\x1B[57408u\x1B[57409u\x1B[57410u\x1B[57411u\x1B[57412u\x1B[57413u\x1B[57414u",
       {Make(0x52), Make(0x49), Make(0x53), Make(0xE035), Make(0x37), Make(0x4A), Make(0x4E),
        Make(0xE01C)}},
      {"keypad keys with Num Lock off are the keypad's, not the grey ones",
       "\x1B[57419u\x1B[57423u\x1B[57426;1:3u", {Make(0x48), Make(0x47), Break(0x53)}},
      {"grey cursor keys", "\x1B[A\x1B[1;1:3B\x1B[C\x1B[D\x1B[H\x1B[F",
       {Make(0xE048), Break(0xE050), Make(0xE04D), Make(0xE04B), Make(0xE047), Make(0xE04F)}},
      {"Ins, Del, PgUp, PgDn", "\x1B[2~\x1B[3;1:3~\x1B[5~\x1B[6~",
       {Make(0xE052), Break(0xE053), Make(0xE049), Make(0xE051)}},
      {"function keys", "\x1B[P\x1B[Q\x1B[13~\x1B[S\x1B[15~\x1B[21~\x1B[23~\x1B[24;1:3~",
       {Make(0x3B), Make(0x3C), Make(0x3D), Make(0x3E), Make(0x3F), Make(0x44), Make(0x57),
        Break(0x58)}},
      {"Ctrl-] opens the host menu; its release goes nowhere",
       "\x1B[57442;5u\x1B[93;5u\x1B[93;5:3u\x1B[57442;1:3u",
       {Make(0x1D), {Kind::kHostKey, 0}, Break(0x1D)}},
      // As kitty sends it with Caps Lock on (64) and Num Lock on (128).
      {"Ctrl-] with the locks on opens the host menu too",
       "\x1B[93;69u\x1B[93;69:3u\x1B[93;133u\x1B[93;197u",
       {{Kind::kHostKey, 0}, {Kind::kHostKey, 0}, {Kind::kHostKey, 0}}},
      {"Ctrl-Alt-] is a key, locks or not", "\x1B[93;7u\x1B[93;71u", {Make(0x1B), Make(0x1B)}},
      {"] alone is a key", "\x1B[93u", {Make(0x1B)}},
      {"keys the PC has not are dropped", "\x1B[57444u\x1B[128512u\x1B[99~", {}},
      {"plain text and answers are not keys", "abc\x1B[?15u\x1B[?62;22c\x1B[1;2R", {}},
      {"junk in a sequence drops it", "\x1B[9\x01\x1B[97u", {Make(0x1E)}},
      {"ESC ESC starts again", "\x1B\x1B[97u", {Make(0x1E)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new decoder for each row, so bytes left pending by one row cannot change the next.
    EnhancedKeyDecoder decoder;
    EXPECT_EQ(decoder.Decode(Bytes(c.sequence)), c.events);
  }
}

TEST(EnhancedKeysTest, ASequenceCutBetweenReadsIsKeptAndAResizeComesThrough) {
  EnhancedKeyDecoder decoder;
  // The cut falls inside the key number, so no event may come yet. The next read completes it to
  // 57441;2u, the left Shift.
  EXPECT_EQ(decoder.Decode(Bytes("\x1B[5744")), std::vector<EnhancedEvent>{});
  std::vector<TermInput> rest = Bytes("1;2u");
  // The resize arrives as a key code among the characters, and its event must keep its place after
  // the key completed before it.
  rest.push_back({true, KEY_RESIZE});
  EXPECT_EQ(decoder.Decode(rest), (std::vector<EnhancedEvent>{Make(0x2A), {Kind::kResize, 0}}));
  // An overlong sequence is given up, not grown without end.
  EnhancedKeyDecoder long_one;
  // Neither the long run of digits nor the u that ends it may give an event, and the decoder must
  // be ready again for the sequence right behind it, the letter a.
  EXPECT_EQ(long_one.Decode(Bytes("\x1B[" + std::string(10000, '1') + "u\x1B[97u")),
            std::vector<EnhancedEvent>{Make(0x1E)});
}

TEST(EnhancedKeysTest, TheQueryAnswerSaysWhetherTheTerminalHasTheEnhancement) {
  struct Case {
    std::string answer;
    QueryAnswer expected;
  };
  // Only the device attributes, ending in c, complete an answer. The flags reply ending in u
  // decides between supported and unsupported, and a flags value of 0 still counts as support. The
  // row ending in 62;4 has no final c yet, so it stays incomplete.
  const Case cases[] = {
      {"", QueryAnswer::kIncomplete},
      {"\x1B[?0u", QueryAnswer::kIncomplete},  // the attributes are still to come
      {"\x1B[?0u\x1B[?62;22c", QueryAnswer::kSupported},
      {"\x1B[?15u\x1B[?1;2c", QueryAnswer::kSupported},
      {"\x1B[?1;2c", QueryAnswer::kUnsupported},
      {"\x1B[?62;4", QueryAnswer::kIncomplete},
      {"x\x1B[?64;1;2;6;9;15;16;17;18;21;22;28c", QueryAnswer::kUnsupported},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.size());
    EXPECT_EQ(ReadQueryAnswer(c.answer), c.expected);
  }
  EXPECT_EQ(EnhancementQuery(), "\x1B[?u\x1B[c");
  // 15 is kEnhancementFlags in decimal: 1 + 2 + 4 + 8.
  EXPECT_EQ(EnhancementOn(), "\x1B[>15u");
  EXPECT_EQ(EnhancementOff(), "\x1B[<u");
}

}  // namespace
}  // namespace frontend
