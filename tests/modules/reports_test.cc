// The reports over a small fixture log, each compared with its golden text under golden/
// (MX_UPDATE_GOLDEN=1 rewrites them after a deliberate change of layout).
#include "modules/reports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "countries/country_record.h"
#include "logdb/log_store.h"
#include "modules/report_pages.h"
#include "platform/file_system.h"
#include "temp_dir.h"

namespace mx {
namespace {

// Only two bands are told apart: "20" gives 14.025 and anything else 7.010, so a fixture contact
// on a third band would get a 40 m frequency. The name comes from the first letter of the call,
// which makes W1ABC "Bob" and VE3/W1ABC "Hans".
ContactRecord Contact(const char* date, const char* time, const char* call, const char* band,
                      const char* mode, const char* sent, const char* rcvd, int zone, int country) {
  ContactRecord c;
  c.SetPaddedDate(date);
  c.SetPaddedTime(time);
  c.SetPaddedCall(call);
  c.SetPaddedRstSent("599");
  c.SetPaddedRstReceived("579");
  c.SetPaddedBand(band);
  c.SetPaddedFreq(std::string(band) == "20" ? "14.025" : "7.010");
  c.SetPaddedMode(mode);
  c.SetPaddedPower("100");
  c.SetPaddedName(call[0] == 'W' ? "Bob" : "Hans");
  c.SetPaddedQslSent(sent);
  c.SetPaddedQslReceived(rcvd);
  c.SetCqZone(static_cast<uint8_t>(zone));
  c.SetCountry(static_cast<int16_t>(country));
  return c;
}

class Reports : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = std::make_unique<LogStore>(fs_, dir_.path + "MARANTIX");
    ASSERT_TRUE(log_->Create());
    // Neither date nor call order, so the order of lines in a golden text comes from the report
    // and not from how the contacts were added. W1ABC is there twice, in 1992 and 1993, and once
    // more behind a VE3/ prefix, which must not count as the same call.
    const ContactRecord fixture[] = {
        Contact("930215", "1200", "W1ABC", "20", "CW ", "Y", "Y", 5, 330),
        Contact("930214", "0800", "DL1XYZ", "40", "SSB", "N", "N", 14, 120),
        Contact("921231", "2359", "W1ABC", "40", "SSB", "B", "N", 5, 330),
        Contact("000105", "0001", "VE3/W1ABC", "20", "CW ", "L", " ", 4, 318),
        Contact("930215", "0001", "JA1AA", "20", "CW ", "D", "Y", 25, 200),
    };
    for (const ContactRecord& c : fixture) ASSERT_TRUE(log_->AddContact(c, 0, 0, true, false));
  }
  void TearDown() override { log_.reset(); }
  // In update mode the text is written first and then read back, so the comparison passes unless
  // the write failed. A golden file that is missing reads as empty, so a report with any text
  // fails against it.
  void ExpectGolden(const std::string& name, const std::string& text) {
    std::string path = std::string(MX_SOURCE_DIR) + "/tests/modules/golden/" + name + ".txt";
    if (std::getenv("MX_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << text;
    std::ifstream in(path, std::ios::binary);
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(text, want.str()) << name;
  }
  // The sink keeps the pointer, so the string must outlive it. Lines arrive without an end and get
  // "\n" here; text from an earlier report is not cleared, which is why the tests use a new string
  // for each one.
  LineSink Collect(std::string* text) {
    return [text](std::string_view l) {
      *text += std::string(l) + "\n";
      return Status::Ok();
    };
  }
  // Members are destroyed in reverse order: the log goes first, then the file system it works
  // through, then the directory holding its files. Keep the directory declared first.
  testing::TempDir dir_;
  platform::PosixFileSystem fs_;
  std::unique_ptr<LogStore> log_;
};

TEST_F(Reports, LogReportPerOrder) {
  for (LogOrder order :
       {kLogOnBand, kLogQslSent, kLogQslNotSent, kLogQslReceived, kLogQslNotReceived, kLogComplete,
        kLogSentNotReturned, kLogOfCountry, kLogOfZone}) {
    // The same three criteria are set for every order. Band 20 fits three fixture contacts;
    // country 330 and zone 5 each fit the two of W1ABC.
    LogSelection sel;
    sel.order = order;
    sel.band = "20";
    sel.country = 330;
    sel.zone = 5;
    std::string text;
    int count = 0;
    ASSERT_TRUE(
        WriteLogReport(*log_, sel, LogReportTitle(sel, "Massachusetts"), Collect(&text), &count)
            .ok());
    // The golden file is named by the enumerator's number, so renumbering LogOrder makes a report
    // compare with another order's text.
    ExpectGolden("log_" + std::to_string(order), text);
  }
}

TEST_F(Reports, SelectedLogReports) {
  // Empty strings leave a criterion open, and both end dates are included. W1ABC within 1993 drops
  // the contact of 921231 and leaves 1; without dates it has 2; 930214 to 930215 alone takes one
  // contact of the first day and two of the second, 3.
  struct Case {
    const char* name;
    const char* call;
    const char* from;
    const char* to;
    bool by_date;
    int count;
  } cases[] = {{"selected_call_dates", "W1ABC", "930101", "931231", false, 1},
               {"selected_call", "W1ABC", "", "", false, 2},
               {"selected_dates", "", "930214", "930215", true, 3}};
  for (const Case& k : cases) {
    LogSelection sel;
    sel.call = k.call;
    sel.from = k.from;
    sel.to = k.to;
    sel.by_date = k.by_date;
    std::string text;
    int count = 0;
    ASSERT_TRUE(WriteSelectedLogReport(*log_, sel, Collect(&text), &count).ok());
    EXPECT_EQ(count, k.count) << k.name;
    ExpectGolden(k.name, text);
  }
}

TEST_F(Reports, CountryReportsAndNeverWorked) {
  // Stands in for the country file. The record is reset first, so nothing of an earlier country
  // stays in it. False means there is no such country, true with an untouched record means an
  // empty one: 7 gives an empty record, 50 gives false, 318 gives Ontario.
  auto read = [](int n, CountryRecord* r) {
    *r = CountryRecord{};
    static const char* kNames[] = {"", "United States", "Massachusetts", "Ontario", "Japan"};
    static const int kNumbers[] = {0, 314, 330, 318, 200};
    // Entry 0 of both tables is a filler, so i == 0 can mean that the number was not found.
    int i = 0;
    for (int k = 1; k <= 4; ++k)
      if (kNumbers[k] == n) i = k;
    if (i == 0) return n < 10;  // a few empty records: never worked
    r->SetPrefix(i == 4 ? "JA" : i == 3 ? "VE3" : i == 2 ? "W1" : "K");
    r->SetCountryName(kNames[i]);
    r->SetCqZone(i == 4 ? 25 : 5);
    r->SetLatitude(i == 4 ? 35.7 : 42.3);
    r->SetLongitude(i == 4 ? 139.7 : -71.1);
    // Ontario stays unworked, which gives the never-worked list a country with a name beside the
    // empty records. Of the three worked, only Massachusetts has a confirmation.
    if (i != 3) r->SetWorked(5, 1, 2);
    if (i == 2) r->SetConfirmed(5, 1, 1);
    return true;
  };
  for (CountryReport report :
       {kCountryInformation, kQslStatistics, kQslStatisticsUsa, kQslStatisticsCanada}) {
    std::string text;
    ASSERT_TRUE(WriteCountryReport(report, 400, read, Collect(&text)).ok());
    // The kQslStatistics report has only to be written without error; its text is not compared.
    if (report != kQslStatistics) ExpectGolden("country_" + std::to_string(report), text);
  }
  std::string text;
  ASSERT_TRUE(WriteNeverWorkedList(400, read, Collect(&text)).ok());
  ExpectGolden("never_worked", text);
}

TEST(ReportPagesTest, HeadingOnEveryPageAndFormFeed) {
  std::vector<std::string> lines;
  ReportPages pages(
      [&](std::string_view l) {
        lines.emplace_back(l);
        return Status::Ok();
      },
      "Title", "Cols", 7);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(pages.Line("line " + std::to_string(i)).ok());
  ASSERT_TRUE(pages.End("5 lines").ok());
  // 4 heading lines + 3 body lines per page of 7.
  // The closing lines do not fit beside the heading and two lines: a third page.
  ASSERT_EQ(lines.size(), 4u + 3 + 4 + 2 + 4 + 2);
  // Page 1 takes indexes 0 to 6, so page 2 starts at 7 and its first body line is at 7 + 4 = 11.
  // The form feed is part of the title line from page 2 on, not a line of its own, and the page
  // number ends the title line at column 78.
  EXPECT_EQ(lines[0].rfind("Marantix  Title", 0), 0u);
  EXPECT_EQ(lines[0].substr(lines[0].size() - 6), "Page 1");
  EXPECT_EQ(lines[0].size(), 78u);
  EXPECT_EQ(lines[3], "----");
  EXPECT_EQ(lines[7].rfind("\fMarantix  Title", 0), 0u);
  EXPECT_EQ(lines[11], "line 3");
  EXPECT_EQ(lines.back(), "5 lines");
}

TEST(ReportPagesTest, FailedWriteStopsTheReport) {
  int calls = 0;
  // The first body line brings the heading out before it, so the third write fails while still
  // inside the heading. Line must hand that error back and write nothing more, which the count of
  // 3 shows.
  ReportPages pages(
      [&](std::string_view) {
        return ++calls == 3 ? Status::Error(StatusCode::kIoError, "printer") : Status::Ok();
      },
      "T", "C");
  EXPECT_FALSE(pages.Line("x").ok());
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace mx
