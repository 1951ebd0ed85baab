// Golden checks of the compiled windows: every number present, boxes and names as catalogued,
// and every image cell for cell equal to its source under data/windows/.
#include "windows/window_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "windows/window_dump.h"
#include "windows/window_source.h"

namespace mx::display {
namespace {

using platform::Cell;

// Checks the compiled windows from three independent sides: a table of numbers, names and boxes,
// the source files parsed afresh, and cells written out by hand. Compiled decodes a stored image,
// and LoadSources parses the source directory into a map by window number; the tests compare the
// two or hold one against the table. Coordinates in the boxes are screen columns and rows counted
// from 1 with both corners included, while cell positions in the tests are relative to the box.
// The last test goes through the text dump instead of the cells.
struct Catalogued {
  int number;
  const char* name;
  Box box;
};

// The catalogue of window numbers (21 is not used).
const Catalogued kCatalogue[] = {
    {1, "HELP.WIN", {2, 1, 79, 25}},        {2, "WRITING.WIN", {1, 3, 27, 6}},
    {3, "REPORT.WIN", {29, 6, 51, 17}},     {4, "BAND.WIN", {4, 6, 36, 16}},
    {5, "TIME.WIN", {11, 6, 36, 15}},       {6, "PREFIX.WIN", {18, 6, 45, 17}},
    {7, "LETTERS.WIN", {18, 6, 45, 18}},    {8, "CALL.WIN", {30, 6, 57, 20}},
    {9, "OPTCALL.WIN", {16, 12, 59, 20}},   {10, "WRDBASE.WIN", {4, 14, 33, 21}},
    {11, "WRASCII.WIN", {4, 14, 30, 21}},   {12, "FREQ.WIN", {29, 6, 51, 16}},
    {13, "UNKNOWN.WIN", {20, 6, 56, 16}},   {14, "NEWLOGO.WIN", {1, 1, 80, 25}},
    {15, "QSL.WIN", {29, 6, 51, 16}},       {16, "RECORD.WIN", {21, 5, 60, 19}},
    {17, "PROCESS.WIN", {1, 20, 32, 23}},   {18, "NAME.WIN", {42, 6, 65, 9}},
    {19, "QTH.WIN", {47, 7, 80, 10}},       {20, "ENTRY.WIN", {1, 1, 80, 25}},
    {22, "REMARKS.WIN", {47, 7, 80, 10}},   {23, "ADDRESS1.WIN", {47, 7, 80, 10}},
    {24, "FILEERR.WIN", {19, 1, 62, 23}},   {25, "DATE.WIN", {5, 5, 32, 15}},
    {26, "POWER.WIN", {29, 6, 51, 16}},     {27, "VHFOVR.WIN", {52, 18, 80, 23}},
    {28, "REBUILD.WIN", {32, 13, 61, 20}},  {29, "TEMPCONV.WIN", {18, 5, 55, 15}},
    {30, "PRINTERR.WIN", {13, 5, 61, 15}},  {31, "CONFIGER.WIN", {19, 4, 62, 20}},
    {32, "AREUSURE.WIN", {23, 7, 49, 13}},  {33, "FSKTYPE.WIN", {22, 8, 58, 18}},
    {34, "ZONESEL.WIN", {24, 14, 56, 18}},  {35, "RNDTAB1.WIN", {8, 16, 73, 24}},
    {36, "BADPORT.WIN", {20, 6, 56, 16}},   {37, "RUSHURET.WIN", {23, 7, 49, 14}},
    {38, "RUSURDEL.WIN", {23, 7, 49, 14}},  {39, "USATOT.WIN", {1, 1, 80, 25}},
    {40, "BADFIELD.WIN", {22, 6, 59, 15}},  {41, "ZONETOT.WIN", {15, 1, 68, 24}},
    {42, "LABEL.WIN", {27, 11, 56, 17}},    {43, "ZONEHLP.WIN", {1, 2, 80, 5}},
    {44, "ADDTBLMB.WIN", {19, 5, 55, 10}},  {45, "PRTLABEL.WIN", {45, 7, 78, 11}},
    {46, "NOMATCH.WIN", {18, 6, 48, 13}},   {47, "TOOMANYF.WIN", {22, 6, 59, 15}},
    {48, "WKCONF.WIN", {1, 1, 80, 25}},     {49, "DBSELECT.WIN", {4, 5, 51, 19}},
    {50, "ANTZONE.WIN", {20, 8, 61, 17}},   {51, "FILEMIS.WIN", {19, 8, 62, 17}},
    {52, "CLEARING.WIN", {26, 10, 55, 15}}, {53, "MODEERR.WIN", {2, 6, 40, 17}},
    {54, "HFOVER.WIN", {52, 18, 80, 23}},   {55, "PRTPREV5.WIN", {22, 13, 58, 19}},
    {56, "WK_CFULL.WIN", {4, 5, 75, 20}},   {57, "PRTPREV1.WIN", {15, 4, 71, 17}},
    {58, "PRTPREV2.WIN", {25, 10, 66, 20}}, {59, "PRTPREV3.WIN", {25, 1, 75, 23}},
    {60, "CTYSORT.WIN", {24, 6, 53, 16}},   {61, "OPTCOORD.WIN", {16, 12, 60, 24}},
    {62, "OPTOVR.WIN", {16, 17, 60, 24}},   {63, "PRINTING.WIN", {1, 3, 22, 6}},
    {64, "PRTMSTR.WIN", {23, 1, 60, 20}},   {65, "DBIMPORT.WIN", {18, 5, 65, 19}},
    {66, "GETBAND.WIN", {27, 12, 57, 18}},  {67, "QSLPRINT.WIN", {19, 3, 72, 19}},
    {68, "LBLTOFIL.WIN", {25, 13, 58, 20}}, {69, "APPENLBL.WIN", {30, 17, 63, 23}},
    {70, "FILEPRT.WIN", {1, 3, 22, 7}},     {71, "TESTLBL.WIN", {28, 4, 55, 9}},
    {72, "LABELNUM.WIN", {18, 9, 64, 20}},  {73, "DELCTRY.WIN", {18, 1, 65, 7}},
    {74, "ADDCTRY1.WIN", {18, 1, 65, 11}},  {75, "ADDCTRY2.WIN", {13, 11, 70, 25}},
    {76, "ADDCTRY3.WIN", {21, 2, 60, 10}},  {77, "ADDCTRY4.WIN", {20, 2, 65, 10}},
    {78, "ADDCTRY5.WIN", {23, 3, 62, 10}},  {79, "ASSIGNED.WIN", {22, 1, 59, 14}},
    {80, "OSCARMOD.WIN", {23, 6, 45, 9}},   {81, "GRIDSQR.WIN", {22, 5, 58, 16}},
    {82, "DBEXPORT.WIN", {18, 5, 65, 18}},  {83, "BADFNAME.WIN", {26, 10, 55, 18}},
    {84, "STOPPRT.WIN", {22, 8, 58, 15}},   {85, "MODESEL.WIN", {26, 5, 55, 21}},
    {86, "NEWPICK.WIN", {26, 6, 52, 13}},   {87, "ADDRESS2.WIN", {47, 7, 80, 10}},
    {88, "CONVERT.WIN", {18, 5, 43, 12}},   {89, "QSL1.WIN", {29, 6, 51, 16}},
    {90, "FILES20.WIN", {23, 3, 57, 18}},   {91, "BADIMPRT.WIN", {22, 5, 59, 17}},
    {92, "FEETCONV.WIN", {18, 5, 56, 15}},  {93, "GETFNAME.WIN", {13, 5, 68, 9}},
};

// Keyed by the number inside each source, not by file name, so the directory's unspecified order
// does not matter. The checks are EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value; a source that fails to parse is reported and loading goes on.
std::map<int, WindowSource> LoadSources() {
  std::map<int, WindowSource> out;
  // MX_SOURCE_DIR has to expand to a string literal, since it is joined to the path by literal
  // concatenation.
  for (const auto& entry : std::filesystem::directory_iterator(MX_SOURCE_DIR "/data/windows")) {
    if (entry.path().extension() != ".win") continue;
    // Binary mode hands the parser the file's bytes with no line-end translation.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    WindowSource src;
    Status s = ParseWindowSource(ss.str(), &src);
    EXPECT_TRUE(s.ok()) << entry.path() << ": " << s.message();
    // emplace refuses a key already present, so two sources with the same number are reported and
    // the first one read is kept.
    EXPECT_TRUE(out.emplace(src.number, src).second) << "number twice: " << src.number;
  }
  return out;
}

// A failed decode is recorded with the window number but does not stop the caller, which then goes
// on with whatever img holds.
WindowImage Compiled(int number) {
  WindowImage img;
  Status s = DecodeImage(StoredImage(number), &img);
  EXPECT_TRUE(s.ok()) << number << ": " << s.message();
  return img;
}

TEST(WindowCatalogue, EveryNumberHasASourceAndAnImage) {
  std::map<int, WindowSource> sources = LoadSources();
  for (int n = 1; n <= kWindowCount; ++n) {
    // This must stop the test before sources[n] is used below: operator[] would insert an empty
    // source for a missing number and the next check would judge that instead.
    ASSERT_TRUE(sources.count(n)) << n;
    // Number 21 still needs a source file, one that declares it unused, while its stored image
    // must be empty. For the other numbers both conditions are reversed.
    EXPECT_EQ(sources[n].unused, n == 21) << n;
    EXPECT_EQ(StoredImage(n).empty(), n == 21) << n;
  }
  // The numbers just outside the range, 0 and 94, must yield an empty image as well.
  EXPECT_TRUE(StoredImage(0).empty());
  EXPECT_TRUE(StoredImage(94).empty());
  EXPECT_FALSE(LookupWindow(21).has_value());
}

// Looks at the lookup data alone, without decoding. Names are compared in the unpadded form of the
// table, whereas a decoded image carries its name filled with blanks to twelve characters.
TEST(WindowCatalogue, BoxesAndNamesAsCatalogued) {
  for (const Catalogued& c : kCatalogue) {
    auto info = LookupWindow(c.number);
    // Stops here because info is dereferenced below.
    ASSERT_TRUE(info.has_value()) << c.number;
    EXPECT_EQ(info->name, c.name) << c.number;
    EXPECT_EQ(info->box, c.box) << c.number;
  }
}

TEST(WindowCatalogue, CompiledImagesEqualTheirSourcesCellForCell) {
  for (const auto& [n, src] : LoadSources()) {
    if (src.unused) continue;
    WindowImage img = Compiled(n);
    EXPECT_EQ(img.box, src.image.box) << n;
    EXPECT_EQ(img.name, src.image.name) << n;
    // Equal sizes are required before the loop, since one index runs through both cell vectors.
    ASSERT_EQ(img.cells.size(), src.image.cells.size()) << n;
    for (size_t i = 0; i < img.cells.size(); ++i) {
      // Stops at the first differing cell, so a shifted image gives one message and not thousands.
      // The message turns the index into a position counted from 1: in window 1, 79 - 2 + 1 = 78
      // columns wide, index 78 is column 1 of row 2.
      ASSERT_EQ(img.cells[i], src.image.cells[i])
          << "window " << n << " cell " << i % img.box.Width() + 1 << ","
          << i / img.box.Width() + 1;
    }
  }
}

// Decoding drops the trailing bytes, so encoding the result again gives the same image without
// them. The difference of two must show both in the total size and in the length field, which
// means the stored length counts the extra bytes.
TEST(WindowCatalogue, ThreeImagesCarryTwoTrailingBytes) {
  for (int n : {24, 43, 61}) {
    std::span<const uint8_t> bytes = StoredImage(n);
    WindowImage img = Compiled(n);
    std::vector<uint8_t> tight = EncodeImage(img, StorageKind::kCompressed);
    EXPECT_EQ(bytes.size(), tight.size() + 2) << n;
    // Bytes 18 and 19 hold the data length, low byte first.
    EXPECT_EQ(bytes[18] | (bytes[19] << 8), (tight[18] | (tight[19] << 8)) + 2) << n;
  }
}

// Shadow bands as catalogued: none for the windows listed, a one-column right band for 50, two
// columns and one row for every other window; marker cells nowhere else (except the seven
// transparent rows of window 61).
TEST(WindowCatalogue, ShadowBandsAndNoStrayMarkers) {
  // Windows whose whole box is content. Leaving out a number here makes the test expect a band in
  // its last two columns and last row.
  const std::set<int> no_shadow = {1, 14, 20, 24, 27, 31, 39, 43, 48, 54, 61, 62, 80, 90};
  const Cell transparent{0xB0, 0x65}, shadow{0xDB, 0x65};
  for (const Catalogued& c : kCatalogue) {
    // With both band sizes 0 the tests for right and bottom below can never hold, so windows
    // without a shadow need no branch of their own.
    const int band_cols = no_shadow.count(c.number) ? 0 : c.number == 50 ? 1 : 2;
    const int band_rows = no_shadow.count(c.number) ? 0 : 1;
    WindowImage img = Compiled(c.number);
    const int w = img.box.Width(), h = img.box.Height();
    for (int row = 1; row <= h; ++row) {
      for (int col = 1; col <= w; ++col) {
        const Cell cell = img.At(col, row);
        // The right band ends above the bottom row, so the corner cells belong to the bottom band.
        // In window 3, 23 columns by 12 rows, the right band is columns 22 and 23 of rows 1 to 11,
        // and row 12 is the bottom band.
        const bool right = col > w - band_cols && row <= h - band_rows;
        const bool bottom = row > h - band_rows;
        if (right || bottom) {
          // The shadow is offset from the window, so the start of each band lets the screen show
          // through: the first row of the right band, and as many cells of the bottom band as the
          // right band is wide. Window 50 has a one-column band, so in row 10 only column 1 is
          // transparent.
          const bool clear = right ? row == 1 : col <= band_cols;
          // Character and attribute must both match; B0 and DB share attribute 65 and differ only
          // in the character.
          ASSERT_EQ(cell, clear ? transparent : shadow)
              << "window " << c.number << " at " << col << "," << row;
        } else if (c.number == 61 && row >= 7) {
          // The box of window 61 is 24 - 12 + 1 = 13 rows high, so rows 7 to 13 are the seven
          // transparent ones.
          ASSERT_EQ(cell, transparent) << col << "," << row;
        } else {
          // Tests the attribute alone, so a content cell with attribute 65 fails whatever its
          // character is.
          ASSERT_NE(cell.attr, 0x65) << "window " << c.number << " at " << col << "," << row;
        }
      }
    }
  }
}

// Spot checks written out by hand, independent of the source parser.
TEST(WindowCatalogue, HandCheckedCells) {
  // Positions count from 1 at the box corner: column 4, row 2 of window 3, whose box starts at
  // (29,6), is screen position (32,7).
  struct Spot {
    int window, col, row;  // box-relative
    Cell cell;
  };
  // Characters are code page 437 bytes, so frame pieces and arrows appear as numbers. Neighbouring
  // cells with different attributes are chosen on purpose, such as the two digits of window 50, to
  // catch emphasis that spreads too far.
  const Spot spots[] = {
      {3, 1, 1, {0xD6, 0x4E}},                            // ╓ red frame
      {3, 4, 2, {'I', 0xCF}},                             // "Invalid Report" blinking white
      {3, 3, 2, {' ', 0x4E}},    {3, 5, 9, {'P', 0x4F}},  // "Press any key"
      {3, 22, 1, {0xB0, 0x65}},                           // right band, first row: transparent
      {3, 22, 2, {0xDB, 0x65}},                           // right band below: shadow
      {3, 2, 12, {0xB0, 0x65}},  // bottom band, first two cells transparent
      {3, 3, 12, {0xDB, 0x65}},  {3, 23, 12, {0xDB, 0x65}},
      {50, 42, 1, {0xB0, 0x65}},  // one-column band
      {50, 42, 2, {0xDB, 0x65}}, {50, 1, 10, {0xB0, 0x65}},
      {50, 2, 10, {0xDB, 0x65}}, {50, 8, 5, {'1', 0x3E}},
      {50, 11, 5, {'1', 0x3F}},  // the "12" beside it
      {18, 9, 1, {0xB9, 0x71}},  // ╣ of the field frame
      {18, 10, 1, {'N', 0x74}},  {18, 2, 2, {' ', 0x70}},
      {20, 2, 25, {'F', 0x4E}},  {20, 12, 25, {0xB3, 0x30}},
      {20, 1, 3, {0xC9, 0x17}},  {20, 4, 2, {'D', 0x1F}},
      {20, 34, 1, {'C', 0x1E}},  {1, 3, 4, {'A', 0x71}},    // "ALT A"
      {1, 11, 4, {'A', 0x70}},                              // "Autopilot"
      {1, 28, 2, {'C', 0x74}},                              // title
      {1, 1, 1, {0xD6, 0x74}},   {1, 7, 20, {0x1A, 0x71}},  // CTL →
      {1, 9, 20, {'o', 0x70}},                              // "or" stays text
      {53, 1, 1, {0xC9, 0x4E}},  {53, 14, 2, {'M', 0xCF}},
      {48, 9, 4, {'/', 0x1E}},   {48, 8, 4, {' ', 0x1E}},
      {48, 10, 4, {' ', 0x1A}},  {39, 9, 4, {'/', 0x1F}},
      {14, 28, 25, {'P', 0x1B}},
  };
  // The image is decoded anew for each spot, which keeps the rows free to stand in any order.
  for (const Spot& s : spots) {
    WindowImage img = Compiled(s.window);
    EXPECT_EQ(img.At(s.col, s.row), s.cell)
        << "window " << s.window << " at " << s.col << "," << s.row;
  }
}

TEST(WindowDump, DrawnOnAnEmptyScreen) {
  // The box (23,7)-(49,13) is 27 columns by 7 rows. The frame takes 25 columns and 6 rows; the
  // shadow bands appear as blanks, hence two blanks at the end of each framed line and a last line
  // of 27.
  std::string dump = DumpWindow(32, false);
  EXPECT_EQ(dump,
            "╓───────────────────────╖  \n"
            "║ Are you sure you want ║  \n"
            "║ to exit the program ? ║  \n"
            "║                       ║  \n"
            "║    (Y/N)              ║  \n"
            "╙───────────────────────╜  \n"
            "                           \n");
  std::string attrs = DumpWindow(32, true);
  // One attribute per cell from the left edge: six 4E cover the frame, four blanks and the
  // parenthesis, then Y and N are 4F with a 4E slash between them.
  EXPECT_NE(attrs.find("║    (Y/N)              ║   | 4E 4E 4E 4E 4E 4E 4F 4E 4F 4E"),
            std::string::npos);
  // An unused number dumps as an empty string, yet ListWindows still gives it a line.
  EXPECT_EQ(DumpWindow(21, false), "");
  std::string list = ListWindows();
  EXPECT_NE(list.find("32 AREUSURE.WIN (23,7)-(49,13)\n"), std::string::npos);
  EXPECT_NE(list.find("21 unused\n"), std::string::npos);
}

}  // namespace
}  // namespace mx::display
