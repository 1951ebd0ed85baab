// The window source format: attribute layers, whole-word emphasis, shadow bands and the
// refusals that keep a broken source out of the build.
#include "windows/window_source.h"

#include <gtest/gtest.h>

namespace mx::display {
namespace {

using platform::Cell;

// Feeds small window sources, written as strings, to the parser and checks the finished cells.
// Parse is for sources that must be accepted and Attrs turns one row of the result into readable
// hex, while the refusal test calls the parser directly. Positions are relative to the box and
// count from 1.
WindowSource Parse(const std::string& text) {
  WindowSource src;
  Status s = ParseWindowSource(text, &src);
  EXPECT_TRUE(s.ok()) << s.message();
  return src;
}

// Gives a row as "34 31 30", so a failed comparison shows the whole row at once.
std::string Attrs(const WindowSource& src, int row) {
  std::string out;
  for (int col = 1; col <= src.image.box.Width(); ++col) {
    // Two hex digits, a blank and the closing zero byte fill the four bytes exactly.
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X ", src.image.At(col, row).attr);
    out += buf;
  }
  // Drops the blank after the last attribute.
  return out.substr(0, out.size() - 1);
}

TEST(WindowSource, LayersAndWholeWords) {
  // The box is 8 columns by 3 rows. The paint line means row 3, columns 7 to 8.
  WindowSource src = Parse(
      "# a comment\n"
      "number 7\nname T.WIN\nbox 10 5 17 7\nshadow none\ntext 30\nframe 34\n"
      "emph 31 \"1\"\n"
      "emph 3F \"12\" row 2\n"
      "paint 4E 3 7-8\n"
      "art\n"
      "│1 12 1│\n"
      "│12 A1 │\n"
      "│1.1\n");
  EXPECT_EQ(src.number, 7);
  EXPECT_EQ(src.image.name, "T.WIN       ");
  EXPECT_EQ(src.image.box, (Box{10, 5, 17, 7}));
  // "1" alone is emphasised, never the 1 inside "12" or "A1"; "12" only on row 2.
  EXPECT_EQ(Attrs(src, 1), "34 31 30 30 30 30 31 34");
  EXPECT_EQ(Attrs(src, 2), "34 3F 3F 30 30 30 30 34");
  // "1.1": both digits are whole words; the short row continues with blanks; paint wins.
  EXPECT_EQ(Attrs(src, 3), "34 31 30 31 30 30 4E 4E");
  // The art of row 3 ends at column 4, so paint also reaches cells that the art never mentions.
  EXPECT_EQ(src.image.At(8, 3), (Cell{' ', 0x4E}));
}

TEST(WindowSource, ShadowBandsAndTransparentRows) {
  // The box includes the shadow: 6 by 3 less two columns and one row leaves 4 by 2 for the art.
  WindowSource src = Parse(
      "number 1\nname S\nbox 1 1 6 3\nshadow 2 1\ntext 4E\ntransparent 2 1-2\nart\nabcd\nefgh\n");
  const Cell t{0xB0, 0x65}, s{0xDB, 0x65};
  EXPECT_EQ(src.image.At(5, 1), t);
  EXPECT_EQ(src.image.At(6, 1), t);
  EXPECT_EQ(src.image.At(5, 2), s);
  EXPECT_EQ(src.image.At(1, 3), t);
  EXPECT_EQ(src.image.At(2, 3), t);
  EXPECT_EQ(src.image.At(3, 3), s);
  EXPECT_EQ(src.image.At(6, 3), s);
  EXPECT_EQ(src.image.At(1, 2), t);  // the transparent rule
  // Columns 1 and 2 of this row are transparent, but the art keeps its place: g stays in column 3
  // and does not move up.
  EXPECT_EQ(src.image.At(3, 2), (Cell{'g', 0x4E}));

  // A band one column wide leaves one transparent cell at the start of the bottom row, not two.
  WindowSource one = Parse("number 2\nname S\nbox 1 1 3 2\nshadow 1 1\ntext 07\nart\nab\n");
  EXPECT_EQ(one.image.At(3, 1), t);
  EXPECT_EQ(one.image.At(1, 2), t);
  EXPECT_EQ(one.image.At(2, 2), s);
}

TEST(WindowSource, UnusedNumber) {
  // An unused number needs no box, shadow, text or art line.
  WindowSource src = Parse("number 21\nunused\n");
  EXPECT_TRUE(src.unused);
  EXPECT_EQ(src.number, 21);
}

TEST(WindowSource, RefusesBrokenSources) {
  const std::string head = "number 3\nname X\nbox 1 1 4 2\nshadow none\ntext 4E\n";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"no number", "name X\nbox 1 1 4 2\nshadow none\ntext 07\nart\n"},
      {"no box", "number 3\nshadow none\ntext 07\nart\n"},
      {"no shadow line", "number 3\nbox 1 1 4 2\ntext 07\nart\n"},
      {"no text attribute", "number 3\nbox 1 1 4 2\nshadow none\nart\n"},
      {"unknown directive", head + "colour 4E\nart\n"},
      {"bad hex", head + "frame 4G\nart\n"},
      {"inverted box", "number 3\nbox 5 1 4 2\nshadow none\ntext 07\nart\n"},
      {"box off screen", "number 3\nbox 1 1 81 2\nshadow none\ntext 07\nart\n"},
      {"name too long", head + "name ABCDEFGHIJKLM\nart\n"},
      {"unclosed quote", head + "emph 4F \"abc\nart\n"},
      {"empty pattern", head + "emph 4F \"\"\nart\n"},
      {"bad range", head + "paint 4F 3-1 1\nart\n"},
      {"art too wide", head + "art\nabcde\n"},
      {"too many rows", head + "art\na\nb\nc\n"},
      {"not code page 437", head + "art\n\xE2\x82\xAC\n"},  // the euro sign
      {"bad UTF-8", head + "art\n\xC3\n"},
      {"shadow wider than box", "number 3\nbox 1 1 2 2\nshadow 2 1\ntext 07\nart\n"},
  };
  for (const auto& c : cases) {
    // A fresh source for each case keeps results of one parse out of the next.
    WindowSource src;
    EXPECT_FALSE(ParseWindowSource(c.text, &src).ok()) << c.what;
  }
  WindowSource src;
  Status s = ParseWindowSource(head + "colour 4E\nart\n", &src);
  EXPECT_NE(s.message().find("line 6"), std::string::npos) << s.message();
  // Blank lines after the art are not rows.
  EXPECT_TRUE(ParseWindowSource(head + "art\nab\ncd\n\n\n", &src).ok());
}

}  // namespace
}  // namespace mx::display
