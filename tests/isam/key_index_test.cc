// The index's order and ranges: key texts compared as unsigned bytes with a prefix first,
// duplicates by record number, inclusive low and high bounds.
#include "isam/key_index.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "isam/isam_errors.h"
#include "temp_dir.h"

namespace mx::drivers {
namespace {

class KeyIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(KeyIndex::Open(dir_.path + "T.IX", {4, 2}, true, &ix), kIsamOk);
  }
  void TearDown() override { ix.reset(); }
  std::vector<std::pair<std::string, int32_t>> All(int key, const std::string& lo,
                                                   const std::string& hi) {
    std::vector<KeyPosition> v;
    EXPECT_EQ(ix->List(key, lo, hi, 100, &v), kIsamOk);
    std::vector<std::pair<std::string, int32_t>> out;
    for (auto& p : v) out.emplace_back(p.text, p.recno);
    return out;
  }
  mx::testing::TempDir dir_;
  std::unique_ptr<KeyIndex> ix;
};

TEST_F(KeyIndexTest, OrderIsUnsignedBytesPrefixFirstThenRecordNumber) {
  ix->Add(1, "AB", 7);
  ix->Add(1, "AB", 3);
  ix->Add(1, std::string("AB\0", 3), 1);
  ix->Add(1, "ABC", 2);
  ix->Add(1, "\xF0", 4);
  ix->Add(1, "", 5);
  using V = std::vector<std::pair<std::string, int32_t>>;
  EXPECT_EQ(
      All(1, "", "\xFF"),
      (V{{"", 5}, {"AB", 3}, {"AB", 7}, {std::string("AB\0", 3), 1}, {"ABC", 2}, {"\xF0", 4}}));
  EXPECT_EQ(All(1, "AB", "AB"), (V{{"AB", 3}, {"AB", 7}}));
  EXPECT_EQ(All(1, "AB", std::string("AB\xFF")),
            (V{{"AB", 3}, {"AB", 7}, {std::string("AB\0", 3), 1}, {"ABC", 2}}));
  // A bound longer than the key's maximum still bounds correctly.
  EXPECT_EQ(All(1, std::string("ABC\0\0", 5), "\xFF"), (V{{"\xF0", 4}}));
  EXPECT_EQ(ix->Add(1, "AB", 3), kErrDuplicateEntry);
  EXPECT_EQ(ix->Add(1, "TOOLONG", 3), kErrBadKey);
  EXPECT_EQ(ix->Delete(1, "AB", 99), kErrKeyNotFound);
  EXPECT_EQ(ix->Add(3, "X", 1), kErrBadKey);
}

TEST_F(KeyIndexTest, BrowsingStaysInRange) {
  for (int32_t r = 1; r <= 5; ++r) ix->Add(2, std::string(1, static_cast<char>('A' + r)), r);
  KeyPosition p;
  ASSERT_EQ(ix->First(2, "C", "E", &p), kIsamOk);  // B C D E F for records 1..5
  EXPECT_EQ(p.recno, 2);
  ASSERT_EQ(ix->Next(2, "E", &p), kIsamOk);
  EXPECT_EQ(p.recno, 3);
  ASSERT_EQ(ix->Next(2, "E", &p), kIsamOk);
  EXPECT_EQ(ix->Next(2, "E", &p), kErrNoMoreKeys);
  ASSERT_EQ(ix->Last(2, "C", "E", &p), kIsamOk);
  EXPECT_EQ(p.recno, 4);
  ASSERT_EQ(ix->Prev(2, "C", &p), kIsamOk);
  ASSERT_EQ(ix->Prev(2, "C", &p), kIsamOk);
  EXPECT_EQ(p.recno, 2);
  EXPECT_EQ(ix->Prev(2, "C", &p), kErrNoMoreKeys);
  EXPECT_EQ(ix->First(2, "X", "Z", &p), kErrNoMoreKeys);
  EXPECT_EQ(ix->Last(2, "0", "A", &p), kErrNoMoreKeys);
}

TEST_F(KeyIndexTest, BatchLoadReplacesAKeyInOrder) {
  ix->Add(1, "OLD", 9);
  KeyIndex::Batch b = ix->NewBatch(1);
  b.Add("ZZ", 1);
  b.Add("AA", 3);
  b.Add("AA", 2);
  ASSERT_EQ(ix->Load(b), kIsamOk);
  using V = std::vector<std::pair<std::string, int32_t>>;
  EXPECT_EQ(All(1, "", "\xFF"), (V{{"AA", 2}, {"AA", 3}, {"ZZ", 1}}));
  uint64_t n = 0;
  ASSERT_EQ(ix->Count(1, &n), kIsamOk);
  EXPECT_EQ(n, 3u);
}

TEST(KeyIndexOpen, MissingOrForeignFileIsUnusable) {
  mx::testing::TempDir tmp;
  const std::string dir = tmp.path.substr(0, tmp.path.size() - 1);
  std::unique_ptr<KeyIndex> ix;
  EXPECT_EQ(KeyIndex::Open(dir + "/NONE.IX", {4}, false, &ix), kErrOpenIndex);
  FILE* f = std::fopen((dir + "/BAD.IX").c_str(), "wb");
  std::fputs("this is not an index at all, just some text", f);
  std::fclose(f);
  EXPECT_EQ(KeyIndex::Open(dir + "/BAD.IX", {4}, false, &ix), kErrOpenIndex);
}

// The change number a writer brackets its changes with: odd while one is under way (a new
// index is under way until its maker ends it), each Begin and End one step, repeated ones
// nothing. A held snapshot sees the index as it was, its change number too.
TEST_F(KeyIndexTest, ChangeNumberAndAHeldSnapshot) {
  uint64_t n = 0;
  ASSERT_EQ(ix->ChangeNumber(&n), kIsamOk);
  EXPECT_EQ(n, 1u) << "a new index is whole only when its maker says so";
  const struct {
    bool begin;
    uint64_t after;
  } steps[] = {{false, 2}, {false, 2}, {true, 3}, {true, 3}, {false, 4}};
  for (const auto& s : steps) {
    ASSERT_EQ(s.begin ? ix->BeginChange() : ix->EndChange(), kIsamOk);
    ASSERT_EQ(ix->ChangeNumber(&n), kIsamOk);
    EXPECT_EQ(n, s.after);
  }
  ix->Add(1, "W1AW", 1);
  ASSERT_EQ(ix->HoldSnapshot(), kIsamOk);
  ASSERT_EQ(ix->BeginChange(), kIsamOk);
  ix->Add(1, "DL1A", 2);
  ix->Delete(1, "W1AW", 1);
  uint64_t count = 0;
  ASSERT_EQ(ix->Count(1, &count), kIsamOk);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(All(1, "", "\xFF"), (std::vector<std::pair<std::string, int32_t>>{{"W1AW", 1}}));
  ASSERT_EQ(ix->ChangeNumber(&n), kIsamOk);
  EXPECT_EQ(n, 4u);
  ASSERT_EQ(ix->ChangeNumber(&n, true), kIsamOk);
  EXPECT_EQ(n, 5u) << "the latest number is not the snapshot's";
  ix->ReleaseSnapshot();
  EXPECT_EQ(All(1, "", "\xFF"), (std::vector<std::pair<std::string, int32_t>>{{"DL1A", 2}}));
}

}  // namespace
}  // namespace mx::drivers
