// The file manager's rebuild over a plain file pair with a generic key table: the keys of
// every live slot built anew (their sorts run on threads, hence the threaded label), and a
// slot of zeros (the hole a power cut leaves when a later append reached the disk first)
// dropped rather than taken for a record.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/bytes.h"
#include "isam/isam_errors.h"
#include "isam/isam_file.h"
#include "isam/isam_rebuild.h"
#include "temp_dir.h"

namespace mx::drivers {
namespace {

TEST(IsamRebuild, BuildsEveryKeyOfEveryLiveSlot) {
  mx::testing::TempDir tmp;
  const std::string& dir = tmp.path;
  platform::PosixFileSystem fs;
  KeyTable keys = {{8, true}, {3, true}};
  auto key = [](std::span<const uint8_t> rec, int k) {
    return k == 1 ? std::string(reinterpret_cast<const char*>(rec.data()) + 4, 8)
                  : std::to_string(rec[12] % 7);
  };
  IsamResult r;
  {
    auto pair = IsamFileBlock::Create(fs, dir + "T", 128, keys, &r);
    ASSERT_TRUE(pair) << r.error;
    for (int i = 0; i < 500; ++i) {
      std::vector<uint8_t> rec(128, 0);
      std::string name = "REC" + std::to_string(10000 + (i * 37) % 500);
      std::copy(name.begin(), name.end(), rec.begin() + 4);
      rec[12] = static_cast<uint8_t>(i);
      int32_t n = 0;
      ASSERT_TRUE(pair->AddRecord(rec, &n));
    }
    for (int32_t n = 2; n <= 500; n += 5) ASSERT_TRUE(pair->DeleteRecord(n));
    ASSERT_TRUE(pair->Close());
  }
  {
    std::unique_ptr<platform::File> f;
    ASSERT_TRUE(fs.Open(dir + "T.DAT", platform::OpenMode::kReadWrite, &f).ok());
    ASSERT_TRUE(f->WriteAt(3 * 128, std::vector<uint8_t>(128, 0)).ok());  // slot 3, live
  }
  int32_t last_copied = 0;
  ASSERT_EQ(IsamRebuild(
                fs, dir + "T", 128, keys, key,
                [&](int k, int32_t n) { last_copied = k == 0 ? n : last_copied; }, nullptr),
            kIsamOk);
  EXPECT_EQ(last_copied, 500);
  auto pair = IsamFileBlock::Open(fs, dir + "T", 128, keys, &r);
  ASSERT_TRUE(pair) << r.error;
  EXPECT_EQ(pair->UsedRecs(), 399);
  EXPECT_EQ(pair->FileLen(), 400);
  for (int k = 1; k <= 2; ++k) {
    std::vector<KeyPosition> all;
    ASSERT_TRUE(pair->ListKeys(k, "", "\xFF", 1000, &all));
    ASSERT_EQ(all.size(), 399u);
    for (size_t i = 0; i < all.size(); ++i) {
      std::vector<uint8_t> rec(128);
      ASSERT_TRUE(pair->GetRec(all[i].recno, rec));
      EXPECT_EQ(all[i].text, key(rec, k));
      if (i > 0) {
        EXPECT_LE(all[i - 1].text, all[i].text);
      }
    }
  }
  pair.reset();
}

}  // namespace
}  // namespace mx::drivers
