// The stored image format against hand-made byte fixtures.
#include "windows/window_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mx::display {
namespace {

using platform::Cell;
using Bytes = std::vector<uint8_t>;

// A record header for box (l,t)-(r,b) of the given kind, followed by data.
Bytes Record(char kind, int l, int t, int r, int b, const Bytes& data, int length_extra = 0) {
  // Both corners belong to the box, so (1,1)-(2,1) is two cells. The header stores the cell length
  // in bytes, two per cell.
  const int cells = (r - l + 1) * (b - t + 1);
  // A length_extra above 0 makes the header claim more data than follows, which the refusal test
  // needs. Both lengths are stored low byte first.
  const int len = static_cast<int>(data.size()) + length_extra;
  Bytes out = {0xFA,
               0xFB,
               'T',
               'E',
               'S',
               'T',
               '.',
               'W',
               'I',
               'N',
               ' ',
               ' ',
               ' ',
               ' ',
               0,
               0,
               0,
               0,
               static_cast<uint8_t>(len),
               static_cast<uint8_t>(len >> 8),
               static_cast<uint8_t>(2 * cells),
               static_cast<uint8_t>((2 * cells) >> 8),
               'W',
               static_cast<uint8_t>(kind),
               static_cast<uint8_t>(l),
               static_cast<uint8_t>(t),
               static_cast<uint8_t>(r),
               static_cast<uint8_t>(b)};
  // The header is 28 bytes: signature at 0, name at 2 to 13, data length at 18, cell length at 20,
  // W at 22, kind at 23 and the box at 24 to 27. The patches in the refusal test rely on these
  // offsets.
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Compressed data: the attribute-plane offset, then the two planes.
Bytes Planes(const Bytes& chars, const Bytes& attrs) {
  // The offset counts from the start of the data and so includes its own two bytes: two character
  // bytes put the attribute plane at 4.
  Bytes out = {static_cast<uint8_t>(chars.size() + 2),
               static_cast<uint8_t>((chars.size() + 2) >> 8)};
  out.insert(out.end(), chars.begin(), chars.end());
  out.insert(out.end(), attrs.begin(), attrs.end());
  return out;
}

// Returns the characters in cell order without row breaks. Zero characters are kept, so compare
// with a string of explicit length where they occur.
std::string Chars(const WindowImage& img) {
  std::string s;
  for (const Cell& c : img.cells) s += static_cast<char>(c.ch);
  return s;
}

// Taken literally, a count of 0 would fill nothing and the planes would end before the box was
// full.
TEST(WindowImageDecode, RunCountZeroMeans256Cells) {
  // 16 x 16 box: one blank run of 256 (count byte 0), one attribute run of 256.
  WindowImage img;
  ASSERT_TRUE(
      DecodeImage(Record('C', 1, 1, 16, 16, Planes({0x20, 0x00}, {0x1F, 0x00})), &img).ok());
  ASSERT_EQ(img.cells.size(), 256u);
  for (const Cell& c : img.cells) EXPECT_EQ(c, (Cell{0x20, 0x1F}));
}

TEST(WindowImageDecode, LiteralIsOneCellAndRunsSpanRows) {
  // 3 x 2 box: "A", three C4 (across the row end), "B", a CD; attributes 4E x4 then 07 x2.
  WindowImage img;
  Bytes data = Planes({'A', 0xC4, 3, 'B', 0xCD, 1}, {0x4E, 4, 0x07, 2});
  ASSERT_TRUE(DecodeImage(Record('C', 10, 5, 12, 6, data), &img).ok());
  // The literal is split because a hex escape takes in all hex digits that follow, and B is one.
  EXPECT_EQ(Chars(img),
            "A\xC4\xC4\xC4"
            "B\xCD");
  // The fourth cell is the first of row 2: the run of C4 and the run of 4E both end there, showing
  // that neither plane stops at a row end.
  EXPECT_EQ(img.At(1, 2), (Cell{0xC4, 0x4E}));
  EXPECT_EQ(img.At(3, 2), (Cell{0xCD, 0x07}));
  EXPECT_EQ(img.box, (Box{10, 5, 12, 6}));
  EXPECT_EQ(img.name, "TEST.WIN    ");
}

TEST(WindowImageDecode, LiteralZeroByteIsARunNotACell) {
  // 00 is a run character: "00 02" is two cells of 00, not a 00 cell and a 02 cell.
  WindowImage img;
  ASSERT_TRUE(DecodeImage(Record('C', 1, 1, 3, 1, Planes({0x00, 2, 'Z'}, {0x07, 3})), &img).ok());
  // The length is given because construction from a plain char pointer would stop at the first
  // zero byte.
  EXPECT_EQ(Chars(img), std::string("\0\0Z", 3));
}

TEST(WindowImageDecode, StopsWhenFilledAndIgnoresTrailingBytes) {
  // A run longer than the box, an attribute run longer than the box, and two bytes after the
  // planes that the compressed length counts.
  Bytes data = Planes({0x20, 50}, {0x30, 200});
  // Appended before Record is called, so the header length includes these two bytes.
  data.push_back(0xEE);
  data.push_back(0xEE);
  WindowImage img;
  ASSERT_TRUE(DecodeImage(Record('C', 1, 1, 4, 1, data), &img).ok());
  EXPECT_EQ(Chars(img), "    ");
}

// Kind S has no plane offset and no runs: character and attribute alternate, two bytes per cell.
TEST(WindowImageDecode, PlainKind) {
  WindowImage img;
  ASSERT_TRUE(DecodeImage(Record('S', 1, 1, 2, 1, {'H', 0x1F, 'i', 0x70}), &img).ok());
  EXPECT_EQ(img.cells, (std::vector<Cell>{{'H', 0x1F}, {'i', 0x70}}));
}

TEST(WindowImageDecode, RefusesDamagedRecords) {
  // The valid record from which the patched cases differ in one byte, so each of those has one
  // cause for its refusal.
  const Bytes good = Record('C', 1, 1, 2, 1, Planes({'A', 'B'}, {0x07, 2}));
  struct Case {
    const char* what;
    Bytes bytes;
  };
  auto patched = [&](size_t off, uint8_t v) {
    Bytes b = good;
    b[off] = v;
    return b;
  };
  // Two cells make a cell length of 4, so 6 contradicts the box. The run without a count has its
  // blank as the last byte of the character plane; the decoder must not take the first attribute
  // byte as the count.
  std::vector<Case> cases = {
      {"empty", {}},
      {"header cut", Bytes(good.begin(), good.begin() + 27)},
      {"signature", patched(0, 0xFB)},
      {"no W", patched(22, 'X')},
      {"kind", patched(23, 'Z')},
      {"left 0", patched(24, 0)},
      {"inverted box", patched(26, 0)},
      {"cell length", patched(20, 6)},
      {"length beyond data", Record('C', 1, 1, 2, 1, Planes({'A', 'B'}, {0x07, 2}), 1)},
      {"attribute offset beyond data", Record('C', 1, 1, 2, 1, {0x40, 0x00, 'A', 'B', 7, 2})},
      {"attribute offset inside itself", Record('C', 1, 1, 2, 1, {0x01, 0x00, 'A', 'B', 7, 2})},
      {"run without count", Record('C', 1, 1, 2, 1, Planes({'A', 0x20}, {0x07, 2}))},
      {"character plane short", Record('C', 1, 1, 3, 1, Planes({'A', 'B'}, {0x07, 3}))},
      {"attribute plane short", Record('C', 1, 1, 2, 1, Planes({'A', 'B'}, {0x07, 1}))},
      {"attribute pair cut", Record('C', 1, 1, 2, 1, Planes({'A', 'B'}, {0x07}))},
      {"no offset", Record('C', 1, 1, 2, 1, {0x02})},
      {"plain cells short", Record('S', 1, 1, 2, 1, {'H', 0x1F, 'i'})},
  };
  WindowImage img;
  // Shows that the base record decodes; otherwise the refusals below would prove nothing about the
  // patches.
  ASSERT_TRUE(DecodeImage(good, &img).ok());
  for (const Case& c : cases) {
    Status s = DecodeImage(c.bytes, &img);
    EXPECT_FALSE(s.ok()) << c.what;
    EXPECT_EQ(s.code(), StatusCode::kCorrupt) << c.what;
  }
}

TEST(WindowImageEncode, CompressesRunsLiteralsAndAttributeRuns) {
  // 76 x 4 = 304 cells: 300 blanks (a run split at 255), "AB" literal, two C4 as one run.
  WindowImage img;
  img.name = "X";
  img.box = Box{1, 1, 76, 4};
  img.cells.assign(304, Cell{0x20, 0x4E});
  img.cells[300] = Cell{'A', 0x4E};
  img.cells[301] = Cell{'B', 0xCF};
  img.cells[302] = Cell{0xC4, 0xCF};
  img.cells[303] = Cell{0xC4, 0xCF};
  // The encoder splits runs at 255 and does not use the count 0 that the decoder reads as 256.
  Bytes out = EncodeImage(img, StorageKind::kCompressed);
  // Blanks: 255 + 45; literals A, B; C4 run of 2. Attributes: 4E for 301 (255 + 46), CF x3.
  Bytes chars = {0x20, 255, 0x20, 45, 'A', 'B', 0xC4, 2};
  // The attribute runs ignore the characters: the A still has 4E, so 300 + 1 = 301 cells, and B
  // shares CF with the two C4.
  Bytes attrs = {0x4E, 255, 0x4E, 46, 0xCF, 3};
  Bytes expected = Record('C', 1, 1, 76, 4, Planes(chars, attrs));
  // Record writes the name TEST.WIN; this replaces its twelve bytes with X and blanks.
  for (int i = 0; i < 12; ++i) expected[2 + i] = i == 0 ? 'X' : ' ';
  EXPECT_EQ(out, expected);

  WindowImage back;
  ASSERT_TRUE(DecodeImage(out, &back).ok());
  EXPECT_EQ(back.cells, img.cells);
  // The plain form has to bring back the same cells as the compressed one.
  ASSERT_TRUE(DecodeImage(EncodeImage(img, StorageKind::kPlain), &back).ok());
  EXPECT_EQ(back.cells, img.cells);
}

TEST(WindowImageEncode, TrailingBytesAreCountedAndIgnored) {
  WindowImage img;
  img.name = "T";
  img.box = Box{5, 5, 6, 5};
  img.cells = {{'a', 0x07}, {'b', 0x07}};
  Bytes plain = EncodeImage(img, StorageKind::kCompressed);
  Bytes padded = EncodeImage(img, StorageKind::kCompressed, 2);
  EXPECT_EQ(padded.size(), plain.size() + 2);
  // Comparing the low byte is enough here, because a length this short does not carry into byte
  // 19.
  EXPECT_EQ(padded[18], plain[18] + 2);
  WindowImage back;
  ASSERT_TRUE(DecodeImage(padded, &back).ok());
  EXPECT_EQ(back.cells, img.cells);
}

TEST(MonochromeMap, Table) {
  struct Case {
    uint8_t in, out;
  };
  // Blinking is bit 80 and can survive, as in CF to 8F, but not where the result is 00, as for C4.
  // The shadow attribute 65 maps to itself, so the marker cells stay recognisable after mapping.
  const Case cases[] = {
      {0x4E, 0x07}, {0xCF, 0x8F}, {0x34, 0x07}, {0x30, 0x70}, {0x65, 0x65}, {0xE5, 0x65},
      {0x44, 0x00}, {0xC4, 0x00}, {0x1F, 0x0F}, {0x7F, 0x0F}, {0xF0, 0xF0}, {0xB1, 0x87},
      {0x00, 0x00}, {0x07, 0x07}, {0x0F, 0x0F}, {0x70, 0x70}, {0x87, 0x87}, {0x8F, 0x8F},
  };
  for (const Case& c : cases) {
    // The cast to int makes the message print a number; a uint8_t would be printed as a character.
    EXPECT_EQ(MonochromeAttr(c.in), c.out) << std::hex << int(c.in);
  }
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  // Mapping a mapped attribute again must leave it alone, for all 256 values.
  for (int a = 0; a < 256; ++a) {
    uint8_t once = MonochromeAttr(static_cast<uint8_t>(a));
    EXPECT_EQ(MonochromeAttr(once), once) << "mapping twice changes " << std::hex << a;
  }
}

}  // namespace
}  // namespace mx::display
