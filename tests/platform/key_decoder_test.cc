/*
 * Feeds terminal bytes to a KeyDecoder and compares the key words that come out. One table of
 * sequences is run twice, as a single read and byte by byte, and single tests then cover the Esc
 * timeout, Reset and the sequence table's own rules. Feed appends the keys that are settled and
 * holds back an unfinished start; Expire settles what is held once its deadline has come. The time
 * is an argument of both calls, so no test really waits.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mx::platform {
namespace {

using Keys = std::vector<KeyWord>;

// Feeds the bytes in one read, then lets the Esc timeout pass.
Keys Decode(std::string_view bytes) {
  KeyDecoder d;
  Keys keys;
  d.Feed(bytes, 1000, keys);
  // Without this call a lone Esc or a cut sequence would stay held and its case would see no key.
  d.Expire(1000 + KeyDecoder::kEscTimeoutMs, keys);
  return keys;
}

// Feeds one byte per read, 1 ms apart, then lets the timeout pass.
Keys DecodeBytewise(std::string_view bytes) {
  KeyDecoder d;
  Keys keys;
  int64_t t = 1000;
  // The time moves on after each byte, so t ends 1 ms past the last one and the Expire below is
  // surely late enough. The view covers only the loop's own character and is good for that one
  // call.
  for (char c : bytes) d.Feed(std::string_view(&c, 1), t++, keys);
  d.Expire(t + KeyDecoder::kEscTimeoutMs, keys);
  return keys;
}

// An empty keys list means that the bytes must be dropped without a key. The bytes come from a
// string literal, which ends at the first NUL, so a NUL byte cannot be tested in this form.
struct Case {
  const char* name;
  std::string bytes;
  Keys keys;
};

// A key word has the PC scan code in the high byte and the character in the low one: a is 0x1E61,
// Ctrl-A 0x1E01 and Alt-A 0x1E00. Characters without a PC key have scan code 0, as in 0x0082. In
// the xterm forms the modifier number is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl, so 5 is
// Ctrl and 6 Ctrl-Shift. A trailing q or x shows that typing goes on after a dropped sequence.
// Literals are split where a hex digit follows an escape, as \x1b1 would be read as one number.
const Case kCases[] = {
    // Typed text and control bytes.
    {"letters", "aZ5", {0x1E61, 0x2C5A, 0x0635}},
    {"space and punctuation", " -/", {0x3920, 0x0C2D, 0x352F}},
    {"enter", "\r", {key::kEnter}},
    {"line feed is ctrl-enter", "\n", {key::kCtrlEnter}},
    {"tab", "\t", {key::kTab}},
    {"backspace as DEL", "\x7f", {key::kBackspace}},
    {"backspace as ctrl-h", "\x08", {key::kBackspace}},
    {"ctrl-a, ctrl-f, ctrl-n", "\x01\x06\x0e", {0x1E01, 0x2106, 0x310E}},
    {"ctrl-z", "\x1a", {0x2C1A}},
    // Esc alone and Alt by prefix.
    {"lone esc", "\x1b", {key::kEsc}},
    {"esc esc", "\x1b\x1b", {key::kEsc, key::kEsc}},
    {"alt-x", "\x1bx", {0x2D00}},
    {"alt-shift-x is alt-x", "\x1bX", {0x2D00}},
    {"alt-o", "\x1bo", {0x1800}},
    {"alt-capital-o alone", "\x1bO", {0x1800}},
    {"alt-minus", "\x1b-", {key::kAltMinus}},
    {"alt-equals", "\x1b=", {key::kAltEquals}},
    {"alt-1 and alt-0",
     "\x1b"
     "1\x1b"
     "0",
     {0x7800, 0x8100}},
    {"alt-enter, alt-backspace, alt-tab", "\x1b\r\x1b\x7f\x1b\t", {0x1C00, 0x0E00, 0xA500}},
    {"esc then ctrl-a", "\x1b\x01", {key::kEsc, 0x1E01}},
    // Alt by the meta bit.
    {"meta x", "\xf8", {0x2D00}},
    {"meta minus", "\xad", {key::kAltMinus}},
    {"meta equals", "\xbd", {key::kAltEquals}},
    {"meta a, a lead byte with nothing after it", "\xe1", {0x1E00}},
    {"meta c then a letter", "\xc3q", {0x2E00, 0x1071}},
    // Cursor and editing keys in each terminal's form.
    {"arrows normal", "\x1b[A\x1b[B\x1b[C\x1b[D", {key::kUp, key::kDown, key::kRight, key::kLeft}},
    {"arrows application", "\x1bOA\x1bOD", {key::kUp, key::kLeft}},
    {"home end xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", {key::kHome, key::kEnd, key::kHome, key::kEnd}},
    {"home end vt220", "\x1b[1~\x1b[4~", {key::kHome, key::kEnd}},
    {"home end rxvt", "\x1b[7~\x1b[8~", {key::kHome, key::kEnd}},
    {"ins del pgup pgdn",
     "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
     {key::kIns, key::kDel, key::kPgUp, key::kPgDn}},
    // Function keys.
    {"f1-f4 xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", {key::F(1), key::F(2), key::F(3), key::F(4)}},
    {"f1-f4 rxvt", "\x1b[11~\x1b[14~", {key::F(1), key::F(4)}},
    {"f1-f5 linux", "\x1b[[A\x1b[[E", {key::F(1), key::F(5)}},
    {"f5-f10",
     "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
     {key::F(5), key::F(6), key::F(7), key::F(8), key::F(9), key::F(10)}},
    {"shift-f8 shift-f10 xterm", "\x1b[19;2~\x1b[21;2~", {key::kShiftF8, key::kShiftF10}},
    {"shift-f8 shift-f10 vt220", "\x1b[32~\x1b[34~", {key::kShiftF8, key::kShiftF10}},
    {"alt-f1 alt-f2 xterm", "\x1b[1;3P\x1b[1;3Q", {key::kAltF1, key::kAltF2}},
    {"alt-f1 alt-f2 old xterm", "\x1bO3P\x1bO3Q", {key::kAltF1, key::kAltF2}},
    {"alt-f1 alt-f2 rxvt", "\x1b\x1b[11~\x1b\x1b[12~", {key::kAltF1, key::kAltF2}},
    // Ctrl with the cursor keys, Shift-Tab, Ctrl-Enter.
    {"ctrl-left right xterm", "\x1b[1;5D\x1b[1;5C", {key::kCtrlLeft, key::kCtrlRight}},
    {"ctrl-left right rxvt", "\x1bOd\x1bOc", {key::kCtrlLeft, key::kCtrlRight}},
    {"ctrl-home end pgup pgdn xterm",
     "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
     {key::kCtrlHome, key::kCtrlEnd, key::kCtrlPgUp, key::kCtrlPgDn}},
    {"ctrl-home end pgup pgdn rxvt",
     "\x1b[7^\x1b[8^\x1b[5^\x1b[6^",
     {key::kCtrlHome, key::kCtrlEnd, key::kCtrlPgUp, key::kCtrlPgDn}},
    {"shift-tab", "\x1b[Z", {key::kShiftTab}},
    // Characters with their modifiers: xterm's modifyOtherKeys form, then the CSI-u form.
    {"ctrl-enter modify other keys", "\x1b[27;5;13~", {key::kCtrlEnter}},
    {"shift-enter stays enter", "\x1b[27;2;13~", {key::kEnter}},
    {"ctrl-shift-a is ctrl-a", "\x1b[27;6;65~", {0x1E01}},
    {"ctrl-tab is tab, ctrl-shift-tab shift-tab",
     "\x1b[27;5;9~\x1b[27;6;9~",
     {key::kTab, key::kShiftTab}},
    {"ctrl-1 is no key of the pc", "\x1b[27;5;49~q", {0x1071}},
    {"ctrl-enter csi u", "\x1b[13;5u", {key::kCtrlEnter}},
    {"csi u esc, alt-x, ctrl-k", "\x1b[27u\x1b[120;3u\x1b[107;5u", {key::kEsc, 0x2D00, 0x250B}},
    {"csi u e acute", "\x1b[233u", {0x0082}},
    {"csi u private or sub-parameters dropped", "\x1b[?1u\x1b[97:65;5uq", {0x1071}},
    // Sequences of no key of ours are dropped whole, never typed.
    {"unknown csi", "\x1b[1;2Ax", {0x2D78}},
    {"unknown tilde key", "\x1b[99~", {}},
    {"unknown ss3", "\x1bOxq", {0x1071}},
    {"unknown linux key", "\x1b[[Zq", {0x1071}},
    {"rxvt alt-up", "\x1b\x1b[Aq", {0x1071}},
    {"incomplete csi at timeout", "\x1b[1;", {}},
    {"csi cut by a control byte", "\x1b[1\r", {key::kEnter}},
    // UTF-8 text to CP437.
    {"e acute and u umlaut", "\xc3\xa9\xc3\xbc", {0x0082, 0x0081}},
    {"box drawing", "\xe2\x95\x94", {0x00C9}},
    {"not in the code page",
     "\xe2\x82\xac"
     "a",
     {0x1E61}},
    {"four-byte emoji", "\xf0\x9f\x98\x80", {}},
};

// With all bytes in one read, the decoder must still find where each sequence ends, as in the four
// arrows sent in a row.
TEST(KeyDecoder, TableOfSequences) {
  for (const Case& c : kCases) {
    EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
  }
}

// A read may end anywhere, also inside an escape sequence or a UTF-8 character, so the held bytes
// must carry over from one Feed to the next.
TEST(KeyDecoder, SequencesSplitByteByByteDecodeTheSame) {
  for (const Case& c : kCases) {
    EXPECT_EQ(DecodeBytewise(c.bytes), c.keys) << c.name;
  }
}

TEST(KeyDecoder, LoneEscWaitsForItsTimeout) {
  KeyDecoder d;
  Keys keys;
  d.Feed("\x1b", 100, keys);
  EXPECT_TRUE(keys.empty());
  ASSERT_TRUE(d.Deadline().has_value());
  // The deadline counts from the time given to Feed. One millisecond before it the Esc is still
  // held, and exactly at it the key comes out and the deadline is gone.
  EXPECT_EQ(*d.Deadline(), 100 + KeyDecoder::kEscTimeoutMs);
  d.Expire(100 + KeyDecoder::kEscTimeoutMs - 1, keys);
  EXPECT_TRUE(keys.empty());
  d.Expire(100 + KeyDecoder::kEscTimeoutMs, keys);
  EXPECT_EQ(keys, Keys{key::kEsc});
  EXPECT_FALSE(d.Deadline().has_value());
}

TEST(KeyDecoder, EscThenALetterWithinTheTimeoutIsAlt) {
  KeyDecoder d;
  Keys keys;
  d.Feed("\x1b", 100, keys);
  d.Feed("x", 130, keys);
  // The x came 30 ms after the Esc, inside the timeout, so both make one Alt-X and no Esc is
  // reported.
  EXPECT_EQ(keys, Keys{0x2D00});
}

TEST(KeyDecoder, EscThenALetterAfterTheTimeoutAreTwoKeys) {
  // The program may not call Expire in time; a late byte must not join a stale Esc.
  KeyDecoder d;
  Keys keys;
  d.Feed("\x1b", 100, keys);
  d.Feed("x", 100 + KeyDecoder::kEscTimeoutMs + 10, keys);
  // Feed itself has to settle the stale Esc before it looks at the new byte. The x is then the
  // plain letter 0x2D78, not Alt-X, 0x2D00.
  EXPECT_EQ(keys, (Keys{key::kEsc, 0x2D78}));
}

TEST(KeyDecoder, SplitSequenceCompletesWithoutWaiting) {
  KeyDecoder d;
  Keys keys;
  d.Feed("\x1b[1", 100, keys);
  // The P completes the sequence, so the key comes out of this Feed at once and nothing is left
  // that needs a deadline.
  d.Feed(";3P", 110, keys);
  EXPECT_EQ(keys, Keys{key::kAltF1});
  EXPECT_FALSE(d.Deadline().has_value());
}

TEST(KeyDecoder, ResetForgetsHeldBytes) {
  KeyDecoder d;
  Keys keys;
  d.Feed("\x1b[", 100, keys);
  d.Reset();
  // With the held bytes kept, this A would complete the Up arrow; after Reset it is a typed
  // capital A.
  d.Feed("A", 101, keys);
  EXPECT_EQ(keys, Keys{0x1E41});
}

// If one entry began another, the shorter would match first and the longer could never be reached,
// or the decoder would have to wait after each match. Two entries with the same bytes fail here as
// well, since a string starts with itself.
TEST(KeyDecoder, NoTableEntryIsAPrefixOfAnother) {
  auto table = KeySequenceTable();
  for (const KeySequence& a : table) {
    EXPECT_EQ(a.bytes[0], '\x1b');
    for (const KeySequence& b : table) {
      // Compares addresses, not contents, so an entry skips only itself and a second copy of it is
      // still caught.
      if (&a == &b) continue;
      EXPECT_FALSE(b.bytes.starts_with(a.bytes)) << "entry for " << a.key << " hides " << b.key;
    }
  }
}

TEST(KeyDecoder, ControlAndAltRules) {
  EXPECT_EQ(ControlKey(0x0E), 0x310E);
  // 0x1B is also Ctrl-[ on a terminal, but it must give the Esc key.
  EXPECT_EQ(ControlKey(0x1B), key::kEsc);
  EXPECT_EQ(AltKeyForChar('q'), 0x1000);
  EXPECT_EQ(AltKeyForChar('/'), 0x3500);
  // 0 means that the character has no Alt key; this holds for shifted signs such as ! and for
  // codes above ASCII.
  EXPECT_EQ(AltKeyForChar('!'), 0);
  EXPECT_EQ(AltKeyForChar(0xE9), 0);
}

}  // namespace
}  // namespace mx::platform
