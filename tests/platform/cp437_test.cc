/*
 * Checks the CP437 tables in both directions: each code must draw as a printable glyph, and each
 * code but 0 must come back from its glyph. The way back takes more characters than the way out
 * gives, and it refuses those that have no code.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace mx::platform {
namespace {

TEST(Cp437, EveryCodeDrawsAsAPrintableGlyph) {
  std::set<char32_t> seen;
  for (int c = 0; c < 256; ++c) {
    char32_t cp = Cp437ToUnicode(static_cast<uint8_t>(c));
    // Refuses the control ranges and DEL; U+00A0, the glyph of 0xFF, is just outside them.
    EXPECT_FALSE(cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) << "code " << c << " draws as a control";
    seen.insert(cp);
  }
  // 0x00 and 0x20 both draw as a blank; every other code has a glyph of its own.
  EXPECT_EQ(seen.size(), 255u);
}

TEST(Cp437, KnownGlyphs) {
  struct Case {
    uint8_t code;
    char32_t cp;
  } cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x0A, U'\u25D9'}, {0x1B, U'\u2190'},
      {0x1F, U'\u25BC'}, {'A', U'A'},       {0x7F, U'\u2302'}, {0x81, U'\u00FC'}, {0x82, U'\u00E9'},
      {0xB3, U'\u2502'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'},
      {0xF8, U'\u00B0'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUnicode(c.code), c.cp) << int(c.code);
  EXPECT_EQ(Cp437ToUtf8(0xC9), "\u2554");
  EXPECT_EQ(Cp437ToUtf8(0x82), "\u00E9");
  EXPECT_EQ(Cp437ToUtf8('x'), "x");
}

TEST(Cp437, TypedCharactersMapBackToTheirCode) {
  // Starts at 1 because code 0 shares its blank with 0x20, and a blank can map back to only one of
  // them.
  for (int c = 1; c < 256; ++c) {
    std::optional<uint8_t> back = UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(c)));
    ASSERT_TRUE(back.has_value()) << c;
    EXPECT_EQ(*back, c);
  }
  // Code 0xE1 draws as U+00DF, so the Greek beta is a second character for the same code.
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 0xE1);
  EXPECT_EQ(UnicodeToCp437(U'\u03BC'), 0xE6);
  EXPECT_FALSE(UnicodeToCp437(U'\u20AC').has_value());  // euro sign: not in the code page
  // Code 0x0A has a glyph, but the control character itself is not that glyph.
  EXPECT_FALSE(UnicodeToCp437(0x0A).has_value());
  EXPECT_FALSE(UnicodeToCp437(0x7F).has_value());
}

}  // namespace
}  // namespace mx::platform
