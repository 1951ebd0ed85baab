/*
 * Checks how a contact record is turned into index keys and how two records are compared. BuildKey
 * returns byte strings whose plain byte order is the listing order, so the tests compare keys with
 * each other as well as checking exact bytes. The comparison tests start from equal copies and
 * change one thing at a time.
 */
#include "logdb/contact_record.h"

#include <gtest/gtest.h>

#include "log_test_util.h"

namespace mx {
namespace {

using testing::MakeContact;

// The slash position alone decides: at 3 to 5 the part before it goes, elsewhere the call is kept
// whole. The result is padded with blanks to 11 characters, a width key one relies on.
TEST(CallKeyPart, PrefixOfTwoToFourBeforeSlashIsDropped) {
  struct Case {
    const char* call;
    const char* part;
  } cases[] = {
      {"VE3/W1ABC", "W1ABC      "},  // slash at position 4
      {"W1ABC", "W1ABC      "},     {"KH6/W1ABC", "W1ABC      "},
      {"VP2E/W1AB", "W1AB       "},  // slash at position 5
      {"F/W1ABC", "F/W1ABC    "},    // slash at position 2: kept
      {"W1ABC/VE3", "W1ABC/VE3  "},  // slash at position 6: kept
      {"W1ABC/P", "W1ABC/P    "},
  };
  for (const Case& c : cases) EXPECT_EQ(CallKeyPart(c.call), c.part) << c.call;
}

TEST(BuildKey, KeyOneListsNewestDateFirstForACall) {
  std::string older = BuildKey(MakeContact("W1ABC", "930101", "1200"), 1);
  std::string newer = BuildKey(MakeContact("W1ABC", "930215", "1200"), 1);
  // 11 characters of call and 6 of date; the date part therefore starts at offset 11.
  EXPECT_EQ(older.size(), 17u);
  EXPECT_LT(newer, older);
  // An empty date sorts after every dated contact.
  ContactRecord undated = MakeContact("W1ABC", "", "1200");
  undated.SetDate("");
  EXPECT_EQ(BuildKey(undated, 1).substr(11), std::string(6, '\xFF'));
  EXPECT_LT(older, BuildKey(undated, 1));
}

// Six bytes of date and four of time. On one day 2359 sorts before 0001, and both come before
// anything from the day before.
TEST(BuildKey, KeyThreeOrdersByDateThenTimeDescending) {
  std::string a = BuildKey(MakeContact("X", "930215", "2359"), 3);
  std::string b = BuildKey(MakeContact("X", "930215", "0001"), 3);
  std::string c = BuildKey(MakeContact("X", "930214", "2359"), 3);
  EXPECT_EQ(a.size(), 10u);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
}

TEST(BuildKey, KeyTwoIsSignedIntegerOrder) {
  // The high byte comes first and the value is offset by 0x8000: 0 gives 80 00 and 999, which is
  // 0x03E7, gives 83 E7. This puts negative numbers below zero in byte order. The explicit length
  // of 2 is needed because the literal contains a zero byte.
  EXPECT_EQ(BuildKey(MakeContact("X", "930101", "0000", 0), 2), std::string("\x80\x00", 2));
  EXPECT_EQ(BuildKey(MakeContact("X", "930101", "0000", 999), 2), std::string("\x83\xE7", 2));
  auto key = [](int c) { return BuildKey(MakeContact("X", "930101", "0000", c), 2); };
  // Compared as unsigned bytes, as the index compares them.
  auto less = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return uint8_t(x) < uint8_t(y); });
  };
  EXPECT_TRUE(less(key(1), key(2)));
  EXPECT_TRUE(less(key(-1), key(0)));
  // A key number without a definition gives an empty key.
  EXPECT_EQ(BuildKey(MakeContact("X", "930101", "0000"), 4), "");
}

TEST(ContactsDiffer, ComparesLengthPrefixedFieldsOnly) {
  ContactRecord a = MakeContact("W1ABC", "930101", "1200");
  ContactRecord b = a;
  b.SetDeleteMark(7);
  b.bytes[contact_layout::kReserved + 3] = 0x55;
  EXPECT_FALSE(ContactsDiffer(a, b));
  b = a;
  b.SetRstSent("59");  // "59" and "59 " differ
  EXPECT_TRUE(ContactsDiffer(a, b));
  b = a;
  // The byte at kName holds the count and the characters follow it. With the count set to 5 in
  // both records, a byte at offset 20 is leftover storage and must not count as a change.
  b.bytes[contact_layout::kName + 20] = 'Z';  // beyond the length byte's count: ignored
  b.bytes[contact_layout::kName] = 5;
  a.bytes[contact_layout::kName] = 5;
  EXPECT_FALSE(ContactsDiffer(a, b));
  b = a;
  b.SetCountry(2);
  EXPECT_TRUE(ContactsDiffer(a, b));
  // The totals depend on the country but not on the name, so a change of name alone makes the
  // contacts differ and leaves the totals equal.
  EXPECT_TRUE(ContactTotalsDiffer(a, b));
  b = a;
  b.SetPaddedName("SOMEONE ELSE");
  EXPECT_TRUE(ContactsDiffer(a, b));
  EXPECT_FALSE(ContactTotalsDiffer(a, b));
}

}  // namespace
}  // namespace mx
