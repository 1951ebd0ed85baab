// The report and label modules as the print menus call them, on a station over fakes: the
// questions they ask, what reaches REPORT.TXT and LABELS.TXT, and the contacts marked sent.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "logdb/log_store.h"
#include "modules/labels.h"
#include "modules/report_module.h"
#include "modules/report_viewer.h"
#include "platform/keys.h"
#include "print/report_output.h"
#include "test_station.h"

namespace mx {
namespace {

// The frequency is 14.025 whatever the band, so the contact on 40 does not agree with itself; the
// tests here select by band and not by frequency. The name and address are what the address labels
// print.
ContactRecord Contact(const char* date, const char* call, const char* band, const char* sent) {
  ContactRecord c;
  c.SetPaddedDate(date);
  c.SetPaddedTime("1200");
  c.SetPaddedCall(call);
  c.SetPaddedRstSent("599");
  c.SetPaddedRstReceived("579");
  c.SetPaddedBand(band);
  c.SetPaddedFreq("14.025");
  c.SetPaddedMode("CW");
  c.SetPaddedPower("100");
  c.SetPaddedName("Bob");
  c.SetPaddedAddress1("1 Main St");
  c.SetPaddedQslSent(sent);
  c.SetPaddedQslReceived("N");
  return c;
}

class StationModules : public ::testing::Test {
 protected:
  void SetUp() override {
    t_.station->log = std::make_shared<LogStore>(t_.fs, t_.dir + "MARANTIX");
    ASSERT_TRUE(t_.station->log->Create());
    // K2XYZ is the odd one out twice: it is on 40, so the band 20 report must leave it out, and it
    // is not marked "L", so it gets no label. DL1AA is added last but comes first by call, which
    // shows the order of the labels.
    for (const ContactRecord& c :
         {Contact("930215", "W1ABC", "20", "L"), Contact("930216", "K2XYZ", "40", "N"),
          Contact("930217", "DL1AA", "20", "L")})
      ASSERT_TRUE(t_.station->log->AddContact(c, 0, 0, true, false));
    // Created but not opened: a test that writes a report opens REPORT.TXT itself and closes it
    // before reading the text back.
    t_.station->report = std::make_shared<ReportOutput>();
  }
  // Binary, so that "\r\n" can be checked as written. A file that does not exist reads as "", just
  // like an empty one.
  std::string File(const std::string& name) {
    std::ifstream in(t_.dir + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  testing::TestStation t_;
};

TEST_F(StationModules, BandReportAsksForTheBand) {
  ASSERT_TRUE(t_.station->report->OpenFile(t_.fs, t_.dir + "REPORT.TXT").ok());
  // The refused 11 brings the whole question back, so the second answer starts with Y again.
  t_.console.Type("Y11\r").Type("Y20\r");  // one band: a band that is not one, then 20
  RunLogReport(*t_.station, kLogOnBand, 0);
  t_.station->report->Close();
  std::string text = File("REPORT.TXT");
  EXPECT_NE(text.find("Contacts on the 20 band"), std::string::npos);
  EXPECT_NE(text.find("W1ABC"), std::string::npos);
  EXPECT_NE(text.find("DL1AA"), std::string::npos);
  EXPECT_EQ(text.find("K2XYZ"), std::string::npos);
  EXPECT_NE(text.find("\r\n2 contacts\r\n"), std::string::npos);
}

TEST_F(StationModules, SelectedReportTakesCallAndDatesFromItsForm) {
  ASSERT_TRUE(t_.station->report->OpenFile(t_.fs, t_.dir + "REPORT.TXT").ok());
  // Dates are typed month first. The contact of 930217 falls on the start date itself and must
  // still be found; the empty third answer leaves the end open.
  t_.console.Type("dl1aa\r").Type("02/17/93\r").Type("\r");  // from 17 February on
  RunSelectedLogReport(*t_.station, false, false);
  t_.station->report->Close();
  std::string text = File("REPORT.TXT");
  EXPECT_NE(text.find("Contacts with DL1AA from 02/17/93"), std::string::npos);
  EXPECT_NE(text.find("\r\n1 contact\r\n"), std::string::npos);
  // No keys left over means that the form asked for everything typed here and did not stop early.
  EXPECT_EQ(t_.console.KeysLeft(), 0u);
}

TEST_F(StationModules, EscAtTheQuestionWritesNothing) {
  ASSERT_TRUE(t_.station->report->OpenFile(t_.fs, t_.dir + "REPORT.TXT").ok());
  t_.console.Type("\x1b");
  RunLogReport(*t_.station, kLogOfZone, 0);
  t_.station->report->Close();
  EXPECT_EQ(File("REPORT.TXT"), "");
}

TEST_F(StationModules, LabelsToFileMarkTheContactsSent) {
  t_.console.Type("Y").Type(" ");  // address labels too; the closing message
  RunLabels(*t_.station, true);
  std::string text = File("LABELS.TXT");
  // Two contacts, a QSL and an address label each, kLabelLines lines per label.
  size_t lines = 0;
  // The step of 2 goes past the line end just found; without it find would return the same place
  // forever.
  for (size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
  EXPECT_EQ(lines, 4u * kLabelLines);
  EXPECT_EQ(text.rfind("To Radio: DL1AA\r\n", 0), 0u);  // call order
  EXPECT_NE(text.find("W1ABC  Bob\r\n1 Main St\r\n"), std::string::npos);
  // An empty lower bound and a run of 0xff bytes, which sorts after any call in plain text, take
  // in the whole index; the limit of 10 is above the three contacts.
  std::vector<std::pair<int32_t, ContactRecord>> all;
  ASSERT_TRUE(t_.station->log->ListContacts(1, "", std::string(17, '\xff'), 10, &all));
  for (auto& [recno, c] : all) EXPECT_NE(c.QslSent(), "L") << c.Call();

  // A second run finds nothing marked (NOMATCH.WIN) and leaves the file as it was.
  t_.console.Type(" ");
  // The first run changed the "L" marks, so this one stops before the address label question and
  // needs just the key for its message.
  RunLabels(*t_.station, true);
  EXPECT_EQ(File("LABELS.TXT"), text);
}

TEST_F(StationModules, LabelFileIsAppendedToWhenAsked) {
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // labels are run. A file already there is what brings up the question about appending.
  std::ofstream(t_.dir + "LABELS.TXT", std::ios::binary) << "earlier\r\n";
  t_.console.Type("N").Type("Y").Type(" ");  // no address labels; append; the message
  RunLabels(*t_.station, true);
  std::string text = File("LABELS.TXT");
  EXPECT_EQ(text.rfind("earlier\r\nTo Radio: DL1AA\r\n", 0), 0u);
}

}  // namespace
}  // namespace mx

namespace mx {
namespace {

// A page is 24 lines, and the top goes no further than the line count less 24, or 0 for a shorter
// report. With 100 lines the limit is 76: PgDn from 90 would give 114 and is held at 76, and PgUp
// from 10 stops at 0. A key with no meaning here leaves the top alone.
TEST(ReportViewerKeys, MovesWithinTheReport) {
  struct Case {
    size_t top, lines;
    uint16_t key;
    size_t want;
  } cases[] = {
      {0, 100, platform::key::kPgDn, 24}, {90, 100, platform::key::kPgDn, 76},
      {30, 100, platform::key::kPgUp, 6}, {10, 100, platform::key::kPgUp, 0},
      {5, 100, platform::key::kEnd, 76},  {50, 100, platform::key::kHome, 0},
      {0, 100, platform::key::kUp, 0},    {76, 100, platform::key::kDown, 76},
      {3, 100, platform::key::kDown, 4},  {0, 10, platform::key::kEnd, 0},
      {0, 10, platform::key::kPgDn, 0},   {7, 100, 'x', 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ViewerTop(c.top, c.lines, c.key), c.want) << c.top << " " << c.key;
}

TEST(ReportViewerLines, LineEndsAndPageBreaks) {
  // The form feed is dropped from the line it starts, an empty line is kept, and the last line
  // counts even without a line end.
  EXPECT_EQ(ReportLines("a\r\n\fb\r\n\r\nlast"), (std::vector<std::string>{"a", "b", "", "last"}));
}

TEST(ReportViewerScreen, ShowsThePageAndRestoresTheScreen) {
  testing::TestStation t;
  std::ofstream out(t.dir + "REPORT.TXT", std::ios::binary);
  for (int i = 1; i <= 60; ++i) out << "line " << i << "\r\n";
  out.close();
  platform::ScreenBuffer& screen = t.console.Screen();
  t.console.Press(platform::key::kPgDn);
  EXPECT_THROW(RunReportViewer(*t.station), platform::ScriptEnded);
  std::string row2;
  for (int c = 1; c <= 7; ++c) row2.push_back(static_cast<char>(screen.Get(c, 2).ch));
  EXPECT_EQ(row2, "line 25");
  // The second run needs a known screen to restore, so what the broken-off run left is wiped and a
  // marked text put in its place.
  screen.Clear();
  screen.WriteText(1, 5, "entry screen", 0x1F);
  const platform::CellRect before = screen.Save(1, 1, 80, 25);
  // Esc ends the viewer in the ordinary way, and that is the path that must put the cells back.
  t.console.Press(platform::key::kEnd).Press(platform::key::kEsc);
  RunReportViewer(*t.station);
  EXPECT_EQ(screen.Save(1, 1, 80, 25).cells, before.cells);
}

}  // namespace
}  // namespace mx

#include "modules/contact_adif.h"
#include "modules/transfer_module.h"

namespace mx {
namespace {

// One refused record must not stop the import: G3ABC before it and F5XY after it are both stored,
// which makes the three contacts of the fixture five.
TEST_F(StationModules, ImportShowsRefusedRecordsAndStoresTheRest) {
  ContactRecord bad = Contact("930230", "K9BAD", "20", "N");  // no 30th of February
  std::ofstream(t_.dir + "IN.ADI", std::ios::binary)
      << AdifHeaderText() << AdifRecordText(Contact("930301", "G3ABC", "20", "N"), 223, "")
      << AdifRecordText(bad, 291, "")
      << AdifRecordText(Contact("930302", "F5XY", "40", "Y"), 0, "");
  t_.console.Type(" ").Type(" ");  // BADIMPRT.WIN for K9BAD; the closing message
  ASSERT_TRUE(ImportFileIntoStation(*t_.station, t_.dir + "IN.ADI"));
  EXPECT_EQ(t_.console.KeysLeft(), 0u);
  ASSERT_TRUE(t_.station->log->IsOpen());
  EXPECT_EQ(t_.station->log->ContactCount(), 5);
  std::vector<std::pair<int32_t, ContactRecord>> found;
  // The range runs from the call's own key part to the same with 0xff behind it, so it takes in
  // this call on any date. Nothing found means K9BAD was not stored even in part.
  ASSERT_TRUE(t_.station->log->ListContacts(1, CallKeyPart("K9BAD"), CallKeyPart("K9BAD") + "\xff",
                                            5, &found));
  EXPECT_TRUE(found.empty());
}

TEST_F(StationModules, DbaseExportThenImportDoublesTheLog) {
  t_.console.Type("3").Press(platform::key::kEnter).Type(" ");  // dBase III, default name, done
  RunDbaseExport(*t_.station);
  std::string dbf = File("MARANTIX.DBF");
  ASSERT_FALSE(dbf.empty());
  // A dBase file starts with its version byte, 3 for dBase III without memo fields. The record
  // count follows at byte 4, low byte first, so one byte is enough for a count this small.
  EXPECT_EQ(static_cast<uint8_t>(dbf[0]), 0x03);
  EXPECT_EQ(static_cast<uint8_t>(dbf[4]), 3);  // three contacts
  t_.console.Type(" ");                        // the closing message
  ASSERT_TRUE(ImportFileIntoStation(*t_.station, t_.dir + "MARANTIX.DBF"));
  // Import adds contacts that the log already holds, unlike a merge: three exported and read back
  // make 3 + 3.
  EXPECT_EQ(t_.station->log->ContactCount(), 6);
}

}  // namespace
}  // namespace mx

namespace mx {
namespace {

TEST_F(StationModules, ImportKeyTakesAnAdifFileFromTheProgramDirectory) {
  // Written in capitals and typed in small letters below, so the test depends on the name being
  // matched without regard to case, even where the file system tells them apart.
  std::ofstream(t_.dir + "NET.ADI", std::ios::binary)
      << AdifRecordText(Contact("930301", "G3ABC", "20", "N"), 0, "");
  t_.console.Type("1").Type("net.adi\r").Type(" ");  // source 1; the name in any case; done
  RunDbaseImport(*t_.station);
  EXPECT_EQ(t_.console.KeysLeft(), 0u);
  EXPECT_EQ(t_.station->log->ContactCount(), 4);
}

}  // namespace
}  // namespace mx
