// Files in the exact shape other programs write them (fixtures/): a WSJT-X log, a LoTW report
// of confirmations and a desktop logger's export, imported into a log with what they store,
// fill in, keep, cut and drop; the confirmations merged, and a second import changing nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "logdb/log_store.h"
#include "modules/adif_reader.h"
#include "modules/adif_transfer.h"
#include "platform/file_system.h"

namespace mx {
namespace {

// Imports whole ADIF files from the fixtures directory into a newly created log, then checks the
// counters of the ImportOutcome, the contacts found in the store and, in one test, the bytes of
// the data file. A test calls Import, which loads the text here and counts the callbacks, then
// ByCall, which opens the log again and reads back what was stored. The log is on disk, so a
// second import in the same test meets the contacts of the first. Fixtures are read in binary
// because ADIF lengths count bytes; a file that cannot be opened gives an empty string.
std::string Fixture(const char* name) {
  std::ifstream in(std::string(MX_SOURCE_DIR) + "/tests/modules/fixtures/" + name,
                   std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using Counts = std::map<std::string, int>;

// Gives each test a log of its own: the directory name holds the process id and the test name, so
// tests running at the same time do not share files.
class AdifFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("mx_adif_files_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The store is a local that is gone when SetUp returns, so Import and ByCall do not open the
    // files beside it.
    LogStore log(fs_, Base());
    ASSERT_TRUE(log.Create());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Base() { return (dir_ / "MARANTIX").string(); }

  // Takes the default read rules and two callbacks. The first runs for a contact that is stored,
  // the second for one that is merged, with the record after and before the change. The counters
  // are not reset between imports, so a test that imports twice sees the sum.
  ImportOutcome Import(const char* fixture) {
    return ImportAdif(
        fs_, Base(), Fixture(fixture), {},
        [&](const ContactRecord&) {
          ++counted_;
          return Status::Ok();
        },
        [&](const ContactRecord& now, const ContactRecord& old) {
          EXPECT_EQ(now.QslReceived(), "Y");
          EXPECT_NE(old.QslReceived(), "Y");
          ++recounted_;
          return Status::Ok();
        });
  }
  // The log's contacts by call (the first with that call).
  std::map<std::string, ContactRecord> ByCall() {
    LogStore log(fs_, Base());
    EXPECT_TRUE(log.Open());
    std::map<std::string, ContactRecord> out;
    // Slot numbers start at 1 and SlotCount() is one past the last one read. Deleted slots are not
    // skipped, as the tests of this fixture delete nothing.
    for (int32_t r = 1; r < log.SlotCount(); ++r) {
      ContactRecord c;
      EXPECT_TRUE(log.ReadContact(r, &c));
      std::string call = c.Call();
      // Cuts the padding so that the map can be asked for "W1AW". For a call of blanks the search
      // gives npos, and npos + 1 is 0, so the whole string is erased.
      call.erase(call.find_last_not_of(' ') + 1);
      out.emplace(call, c);
    }
    return out;
  }
  // The raw .DAT bytes show a change in any slot, even in a field no test reads. The .IX file is
  // not compared.
  std::string DataFile() {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(fs_.ReadAll(Base() + ".DAT", &bytes).ok());
    return std::string(bytes.begin(), bytes.end());
  }

  std::filesystem::path dir_;
  platform::PosixFileSystem fs_;
  int counted_ = 0, recounted_ = 0;
};

TEST_F(AdifFiles, WsjtxLogIsStoredWhole) {
  ImportOutcome r = Import("wsjtx_log.adi");
  ASSERT_TRUE(r.status.ok()) << r.status.ToString();
  EXPECT_EQ(r.stored, 6);
  EXPECT_EQ(counted_, 6);
  // The message after << is evaluated only when the expectation fails, so rejected[0] is not
  // touched while the list is empty.
  EXPECT_TRUE(r.rejected.empty()) << r.rejected[0].Text();
  // These maps go from a field name to a number of records. Comparing the whole map also fails on
  // a field that was not expected, which a lookup with at() would miss.
  EXPECT_EQ(r.filled, (Counts{{"QSL_RCVD", 6}, {"QSL_SENT", 6}, {"TX_PWR", 1}}));
  EXPECT_EQ(r.kept, (Counts{{"GRIDSQUARE", 6}}));
  EXPECT_EQ(r.cut, (Counts{{"FREQ", 3}}));
  EXPECT_EQ(
      r.dropped,
      (Counts{
          {"MY_GRIDSQUARE", 6}, {"QSO_DATE_OFF", 6}, {"STATION_CALLSIGN", 6}, {"TIME_OFF", 6}}));
  // operator[] makes a default record for a missing call, so a lost contact shows as failed
  // comparisons and not as a crash.
  std::map<std::string, ContactRecord> log = ByCall();
  const ContactRecord& dl = log["DL1XY"];
  EXPECT_EQ(dl.Mode(), "FT8");
  EXPECT_EQ(dl.RstSent(), "-12");
  EXPECT_EQ(dl.RstReceived(), "-08");
  EXPECT_EQ(dl.Freq(), "14.075");
  EXPECT_EQ(dl.Power(), "50  ");
  // The grid goes into the remarks behind GRID:, which is why GRIDSQUARE counts as kept and not as
  // dropped. The remarks come back with what follows, so only the first nine characters are
  // compared.
  EXPECT_EQ(dl.Remarks().substr(0, 9), "GRID:JO62");
  EXPECT_EQ(log["JA1XYZ"].Mode(), "FT4");  // MFSK with the submode FT4
  EXPECT_EQ(log["JA1XYZ"].Name().substr(0, 4), "Taro");
  EXPECT_EQ(log["OH2ABC"].Power(), "100 ");  // no tx_pwr: the configured power
  // The byte \x81 is the ü of CP437. It takes one byte there, so the compared text is 29 bytes
  // long.
  EXPECT_EQ(log["OH2ABC"].Remarks().substr(0, 29), "J\x81rgen, tnx fer QSO GRID:KP20");
  EXPECT_EQ(log["W5XYZ"].Mode(), "JT6");
  EXPECT_EQ(log["W5XYZ"].RstSent(), "-27");  // JT65 decodes below FT8's -24 dB
  EXPECT_EQ(log["VK3ABC"].Mode(), "Q65");
  EXPECT_EQ(log["VK3ABC"].Band(), "60 ");  // kept, though no band of the totals
}

TEST_F(AdifFiles, LotwReportConfirmsTheContactsOnceAndListsTheRest) {
  ASSERT_EQ(Import("wsjtx_log.adi").stored, 6);
  ImportOutcome r = Import("lotw_report.adi");
  ASSERT_TRUE(r.status.ok()) << r.status.ToString();
  EXPECT_EQ(r.confirmed, 3);  // DL1XY a minute off, JA1XYZ, OH2ABC on the next day
  EXPECT_EQ(recounted_, 3);
  EXPECT_EQ(r.already, 0);
  ASSERT_EQ(r.unmatched.size(), 1u);
  EXPECT_NE(r.unmatched[0].Text().find("Record 4 "), std::string::npos);
  EXPECT_NE(r.unmatched[0].Text().find("ZL2AAA"), std::string::npos);
  EXPECT_EQ(r.stored, 1);  // the unmatched confirmation, as a contact of its own
  EXPECT_TRUE(r.rejected.empty());
  // What the stored one was given; the merged ones change only their QSL letter.
  EXPECT_EQ(
      r.filled,
      (Counts{{"FREQ", 1}, {"QSL_SENT", 1}, {"RST_RCVD", 1}, {"RST_SENT", 1}, {"TX_PWR", 1}}));
  EXPECT_EQ(r.dropped.at("APP_LOTW_RXQSL"), 1);
  EXPECT_EQ(r.dropped.at("QSLRDATE"), 1);
  std::map<std::string, ContactRecord> log = ByCall();
  EXPECT_EQ(log.size(), 7u);
  for (const char* call : {"DL1XY", "JA1XYZ", "OH2ABC", "ZL2AAA"})
    EXPECT_EQ(log[call].QslReceived(), "Y") << call;
  for (const char* call : {"W5XYZ", "VK3ABC", "EA8ZZ"})
    EXPECT_EQ(log[call].QslReceived(), "N") << call;
  EXPECT_EQ(log["ZL2AAA"].Freq(), "14.010");  // the band's default frequency

  // Taken after the first report was merged; both imports below must leave these bytes as they
  // are.
  const std::string before = DataFile();
  ImportOutcome again = Import("lotw_report.adi");
  ASSERT_TRUE(again.status.ok());
  EXPECT_EQ(again.stored, 0);
  EXPECT_EQ(again.confirmed, 0);
  // Three records meet contacts that already have their Y, and ZL2AAA meets the one the first run
  // stored: 3 + 1 = 4.
  EXPECT_EQ(again.already, 4);
  EXPECT_TRUE(again.unmatched.empty());
  EXPECT_EQ(recounted_, 3);
  EXPECT_EQ(DataFile(), before);
  // The WSJT-X file has no QSL_RCVD, and a new contact gets N for it. Three of the contacts it
  // meets now hold Y, and the byte comparison would show an N written over one of them.
  ImportOutcome wsjtx_again = Import("wsjtx_log.adi");
  EXPECT_EQ(wsjtx_again.stored, 0);
  EXPECT_EQ(wsjtx_again.already, 6);
  EXPECT_EQ(DataFile(), before);
}

TEST_F(AdifFiles, DesktopLoggerExportWithNamesInAnyLanguage) {
  ImportOutcome r = Import("desktop_export.adi");
  ASSERT_TRUE(r.status.ok()) << r.status.ToString();
  EXPECT_EQ(r.stored, 5);
  EXPECT_TRUE(r.rejected.empty()) << r.rejected[0].Text();
  // Being listed as unmatched does not stop a record from being stored: these three are among the
  // five.
  EXPECT_EQ(r.unmatched.size(), 3u);  // confirmed by card, eQSL and LoTW: nothing to merge with
  EXPECT_EQ(r.kept, (Counts{{"GRIDSQUARE", 2}, {"STATE", 2}}));
  EXPECT_EQ(r.dropped.at("GRIDSQUARE"), 1);  // no room after the comment
  EXPECT_EQ(r.dropped.at("IOTA"), 1);
  EXPECT_EQ(r.dropped.at("ITUZ"), 2);
  std::map<std::string, ContactRecord> log = ByCall();
  const ContactRecord& dl = log["DL5ABC"];
  EXPECT_EQ(dl.Date(), "940612");
  EXPECT_EQ(dl.Name().substr(0, 13), "J\x81rgen M\x81ller");
  EXPECT_EQ(dl.Qth().substr(0, 7), "M\x81nchen");
  EXPECT_EQ(dl.QslSent(), "B");
  EXPECT_EQ(dl.QslReceived(), "Y");
  EXPECT_EQ(dl.CqZone(), 14);
  EXPECT_EQ(log["SP9XYZ"].Name().substr(0, 6), "Lukasz");  // Ł has no CP437 letter
  EXPECT_EQ(log["SP9XYZ"].Qth().substr(0, 6), "Krak\xa2w");
  EXPECT_EQ(log["SP9XYZ"].Mode(), "PSK");
  EXPECT_EQ(log["SP9XYZ"].QslReceived(), "Y");  // eQSL
  EXPECT_EQ(log["SP9XYZ"].Remarks().substr(0, 28), "eQSL received sked next week");
  EXPECT_EQ(log["W1AW"].QslReceived(), "Y");  // LoTW
  EXPECT_EQ(log["W1AW"].Mode(), "TTY");
  EXPECT_EQ(log["W1AW"].Remarks().substr(0, 25), "ARRL HQ GRID:FN31pr ST:CT");
  EXPECT_EQ(log["VE3XYZ"].Name().substr(0, 3), "Zo\x89");
}

TEST_F(AdifFiles, ExportReadBackGivesTheSameLog) {
  ASSERT_EQ(Import("desktop_export.adi").stored, 5);
  std::string text;
  {
    LogStore log(fs_, Base());
    ASSERT_TRUE(log.Open());
    int written = 0;
    AdifExportSource source;
    source.station_call = "K1ABC";
    source.station_grid = "FN42AA";
    ASSERT_TRUE(ExportAdif(
                    log, source,
                    [&](std::string_view t) {
                      text += t;
                      return Status::Ok();
                    },
                    &written)
                    .ok());
    EXPECT_EQ(written, 5);
  }
  // ASCII in the standard fields, the exact letters in ours.
  AdifFile parsed;
  ASSERT_TRUE(ParseAdif(text, &parsed).ok());
  for (const AdifRecord& rec : parsed.records) {
    for (const AdifField& f : rec.fields) {
      if (f.name.rfind("APP_", 0) == 0) continue;
      // The loop variable is unsigned on purpose. Where plain char is signed, a byte such as 0xC3
      // would be negative and pass the test for less than 0x80.
      for (unsigned char ch : f.value) EXPECT_TRUE(ch < 0x80) << f.name << ": " << f.value;
    }
  }
  EXPECT_NE(text.find("<NAME:13>Jurgen Muller"), std::string::npos);
  // The length counts UTF-8 bytes: 13 letters, two of them ü with two bytes each, make 15. The
  // plain NAME above has 13.
  EXPECT_NE(text.find("<APP_MARANTIX_NAME:15>J\xc3\xbcrgen M\xc3\xbcller"), std::string::npos);
  // The remarks "ARRL HQ GRID:FN31pr ST:CT" are taken apart again, so the grid and state return to
  // their own fields and COMMENT keeps the 7 bytes before them.
  EXPECT_NE(text.find("<GRIDSQUARE:6>FN31pr <STATE:2>CT"), std::string::npos);
  EXPECT_NE(text.find("<COMMENT:7>ARRL HQ"), std::string::npos);
  EXPECT_NE(text.find("<STATION_CALLSIGN:5>K1ABC"), std::string::npos);
  EXPECT_NE(text.find("<MY_GRIDSQUARE:6>FN42AA"), std::string::npos);
  EXPECT_NE(text.find("<MODE:3>PSK"), std::string::npos);
  std::map<std::string, ContactRecord> first = ByCall();
  // Both files go, so that the log created next is empty. With the old contacts in place the
  // import would find them all and store none.
  std::filesystem::remove(Base() + ".DAT");
  std::filesystem::remove(Base() + ".IX");
  {
    LogStore log(fs_, Base());
    ASSERT_TRUE(log.Create());
  }
  ImportOutcome back = ImportAdif(fs_, Base(), text, {}, nullptr);
  ASSERT_TRUE(back.status.ok());
  EXPECT_EQ(back.stored, 5);
  // Nothing filled and nothing cut means that the export wrote each field the reader wants, in a
  // form that fits the record.
  EXPECT_TRUE(back.filled.empty());
  EXPECT_TRUE(back.cut.empty());
  std::map<std::string, ContactRecord> second = ByCall();
  for (const auto& [call, c] : first) EXPECT_EQ(second[call], c) << call;
}

}  // namespace
}  // namespace mx
