// PICKLIST.DAT built from the country table by name, loaded back, and the country list
// window over it.
#include "countries/pick_list.h"

#include <gtest/gtest.h>

#include "countries/country_list.h"
#include "countries/country_tables.h"
#include "small_tables.h"

namespace mx {
namespace {

namespace K = platform::key;

// An entry is 25 characters: the name padded or cut to 21, the number right-aligned in three, and
// a blank. The number is read back by position, so the 23-letter name must be cut or 386 would be
// pushed out of its columns. Text too short to hold a number gives 0.
TEST(PickEntry, NameThenNumberInTwentyTwoToTwentyFour) {
  EXPECT_EQ(PickEntry("Japan", 171), "Japan                171 ");
  EXPECT_EQ(PickEntry("Japan", 7), "Japan                  7 ");
  EXPECT_EQ(PickEntry("Japan", 7).size(), 25u);
  EXPECT_EQ(PickEntryNumber(PickEntry("Japan", 7)), 7);
  EXPECT_EQ(PickEntryNumber(PickEntry("A very long name indeed", 386)), 386);
  EXPECT_EQ(PickEntryNumber("short"), 0);
}

class PickListTest : public ::testing::Test {
 protected:
  // A country's number is its place in the list, counted from 1. With two or more names the second
  // is marked deleted, so tests put a throwaway name there.
  void Open(const std::vector<std::string>& names) {
    std::vector<CountryRecord> recs;
    for (const std::string& n : names) recs.push_back(testing::Country(n, 1, 0, 0));
    if (recs.size() > 1) recs[1].SetDeleted(true);
    testing::OpenTables(ts, recs, AssignTable{});
  }
  Station& st() { return *ts.station; }
  testing::TestStation ts;
};

TEST_F(PickListTest, BuiltByNameWithoutDeletedCountries) {
  Open({"Zambia", "Gone", "Austria", "Japan"});
  // The file must be absent at first, or the load below would read it instead of building one.
  ASSERT_FALSE(ts.fs.Exists(ts.dir + kPickListFileName));
  ASSERT_TRUE(LoadPickList(st()).ok());  // builds the missing file first
  EXPECT_TRUE(ts.fs.Exists(ts.dir + kPickListFileName));
  const auto& list = st().countries->pick_list;
  ASSERT_EQ(list.size(), 3u);
  // Sorting moves the names but not their numbers: Austria was third in the table and keeps 3,
  // while Zambia comes last with 1.
  EXPECT_EQ(list[0], PickEntry("Austria", 3));
  EXPECT_EQ(list[1], PickEntry("Japan", 4));
  EXPECT_EQ(list[2], PickEntry("Zambia", 1));
}

TEST_F(PickListTest, AnExistingFileIsLoadedAsItIs) {
  Open({"Zambia"});
  // Neither 12 nor 3 exists in this table of one country, so the entries are evidently not checked
  // against it. The second line has five characters too many and a bare LF, and must come back cut
  // to 25.
  std::string text = PickEntry("Mine", 12) + "\r\n" + PickEntry("Other", 3) + "xxxxx\n";
  ASSERT_TRUE(ts.fs
                  .WriteAllAtomic(ts.dir + kPickListFileName,
                                  std::vector<uint8_t>(text.begin(), text.end()))
                  .ok());
  ASSERT_TRUE(LoadPickList(st()).ok());
  const auto& list = st().countries->pick_list;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(PickEntryNumber(list[0]), 12);
  EXPECT_EQ(list[1].size(), 25u);
}

TEST_F(PickListTest, ShortListFrameAndEscape) {
  Open({"Zambia", "Gone", "Austria", "Japan"});
  ASSERT_TRUE(LoadPickList(st()).ok());
  // Starting from a number other than 0 shows that Esc itself sets the result to 0.
  int country = 5;
  ts.console.Press(K::kEsc);
  platform::CellGrid before = ts.console.Screen().Snapshot();
  // The window is gone when CountryListPick returns, so its cells are read at the moment it waits
  // for a key.
  struct Peek : display::KeyWaiter {
    Peek(display::KeyWaiter& k, platform::ScreenBuffer& s) : keys(k), screen(s) {}
    platform::KeyWord WaitKey() override {
      // Columns and rows count from 1 here, while the substr offset below counts from 0, so 9
      // there means column 10. The entries start on row 6; three of them reach row 8 and put the
      // lower left corner, 0xC0, on row 9.
      bottom_corner = screen.Get(9, 9).ch;
      first = screen.RowText(6).substr(9, 20);
      attr = screen.Get(10, 6).attr;
      return keys.WaitKey();
    }
    display::KeyWaiter& keys;
    platform::ScreenBuffer& screen;
    uint8_t bottom_corner = 0, attr = 0;
    std::string first;
  } peek(ts.keys, ts.console.Screen());
  st().wait_key = &peek;
  CountryListPick(st(), &country);
  EXPECT_EQ(country, 0);
  EXPECT_EQ(peek.bottom_corner, 0xC0) << "3 entries: frame ends at row 9";
  EXPECT_EQ(peek.first, "Austria             ");
  EXPECT_EQ(peek.attr, 0x4E);
  EXPECT_EQ(ts.console.Screen().Snapshot(), before);
}

TEST_F(PickListTest, ChosenNumberComesFromTheEntry) {
  Open({"Zambia"});
  std::string text;
  for (int i = 1; i <= 20; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "N%02d", i);
    // The entries carry 301 to 320, which the table does not have, so a result in that range can
    // only come from the entry's text and not from its place in the list.
    text += PickEntry(name, 300 + i) + "\r\n";
  }
  ASSERT_TRUE(ts.fs
                  .WriteAllAtomic(ts.dir + kPickListFileName,
                                  std::vector<uint8_t>(text.begin(), text.end()))
                  .ok());
  ASSERT_TRUE(LoadPickList(st()).ok());
  for (int i = 0; i < 16; ++i) ts.console.Press(K::kDown);
  ts.console.Press(K::kEnter);
  int country = 0;
  CountryListPick(st(), &country);
  // The list opens on N01, and 16 steps down reach N17, whose number is 317.
  EXPECT_EQ(country, 317);
  ts.console.Press(K::kEnd).Press(K::kPgUp).Press(K::kEnter);
  CountryListPick(st(), &country);
  EXPECT_EQ(country, 304);  // End is N20, a page of 16 up is N04
}

}  // namespace
}  // namespace mx
