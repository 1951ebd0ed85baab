// Texts between CP437 and the outside: UTF-8 and Latin-1 in, ASCII and UTF-8 out.
#include "platform/cp437_text.h"

#include <gtest/gtest.h>

namespace mx::platform {
namespace {

TEST(Cp437Text, OutsideTextToTheCodePage) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"utf-8 letters of the code page", "J\xc3\xbcrgen M\xc3\xbcller", "J\x81rgen M\x81ller"},
      {"latin-1 letters of the code page", "J\xfcrgen", "J\x81rgen"},
      {"windows-1252 quotes", "\x93Hi\x94", "\"Hi\""},
      {"utf-8 letters it lacks",
       "\xc5\x81\xc3\xb3"
       "d\xc5\xba",
       "L\xa2"
       "dz"},  // Łódź
      {"cyrillic", "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd", "Ivan"},
      {"greek of the code page and not", "\xce\xa3\xcf\x89", "\xe4o"},  // Σω
      {"control characters are blanks", "a\tb\r\n", "a b  "},
      {"plain ascii", "W1AW Hiram", "W1AW Hiram"},
      {"cut utf-8 is latin-1", "M\xc3", "MA"},  // Latin-1 "Ã", which CP437 lacks
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437FromOutside(c.in), c.out) << c.name;
}

TEST(Cp437Text, AsciiForTheExport) {
  EXPECT_EQ(AsciiOfCp437("M\x81ller"), "Muller");
  EXPECT_EQ(AsciiOfCp437("Stra\xe1"
                         "e"),
            "Strasse");
  EXPECT_EQ(AsciiOfCp437("\x92rhus"), "AErhus");
  EXPECT_EQ(AsciiOfCp437("Se\xa4or"), "Senor");
  EXPECT_EQ(AsciiOfCp437(std::string("a\x00"
                                     "b\xc9",
                                     4)),
            "a b?");  // a blank; a frame corner
  for (int c = 0; c < 256; ++c) {
    std::string a = AsciiOfCp437(std::string(1, static_cast<char>(c)));
    ASSERT_FALSE(a.empty()) << c;
    for (char ch : a) EXPECT_TRUE(ch >= 32 && ch <= 126) << c;
  }
}

TEST(Cp437Text, Utf8RoundTripKeepsEveryCode) {
  // Our exact copy of a text: every code but 0 (drawn as a blank) and 0xFF comes back.
  for (int c = 1; c < 255; ++c) {
    std::string one(1, static_cast<char>(c));
    if (c < 0x20 || c == 0x7F) continue;  // controls are blanks when read from outside
    EXPECT_EQ(Cp437FromOutside(Utf8OfCp437(one)), one) << c;
  }
}

TEST(Cp437Text, StrictUtf8) {
  std::u32string out;
  EXPECT_TRUE(DecodeUtf8("\xc3\xbc", &out));
  EXPECT_EQ(out, U"\u00fc");
  EXPECT_FALSE(DecodeUtf8("\xc0\xbc", &out));      // overlong
  EXPECT_FALSE(DecodeUtf8("\xed\xa0\x80", &out));  // a surrogate
  EXPECT_FALSE(DecodeUtf8("\xc3", &out));          // cut
}

}  // namespace
}  // namespace mx::platform
