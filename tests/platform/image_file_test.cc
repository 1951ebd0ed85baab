// A file read whole into memory reads as the file did, whether it was small enough for a vector
// or large enough for memory of its own (a log of a hundred thousand contacts and more), and
// refuses every change.
#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "temp_dir.h"

namespace mx::platform {
namespace {

TEST(ImageFile, ReadWholeReadsAsTheFileDidAndRefusesChanges) {
  mx::testing::TempDir dir;
  PosixFileSystem fs;
  for (size_t size : {size_t{0}, size_t{300}, (size_t{1} << 24) + 12345}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    ASSERT_TRUE(fs.WriteAllAtomic(dir.File("LOG.DAT"), bytes).ok());
    std::unique_ptr<File> f;
    ASSERT_TRUE(fs.Open(dir.File("LOG.DAT"), OpenMode::kRead, &f).ok());
    std::unique_ptr<ImageFile> image;
    ASSERT_TRUE(ImageFile::ReadWhole(*f, &image).ok());
    uint64_t got_size = 0;
    ASSERT_TRUE(image->Size(&got_size).ok());
    EXPECT_EQ(got_size, size);
    std::vector<uint8_t> all(size + 10);
    size_t got = 0;
    ASSERT_TRUE(image->ReadAt(0, all, &got).ok());
    EXPECT_EQ(got, size);
    all.resize(got);
    EXPECT_EQ(all, bytes);
    std::vector<uint8_t> tail(256);
    ASSERT_TRUE(image->ReadAt(size > 100 ? size - 100 : size, tail, &got).ok());
    EXPECT_EQ(got, size > 100 ? 100u : 0u);  // only what is there, past the end nothing
    EXPECT_FALSE(image->WriteAt(0, std::vector<uint8_t>(1, 0)).ok());
    EXPECT_FALSE(image->Truncate(0).ok());
  }
}

}  // namespace
}  // namespace mx::platform
