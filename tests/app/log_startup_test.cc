// The log's start-up (create, rebuild, damaged files, the CONVERT path) and the rebuild and
// conversion windows, over a fake console that keeps what each refresh showed.
#include "app/log_startup.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/bytes.h"
#include "isam/isam_errors.h"
#include "log_test_util.h"
#include "logdb/conversion.h"
#include "logdb/log_store.h"
#include "logdb/rebuild.h"
#include "platform/fake_console.h"
#include "platform/speaker.h"
#include "platform/tick_source.h"
#include "station/station.h"

namespace mx {
namespace {

using testing::MakeContact;

// A file that cannot be opened reads as an empty vector, not as an error.
std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}
void Put(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Keeps the screen rows of every refresh.
class RecordingConsole : public platform::FakeConsole {
 public:
  using FakeConsole::FakeConsole;
  // The rebuild window is gone by the time start-up returns, so a copy of the rows taken at each
  // refresh is all a test can check. The base call comes first to keep the fake's own refresh
  // behaviour.
  void Present() override {
    FakeConsole::Present();
    std::vector<std::string> rows;
    for (int r = 1; r <= platform::kScreenRows; ++r) rows.push_back(Screen().RowText(r));
    frames.push_back(rows);
  }
  // The last refresh on which row showed text.
  std::string LastWith(int row, const std::string& text) const {
    // Going backwards finds the final count of a progress line. Rows are numbered from 1, the
    // stored vector from 0. With no match the empty result makes a caller's substr(28, ...) throw
    // std::out_of_range, which fails the test.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
      if ((*it)[row - 1].find(text) != std::string::npos) return (*it)[row - 1];
    return "";
  }
  std::vector<std::vector<std::string>> frames;
};

class LogStartUpTest : public ::testing::Test {
 protected:
  LogStartUpTest() : st(platform::PlatformSeams{console, clock, ticks, speaker, fs}) {
    st.config.DataDirectory = dir.path;
  }
  std::string File(const std::string& name) { return dir.path + name; }
  // A store with n contacts K1..Kn, closed.
  void MakeStore(int n) {
    // The local store is destroyed on return, so start-up can open the same files. A failed ASSERT
    // leaves only this helper: the calling test goes on with the failure recorded.
    LogStore log(fs, dir.path + "MARANTIX");
    ASSERT_TRUE(log.Create());
    for (int i = 1; i <= n; ++i)
      ASSERT_TRUE(log.AddContact(MakeContact("K" + std::to_string(i), "930101", "1200"), 0, 0, true,
                                 false));
    ASSERT_TRUE(log.WriteVersionLabel());
  }

  testing::TempDir dir;
  // Members are built in this order and destroyed in reverse: the clock must precede the console,
  // ticks and speaker that are built on it, and the station, given all of them, comes last.
  platform::FakeClock clock;
  RecordingConsole console{clock};
  platform::FakeTickSource ticks{clock};
  platform::FakeSpeaker speaker{clock};
  platform::PosixFileSystem fs;
  Station st;
};

TEST_F(LogStartUpTest, NoDataFileGivesANewEmptyStore) {
  LogStartResult r = OpenLogStoreAtStartUp(st, false);
  ASSERT_EQ(r.outcome, LogStartOutcome::kOpened);
  EXPECT_FALSE(r.conversion_ran);
  ASSERT_TRUE(st.log && st.log->IsOpen());
  EXPECT_EQ(st.log->ContactCount(), 0);
  std::vector<uint8_t> h = Bytes(File("MARANTIX.DAT"));
  EXPECT_EQ(std::string(h.begin() + 99, h.begin() + 111), "Version 2.01");
  // A second program on the same log is refused.
  Station other(platform::PlatformSeams{console, clock, ticks, speaker, fs});
  other.config.DataDirectory = dir.path;
  LogStartResult second = OpenLogStoreAtStartUp(other, false);
  EXPECT_EQ(second.outcome, LogStartOutcome::kStop);
  ASSERT_FALSE(second.lines.empty());
  EXPECT_NE(second.lines[0].find("in use by another Marantix program"), std::string::npos);
}

// A start that cannot use the log says why, and only a lock held by another program says that
// Marantix runs once per log; a data file that cannot be opened is not "rebuilt" either.
TEST_F(LogStartUpTest, EachStopNamesItsOwnCause) {
  struct Case {
    const char* what;
    const char* directory;  // a directory put where the file should be: it cannot be opened
    const char* says;
  } cases[] = {
      {"lock file unusable", "MARANTIX.LCK", "cannot be locked: open "},
      {"data file unusable", "MARANTIX.DAT", "cannot be opened: open "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir d;
    std::filesystem::create_directory(d.path + c.directory);
    Station s(platform::PlatformSeams{console, clock, ticks, speaker, fs});
    s.config.DataDirectory = d.path;
    LogStartResult r = OpenLogStoreAtStartUp(s, false);
    ASSERT_EQ(r.outcome, LogStartOutcome::kStop);
    ASSERT_EQ(r.lines.size(), 1u) << r.lines.back();
    // The message is the cause, the full path and the system's text for EISDIR, the error from
    // opening a directory as a file.
    EXPECT_NE(r.lines[0].find(c.says + d.path + c.directory + ": " + std::strerror(EISDIR)),
              std::string::npos)
        << r.lines[0];
    EXPECT_FALSE(fs.Exists(d.path + "MARANTIX.SAV")) << "no rebuild was tried";
  }
}

TEST_F(LogStartUpTest, FlaggedStoreIsRebuiltShowingItsProgress) {
  MakeStore(33);
  std::vector<uint8_t> b = Bytes(File("MARANTIX.DAT"));
  // Setting the byte at offset 20 to 1 is what makes start-up rebuild this otherwise sound store.
  b[20] = 1;
  Put(File("MARANTIX.DAT"), b);
  int64_t t0 = clock.MonotonicMs();
  LogStartResult r = OpenLogStoreAtStartUp(st, false);
  ASSERT_EQ(r.outcome, LogStartOutcome::kOpened);
  EXPECT_TRUE(r.lines.empty());
  EXPECT_EQ(st.log->ContactCount(), 33);
  EXPECT_GE(clock.MonotonicMs() - t0, 3000);
  EXPECT_NE(console.LastWith(9, "REBUILDING DATABASE").find(" REBUILDING DATABASE "),
            std::string::npos);
  // Inside the frame: row 1 is screen row 10, column 4 is screen column 29.
  std::string copy = console.LastWith(10, "Copying record --> ");
  // Column 29 is index 28, and the 21 characters include the count: 33 for the last of the 33
  // contacts.
  EXPECT_EQ(copy.substr(28, 21), "Copying record --> 33");
  EXPECT_EQ(console.LastWith(12, "Working on key").substr(28, 20), "Working on key --> 3");
  EXPECT_EQ(console.LastWith(13, "Reading Record").substr(28, 21), "Reading Record --> 33");
  // The window has gone and the screen is as before.
  EXPECT_EQ(console.Screen().RowText(9), std::string(80, ' '));
}

TEST_F(LogStartUpTest, DataFileWithoutIndexKeepsEveryContact) {
  MakeStore(5);
  std::remove(File("MARANTIX.IX").c_str());
  ASSERT_EQ(OpenLogStoreAtStartUp(st, false).outcome, LogStartOutcome::kOpened);
  EXPECT_EQ(st.log->ContactCount(), 5);
  std::vector<drivers::KeyPosition> keys;
  // The contact count alone would not prove the index was rebuilt, so its keys are listed too; the
  // limit of 100 leaves room for duplicates to show as more than 5.
  ASSERT_TRUE(st.log->FileBlock()->ListKeys(2, "", "\xFF", 100, &keys));
  EXPECT_EQ(keys.size(), 5u);
}

TEST_F(LogStartUpTest, DamagedDataFileStopsNamingFileAndFault) {
  MakeStore(3);
  std::vector<uint8_t> b = Bytes(File("MARANTIX.DAT"));
  // Offset 12 holds the slot size the fault text reports; 211 is the size of an old-version slot,
  // which start-up must refuse rather than rebuild.
  PutI32(b, 12, 211);
  Put(File("MARANTIX.DAT"), b);
  LogStartResult r = OpenLogStoreAtStartUp(st, false);
  EXPECT_EQ(r.outcome, LogStartOutcome::kStop);
  ASSERT_GE(r.lines.size(), 2u);
  EXPECT_NE(r.lines[0].find(File("MARANTIX.DAT")), std::string::npos) << r.lines[0];
  EXPECT_NE(r.lines[1].find("211-byte slots"), std::string::npos) << r.lines[1];
  EXPECT_EQ(Bytes(File("MARANTIX.DAT")), b);
  EXPECT_FALSE(fs.Exists(File("MARANTIX.SAV")));
}

TEST_F(LogStartUpTest, ConvertWithoutOldLogHalts) {
  LogStartResult r = OpenLogStoreAtStartUp(st, true);
  EXPECT_EQ(r.outcome, LogStartOutcome::kNotice);
  EXPECT_EQ(r.notice,
            "There is no MARANTIX.PBF in the directory. Please copy your MARANTIX.PBF file to the "
            "new directory...HALTING");
}

// An old-version slot: the first 206 bytes as in the current record (texts not padded),
// the country at 207.
std::vector<uint8_t> OldSlot(const std::string& call, int country, bool deleted) {
  ContactRecord c;
  c.SetDate("930102");
  c.SetTime("0930");
  c.SetCall(call);
  c.SetRstSent("59");
  c.SetBand("20");
  c.SetMode("SSB");
  c.SetName("BOB");
  c.SetQslSent("Y");
  c.SetQslReceived(" ");
  c.SetCqZone(14);
  // Only the first 206 bytes share the current layout; the last five, 206 to 210, are overwritten
  // below.
  std::vector<uint8_t> s(c.bytes.begin(), c.bytes.begin() + 211);
  // Nonzero bytes on both sides of the country make a read at the wrong offset give a wrong
  // number. For example, 291 is stored in bytes 207 and 208 only.
  s[206] = 0x77;
  PutI16(s, 207, static_cast<int16_t>(country));
  s[209] = s[210] = 0x66;
  // A nonzero number in the first four bytes marks a slot as deleted.
  if (deleted) PutI32(s, 0, 5);
  return s;
}

TEST(ConvertOldRecord, PadsTextsAndMovesTheCountry) {
  ContactRecord c;
  ASSERT_TRUE(ConvertOldRecord(OldSlot("W1AW", 291, false), &c));
  EXPECT_EQ(c.Call(), "W1AW       ");
  EXPECT_EQ(c.RstSent(), "59 ");
  EXPECT_EQ(c.Name(), PadRight("BOB", 20));
  EXPECT_EQ(c.Qth(), std::string(30, ' '));
  EXPECT_EQ(c.Date(), "930102");
  EXPECT_EQ(c.QslReceived(), " ");
  EXPECT_EQ(c.CqZone(), 14);
  EXPECT_EQ(c.Country(), 291);
  // From kReserved on, the new record must be zero, so no filler from the old slot may be carried
  // over.
  for (size_t i = contact_layout::kReserved; i < kContactSize; ++i) EXPECT_EQ(c.bytes[i], 0);
  EXPECT_FALSE(ConvertOldRecord(OldSlot("W1AW", 291, true), &c));
}

TEST_F(LogStartUpTest, ConversionCountsAndMergesNewerContacts) {
  // One slot of zeros stands ahead of the records, where the file header goes.
  std::vector<uint8_t> pbf(211, 0);
  // The deleted slots are 13, 27 and 41, so 40 of the 43 survive; with the 2 merged contacts the
  // store ends at 42.
  for (int i = 0; i < 43; ++i) {
    std::vector<uint8_t> s = OldSlot("OLD" + std::to_string(i), i + 1, i % 14 == 13);  // 3 deleted
    pbf.insert(pbf.end(), s.begin(), s.end());
  }
  Put(File("MARANTIX.PBF"), pbf);
  MakeStore(2);  // the current log, to be merged
  // Read before the conversion, which leaves these bytes in OLDLOG.DAT and a new store in
  // MARANTIX.DAT.
  std::vector<uint8_t> current = Bytes(File("MARANTIX.DAT"));
  // Leftovers of 100 bytes show that the conversion replaces existing OLDLOG.DAT and OLDINDEX.IX
  // files instead of failing on them.
  Put(File("OLDLOG.DAT"), std::vector<uint8_t>(100, 1));  // from an earlier conversion
  Put(File("OLDINDEX.IX"), std::vector<uint8_t>(100, 2));
  LogStartResult r = OpenLogStoreAtStartUp(st, true);
  ASSERT_EQ(r.outcome, LogStartOutcome::kOpened);
  EXPECT_TRUE(r.conversion_ran);
  EXPECT_EQ(st.log->ContactCount(), 42);
  EXPECT_EQ(Bytes(File("OLDLOG.DAT")), current);
  EXPECT_NE(Bytes(File("OLDINDEX.IX")).size(), 100u);
  EXPECT_FALSE(fs.Exists(File("MARANTIX.PBF")));
  ContactRecord first, last;
  ASSERT_TRUE(st.log->ReadContact(1, &first));
  EXPECT_EQ(first.Call(), PadRight("OLD0", 11));
  ASSERT_TRUE(st.log->ReadContact(42, &last));
  EXPECT_EQ(last.Call(), PadRight("K2", 11));
  // Window rows 11 and 12 (inside rows 1 and 2), counts from column 31 (inside column 6).
  EXPECT_EQ(console.LastWith(11, "Records added").substr(30, 16), "32 Records added");
  // The counts checked are multiples of 16: with 40 old contacts kept, the window goes from 16 to
  // 32 and does not end on 40, and 112 is 7 times 16.
  EXPECT_NE(console.LastWith(11, "16 Records added"), "");
  EXPECT_EQ(console.LastWith(12, "Keys Added").substr(30, 14), "112 Keys Added");
  EXPECT_NE(console.LastWith(10, "MARANTIX CONVERSION"), "");
  std::vector<uint8_t> h = Bytes(File("MARANTIX.DAT"));
  EXPECT_EQ(std::string(h.begin() + 99, h.begin() + 111), "Version 2.01");
}

TEST(ConversionRequested, FirstOrSecondWordInAnyCase) {
  // Counts include the program name, so CONVERT is a request in a[1] or b[2] but not in c[3]; with
  // d, of one element, nothing past index 0 may be read.
  const char* a[] = {"marantix", "convert"};
  const char* b[] = {"marantix", "X", "CoNvErT"};
  const char* c[] = {"marantix", "X", "Y", "CONVERT"};
  const char* d[] = {"marantix"};
  EXPECT_TRUE(ConversionRequested(2, a));
  EXPECT_TRUE(ConversionRequested(3, b));
  EXPECT_FALSE(ConversionRequested(4, c));
  EXPECT_FALSE(ConversionRequested(1, d));
}

}  // namespace
}  // namespace mx
