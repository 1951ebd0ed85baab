#include "setup/setup_document.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>

#include "config/config_layout.h"
#include "config/default_config.h"
#include "platform/file_system.h"
#include "setup_test_util.h"

namespace mx {
namespace {

using Bytes = std::vector<uint8_t>;

// A valid record whose unread gaps and unused text bytes hold noise, as an older set-up
// program may have left them.
Bytes NoisyRecord(uint32_t seed) {
  auto clean = EncodeConfig(DefaultConfig({-33.9, 151.2}, -10));
  Bytes b(clean.begin(), clean.end());
  std::mt19937 rng(seed);
  for (size_t off : {49, 50, 53, 58, 72, 73, 74, 75, 213, 225, 226})
    b[off] = static_cast<uint8_t>(rng());
  // Characters past a text's length byte are not read either.
  b[config_layout::kDataDirectory + 1] = 0xAA;  // length 0, stale character behind it
  b[config_layout::kExternalProgram + 7] = 'Q';
  return b;
}

Bytes Read(platform::FileSystem& fs, const std::string& path) {
  Bytes b;
  EXPECT_TRUE(fs.ReadAll(path, &b).ok()) << path;
  return b;
}

TEST(SetupDocument, SavingAnUnchangedRecordWritesTheSameBytesGapsIncluded) {
  testing::TempDir dir;
  platform::PosixFileSystem fs;
  std::string path = dir.File("CONFIG.REC");
  Bytes original = NoisyRecord(7);
  original.insert(original.end(), {1, 2, 3});  // a second record's start: kept as well
  ASSERT_TRUE(fs.WriteAllAtomic(path, original).ok());
  SetupDocument doc;
  ASSERT_TRUE(OpenSetup(fs, path, 0, &doc).ok());
  EXPECT_TRUE(doc.existed);
  EXPECT_FALSE(doc.Changed());
  // Every field read back through the editor's own check, untouched.
  for (const SetupField& f : SetupFields())
    ASSERT_EQ(ApplyField(f, doc.model, f.get(doc.model)), "");
  EXPECT_FALSE(doc.Changed());
  ASSERT_TRUE(SaveSetup(fs, &doc).ok());
  EXPECT_EQ(Read(fs, path), original);

  // One change touches only its own bytes.
  doc.model.config.DefaultBand = "40 ";
  ASSERT_TRUE(SaveSetup(fs, &doc).ok());
  Bytes changed = Read(fs, path);
  ASSERT_EQ(changed.size(), original.size());
  for (size_t i = 0; i < original.size(); ++i) {
    if (i >= config_layout::kDefaultBand && i < config_layout::kDefaultBand + 4) continue;
    EXPECT_EQ(changed[i], original[i]) << "offset " << i;
  }
  EXPECT_EQ(changed[config_layout::kDefaultBand + 1], '4');
}

TEST(SetupDocument, AMissingRecordStartsFromTheDefaultsAndAShortOneIsRefused) {
  testing::TempDir dir;
  platform::PosixFileSystem fs;
  std::string path = dir.File("CONFIG.REC");
  SetupDocument doc;
  ASSERT_TRUE(OpenSetup(fs, path, 3, &doc).ok());
  EXPECT_FALSE(doc.existed);
  EXPECT_TRUE(doc.Changed());  // nothing on disk yet
  EXPECT_EQ(HoursToUtc(doc.model.config), 3);
  ASSERT_TRUE(SaveSetup(fs, &doc).ok());
  EXPECT_EQ(Read(fs, path).size(), kConfigRecordSize);
  EXPECT_FALSE(doc.Changed());

  Bytes short_file(100, 'x');  // not a configuration record: never overwritten
  ASSERT_TRUE(fs.WriteAllAtomic(path, short_file).ok());
  EXPECT_EQ(OpenSetup(fs, path, 0, &doc).code(), StatusCode::kCorrupt);
  EXPECT_EQ(Read(fs, path), short_file);
}

TEST(SetupDocument, AnInterruptedSaveLeavesTheOldFileIntact) {
  testing::TempDir dir;
  platform::PosixFileSystem real;
  std::string path = dir.File("CONFIG.REC");
  Bytes original = NoisyRecord(11);
  ASSERT_TRUE(real.WriteAllAtomic(path, original).ok());
  for (int fail_at : {1, 2}) {  // the write, then the sync of the temporary file
    platform::FaultyFileSystem faulty(real);
    SetupDocument doc;
    ASSERT_TRUE(OpenSetup(faulty, path, 0, &doc).ok());
    doc.model.config.TncPort = 3;
    faulty.FailAt(fail_at, ENOSPC);
    EXPECT_FALSE(SaveSetup(faulty, &doc).ok()) << fail_at;
    EXPECT_EQ(Read(real, path), original) << fail_at;
    EXPECT_FALSE(real.Exists(path + ".tmp")) << fail_at;
    EXPECT_TRUE(doc.Changed());  // still unsaved: the operator may try again
    faulty.Heal();
    ASSERT_TRUE(SaveSetup(faulty, &doc).ok());
    EXPECT_FALSE(doc.Changed());
    ConfigRecord back;
    ASSERT_TRUE(LoadConfiguration(real, path, &back).ok());
    EXPECT_EQ(back.TncPort, 3);
    ASSERT_TRUE(real.WriteAllAtomic(path, original).ok());
  }
}

TEST(SetupDocument, NothingInvalidIsWritten) {
  testing::TempDir dir;
  platform::PosixFileSystem fs;
  std::string path = dir.File("CONFIG.REC");
  Bytes original = NoisyRecord(3);
  ASSERT_TRUE(fs.WriteAllAtomic(path, original).ok());
  SetupDocument doc;
  ASSERT_TRUE(OpenSetup(fs, path, 0, &doc).ok());
  doc.model.config.RadioPort = 9;
  Status s = SaveSetup(fs, &doc);
  EXPECT_EQ(s.code(), StatusCode::kInvalid);
  EXPECT_NE(s.message().find("Serial port (1-4)"), std::string::npos) << s.message();
  EXPECT_EQ(Read(fs, path), original);
}

TEST(SetupDocument, TheStationCallGoesToMycallTxtBesideTheRecord) {
  testing::TempDir dir;
  platform::PosixFileSystem fs;
  std::string path = dir.File("CONFIG.REC");
  std::string call_file = dir.File("MYCALL.TXT");
  SetupDocument doc;
  ASSERT_TRUE(OpenSetup(fs, path, 0, &doc).ok());
  EXPECT_EQ(doc.call_path, call_file);
  EXPECT_EQ(doc.model.call, "");
  doc.model.call = "DL1XYZ-2";
  ASSERT_TRUE(SaveSetup(fs, &doc).ok());
  Bytes text = Read(fs, call_file);
  EXPECT_EQ(std::string(text.begin(), text.end()), "DL1XYZ-2\n");

  SetupDocument again;
  ASSERT_TRUE(OpenSetup(fs, path, 0, &again).ok());
  EXPECT_EQ(again.model.call, "DL1XYZ-2");
  again.model.call.clear();  // no call: the file goes, so MYCALL sends none
  ASSERT_TRUE(SaveSetup(fs, &again).ok());
  EXPECT_FALSE(fs.Exists(call_file));
}

}  // namespace
}  // namespace mx
