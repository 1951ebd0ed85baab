// ADIF reading and writing, the contact mapping, and whole-log import and export.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "config/default_config.h"
#include "countries/country_record.h"
#include "logdb/log_check.h"
#include "logdb/log_store.h"
#include "modules/adif_reader.h"
#include "modules/adif_transfer.h"
#include "modules/contact_adif.h"
#include "modules/dxcc_table.h"
#include "platform/file_system.h"
#include "temp_dir.h"

namespace mx {
namespace {

// Tests ADIF in layers: ParseAdif turns text into records, ContactFromAdif and AdifRecordText map
// between a record and a contact, the DXCC table finds a call's entity, and ImportAdif and
// ExportAdif move whole logs. The early tests work on strings alone. Those on the AdifLog fixture
// create a log on disk, close it, import into it by its base path and open it again to read the
// result. The last group also puts a failing file system under the import to see which error comes
// back.
TEST(AdifReader, HeaderFieldsCaseAndEor) {
  // The header example of the standard: free text, fields, <eoh> in lower case.
  const std::string text =
      "Generated for a test\r\n<adif_ver:5>3.1.0 <programid:7>MonoLog\r\n<EOH>\r\n"
      "<call:4>VK9X <qso_date:8:D>19901106 <TIME_on:4>0730 <band:3>40m <eor>\r\n"
      "<CALL:5>W1ABC <NAME:3>Bob <eoR>\r\n";
  AdifFile f;
  ASSERT_TRUE(ParseAdif(text, &f).ok());
  ASSERT_EQ(f.header.size(), 2u);
  EXPECT_EQ(f.header[0].name, "ADIF_VER");
  EXPECT_EQ(f.header[1].value, "MonoLog");
  ASSERT_EQ(f.records.size(), 2u);
  EXPECT_EQ(f.records[0].Get("CALL"), "VK9X");
  EXPECT_EQ(f.records[0].Get("QSO_DATE"), "19901106");  // the data type is not data
  EXPECT_EQ(f.records[0].Get("BAND"), "40m");
  EXPECT_EQ(f.records[1].Get("NAME"), "Bob");
  EXPECT_EQ(f.records[1].offset, text.find("<CALL:5>"));
}

// A text that starts with a tag can still have a header: what makes the first field a header field
// is the <EOH> after it. Once a record has ended, an <EOH> is an error.
TEST(AdifReader, HeaderAtTheStartOfTheFile) {
  AdifFile f;
  ASSERT_TRUE(ParseAdif("<ADIF_VER:5>3.1.0<EOH><CALL:3>K1A<EOR>", &f).ok());
  ASSERT_EQ(f.header.size(), 1u);
  ASSERT_EQ(f.records.size(), 1u);
  EXPECT_EQ(f.records[0].Get("CALL"), "K1A");
  EXPECT_FALSE(ParseAdif("<CALL:3>K1A<EOR><EOH>", &f).ok());
}

// 15 is "1 Main" (6), CR LF (2), "<x>" (3) and "town" (4). The reader goes by the length, so the
// brackets inside the value do not start a tag.
TEST(AdifReader, LengthCountsBytesIncludingCrLfAndBrackets) {
  AdifFile f;
  ASSERT_TRUE(ParseAdif("<CALL:3>K1A<ADDRESS:15>1 Main\r\n<x>town<EOR>", &f).ok());
  ASSERT_EQ(f.records.size(), 1u);
  EXPECT_EQ(f.records[0].Get("ADDRESS"), "1 Main\r\n<x>town");
}

TEST(AdifReader, MalformedFilesGiveAClearError) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"<CALL:20>W1ABC<EOR>", "field CALL of length 20 runs past the end of the file"},
      {"<CALL:5>W1ABC <EOR><CALL:4>K1AB", "the last record has no <EOR>"},
      {"<CALL:5>W1ABC <EOR", "a tag has no closing '>'"},
      {"<CALL:x5>W1ABC<EOR>", "field CALL has a bad length"},
      {"header only <ADIF_VER:5>3.1.0", "the header has no <EOH>"},
      {"<CALL:99999999999>", "field CALL has a bad length"},
  };
  // The eleven-digit length at the end of the table must be refused as a number, not reported as
  // running past the end. Messages are searched for a part of the text, so words around it may
  // change.
  for (const Case& c : cases) {
    AdifFile f;
    Status s = ParseAdif(c.text, &f);
    EXPECT_FALSE(s.ok()) << c.text;
    EXPECT_NE(s.message().find(c.message), std::string::npos) << c.text << ": " << s.message();
  }
}

// Makes a complete contact in which just the date, time, call and country vary, so a test changes
// the one field it is about. The QSL letter L is the log's own and does not go out as L: the
// export test expects Q.
ContactRecord Contact(const std::string& date, const std::string& time, const std::string& call,
                      int country) {
  ContactRecord c;
  c.SetPaddedDate(date);
  c.SetPaddedTime(time);
  c.SetPaddedCall(call);
  c.SetPaddedRstSent("599");
  c.SetPaddedRstReceived("579");
  c.SetPaddedBand("20");
  c.SetPaddedFreq("14.025");
  c.SetPaddedMode("CW");
  c.SetPaddedPower("100");
  c.SetPaddedName("Bob");
  c.SetPaddedQth("Boston, MA");
  c.SetPaddedRemarks("first contact");
  c.SetPaddedAddress1("1 Main St");
  c.SetPaddedAddress2("Boston MA 02101");
  c.SetPaddedQslSent("L");
  c.SetPaddedQslReceived("N");
  c.SetCqZone(5);
  c.SetCountry(static_cast<int16_t>(country));
  return c;
}

TEST(ContactAdif, WritesEveryFieldWithFourDigitYear) {
  ContactRecord c = Contact("930215", "1234", "W1ABC", 2);
  // The entity number, name, station call and grid come from the second argument, not from the
  // contact. Its own country, 2, goes out as APP_MARANTIX_COUNTRY beside DXCC 291. The address
  // joins its two lines with CR LF: 9 + 2 + 15 = 26 bytes.
  std::string t = AdifRecordText(c, {291, "USA", "K1XYZ", "FN31PR"});
  for (const char* f : {"<CALL:5>W1ABC",
                        "<QSO_DATE:8>19930215",
                        "<TIME_ON:4>1234",
                        "<BAND:3>20M",
                        "<FREQ:6>14.025",
                        "<MODE:2>CW",
                        "<RST_SENT:3>599",
                        "<RST_RCVD:3>579",
                        "<TX_PWR:3>100",
                        "<NAME:3>Bob",
                        "<QTH:10>Boston, MA",
                        "<ADDRESS:26>1 Main St\r\nBoston MA 02101",
                        "<COMMENT:13>first contact",
                        "<QSL_SENT:1>Q",
                        "<QSL_RCVD:1>N",
                        "<CQZ:1>5",
                        "<DXCC:3>291",
                        "<COUNTRY:3>USA",
                        "<APP_MARANTIX_COUNTRY:1>2",
                        "<STATION_CALLSIGN:5>K1XYZ",
                        "<OPERATOR:5>K1XYZ",
                        "<MY_GRIDSQUARE:6>FN31PR"})
    EXPECT_NE(t.find(f), std::string::npos) << f << " in " << t;
  EXPECT_EQ(t.substr(t.size() - 7), "<EOR>\r\n");
}

// The record holds less than ADIF does: 19930215 becomes 930215, 123456 loses its seconds,
// 14.025000 its zeros and 100.0 its decimals. RTTY is stored as TTY, and the call is padded to 11
// characters.
TEST(ContactAdif, ReadsTheLastTwoYearDigitsAndHhmm) {
  AdifFile f;
  ASSERT_TRUE(ParseAdif("<CALL:5>W1ABC<QSO_DATE:8>19930215<TIME_ON:6>123456<BAND:3>20m"
                        "<FREQ:9>14.025000<MODE:4>RTTY<RST_RCVD:3>599<TX_PWR:5>100.0<EOR>",
                        &f)
                  .ok());
  AdifContact a;
  std::string why;
  ASSERT_TRUE(ContactFromAdif(f.records[0], {}, &a, &why)) << why;
  const ContactRecord& c = a.contact;
  EXPECT_EQ(c.Date(), "930215");
  EXPECT_EQ(c.Time(), "1234");
  EXPECT_EQ(c.Freq(), "14.025");
  EXPECT_EQ(c.Mode(), "TTY");
  EXPECT_EQ(c.Power(), "100 ");
  EXPECT_EQ(c.Call(), "W1ABC      ");
}

TEST(ContactAdif, RefusesOnlyWhatItMustAndFillsTheRest) {
  // One good record; each case changes (or drops, with an empty value) one or two fields.
  const std::vector<std::pair<std::string, std::string>> good = {
      {"CALL", "W1ABC"},  {"QSO_DATE", "19930215"}, {"TIME_ON", "1234"}, {"BAND", "20m"},
      {"FREQ", "14.025"}, {"MODE", "CW"},           {"RST_SENT", "599"}, {"RST_RCVD", "599"},
      {"TX_PWR", "100"},  {"QSL_SENT", "N"},        {"QSL_RCVD", "N"}};
  // A case with a reason must be refused, and its other two columns are not looked at. A case
  // without one must be stored with the given band and exactly the given filled field.
  struct Case {
    std::vector<std::pair<std::string, std::string>> change;
    const char* reason;  // empty: the record is stored
    const char* filled;  // the field noted as filled in, if any
    const char* band;    // the band stored, when stored
  } cases[] = {
      {{{"CALL", ""}}, "no CALL", "", ""},
      {{{"CALL", "W1ABCDEFGHIJK"}}, "CALL \"W1ABCDEFGHIJK\"", "", ""},
      {{{"QSO_DATE", "19930230"}}, "QSO_DATE \"19930230\"", "", ""},
      {{{"QSO_DATE", "930215"}}, "QSO_DATE", "", ""},
      {{{"TIME_ON", "2460"}}, "TIME_ON \"2460\"", "", ""},
      {{{"TIME_ON", ""}}, "TIME_ON", "", ""},
      {{{"BAND", ""}, {"FREQ", ""}}, "neither BAND", "", ""},
      {{{"BAND", "11m"}, {"FREQ", "27.555"}}, "FREQ \"27.555\" is on no band", "", ""},
      {{{"MODE", ""}}, "MODE", "", ""},
      {{{"MODE", "DIGITALVOICE"}}, "MODE \"DIGITALVOICE\"", "", ""},
      {{{"BAND", "11m"}}, "", "BAND", "20 "},  // the band of the frequency
      {{{"BAND", ""}, {"FREQ", "5.357"}}, "", "BAND", "60 "},
      {{{"BAND", "630m"}, {"FREQ", ""}}, "", "FREQ", "630"},
      {{{"FREQ", ""}}, "", "FREQ", "20 "},
      {{{"MODE", "FT8"}}, "", "", "20 "},
      {{{"MODE", "USB"}}, "", "", "20 "},
      {{{"MODE", "AM"}}, "", "", "20 "},  // counted in the eighth column, whatever the setting
      {{{"RST_RCVD", "099"}}, "", "RST_RCVD", "20 "},
      {{{"RST_RCVD", "+03"}}, "", "RST_RCVD", "20 "},  // no dB report on CW
      {{{"RST_SENT", "-05"}}, "", "RST_SENT", "20 "},
      {{{"TX_PWR", ""}}, "", "TX_PWR", "20 "},
      {{{"TX_PWR", "10000"}}, "", "TX_PWR", "20 "},
      {{{"QSL_SENT", "X"}}, "", "QSL_SENT", "20 "},
      {{{"QSL_RCVD", "R"}}, "", "", "20 "},
      {{{"CQZ", "41"}}, "", "", "20 "},  // dropped: no country to give the zone
  };
  for (const Case& k : cases) {
    std::vector<std::pair<std::string, std::string>> fields = good;
    for (const auto& [name, value] : k.change) {
      auto it =
          std::find_if(fields.begin(), fields.end(), [&](auto& f) { return f.first == name; });
      if (it == fields.end())
        fields.emplace_back(name, value);
      else
        it->second = value;
    }
    std::string text;
    for (const auto& [name, value] : fields)
      if (!value.empty()) text += AdifFieldText(name, value);
    AdifFile f;
    ASSERT_TRUE(ParseAdif(text + "<EOR>", &f).ok()) << text;
    AdifContact c;
    std::string why;
    bool ok = ContactFromAdif(f.records[0], {}, &c, &why);
    if (*k.reason != 0) {
      EXPECT_FALSE(ok) << text;
      // The reason has to begin with the expected words; rfind with position 0 looks at the start
      // and nowhere else.
      EXPECT_EQ(why.rfind(k.reason, 0), 0u) << text << ": " << why;
      continue;
    }
    ASSERT_TRUE(ok) << text << ": " << why;
    EXPECT_EQ(c.contact.Band(), k.band) << text;
    std::vector<std::string> want;
    if (*k.filled) want.push_back(k.filled);
    // The good record brings its own power, reports and QSL letters. Without them each case would
    // also list those as filled, and the list would not have just the one name.
    EXPECT_EQ(c.notes.filled, want) << text;
  }
}

TEST(ContactAdif, FilledFieldsTakeWhatTheEntryScreenGives) {
  // A LoTW-like record: no reports, no power, no QSL sent; the configured power and the
  // band's default frequency are used.
  AdifFile f;
  ASSERT_TRUE(ParseAdif("<CALL:5>DL1XY<BAND:3>40M<MODE:2>CW<QSO_DATE:8>20250314"
                        "<TIME_ON:6>120300<QSL_RCVD:1>Y<EOR>",
                        &f)
                  .ok());
  ConfigRecord config = DefaultConfig(StationPosition{}, 0);
  config.DefaultPower = "50  ";
  // Index 2 is the entry for 40 m, the band of the record, so this is the frequency that must be
  // filled in.
  config.BandFreqs[2] = "7.025";
  AdifContact c;
  std::string why;
  ASSERT_TRUE(ContactFromAdif(f.records[0], AdifReadRules(config), &c, &why)) << why;
  EXPECT_EQ(c.contact.Power(), "50  ");
  EXPECT_EQ(c.contact.Freq(), "7.025 ");
  // Reports get no invented value: they stay blank in the contact and are still listed as filled,
  // so the user hears of them.
  EXPECT_EQ(c.contact.RstSent(), "   ");
  EXPECT_EQ(c.contact.RstReceived(), "   ");
  EXPECT_EQ(c.contact.QslSent(), "N");
  EXPECT_EQ(c.contact.QslReceived(), "Y");
  EXPECT_TRUE(c.confirms);
  std::vector<std::string> filled = c.notes.filled;
  // Sorted because the order in which the fields are filled is not part of what is tested.
  std::sort(filled.begin(), filled.end());
  EXPECT_EQ(filled,
            (std::vector<std::string>{"FREQ", "QSL_SENT", "RST_RCVD", "RST_SENT", "TX_PWR"}));
}

TEST(DxccTable, ExactCallsPrefixesAndSlashes) {
  DxccTable t;
  // The fourth column is the entity number and the last one lists the prefixes. An entry with '='
  // is a whole call, and the brackets in CY0(1)[9] are not part of the prefix, as CY0AA shows
  // below. The '*' marks a row that must be left out.
  t.Parse(
      "K,United States,291,NA,05,08,37.53,91.67,5.0,AA K N W =KH2/K1ABC;\n"
      "VE,Canada,1,NA,05,09,44.35,78.75,5.0,CY0(1)[9] VE VA;\n"
      "KH2,Guam,103,OC,27,64,13.37,-144.70,-10.0,AH2 KH2;\n"
      "*TA1,European Turkey,390,EU,20,39,41.02,-28.97,-2.0,TA1;\n");
  EXPECT_EQ(t.EntityOfCall("W1ABC"), 291);
  // KH2XX fits both K (291) and KH2 (103).
  EXPECT_EQ(t.EntityOfCall("KH2XX"), 103);      // the longest prefix wins
  // By prefix this call would be Guam; the '=' entry in the United States row goes before it.
  EXPECT_EQ(t.EntityOfCall("KH2/K1ABC"), 291);  // an exact call of another entity
  // The part that names the place decides, on either side of the slash. The P in W1ABC/P names
  // none, so the home call counts.
  EXPECT_EQ(t.EntityOfCall("VE3/W1ABC"), 1);
  EXPECT_EQ(t.EntityOfCall("W1ABC/VE3"), 1);
  EXPECT_EQ(t.EntityOfCall("W1ABC/P"), 291);
  EXPECT_EQ(t.EntityOfCall("CY0AA"), 1);
  EXPECT_EQ(t.EntityOfCall("TA1XX"), 0);  // WAE-only rows are not DXCC entities
  EXPECT_EQ(t.EntityOfPrimaryPrefix("VE"), 1);
  EXPECT_EQ(t.NameOf(291), "United States");
  EXPECT_EQ(t.EntityOfPrimaryPrefix("TA1"), 0);
  EXPECT_EQ(t.NameOf(390), "");
}

TEST(DxccTable, RealCtyCsvReads) {
  // The table is a data file that a machine may lack; the test is then skipped, not failed.
  if (!std::filesystem::exists(kCtyCsvPath)) GTEST_SKIP() << "no cty.csv";
  platform::PosixFileSystem fs;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(fs.ReadAll(kCtyCsvPath, &bytes).ok());
  DxccTable t;
  t.Parse(std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(t.EntityOfCall("W1AW"), 291);
  EXPECT_EQ(t.EntityOfCall("VE3ABC"), 1);
  EXPECT_EQ(t.EntityOfCall("DL1ABC"), 230);
  EXPECT_EQ(t.EntityOfCall("JA1ABC"), 339);
}

TEST(AdifExport, DxccAndCountryNameOneEntity) {
  if (!std::filesystem::exists(kCtyCsvPath)) GTEST_SKIP() << "no cty.csv";
  platform::PosixFileSystem fs;
  // Country 5 is Germany's record, 314 the USA's, 340 one of its states.
  auto country = [](int n, CountryRecord* r) {
    *r = CountryRecord{};
    if (n == 5)
      r->SetPrefix("DL"), r->SetCountryName("Germany");
    else if (n == 314)
      r->SetPrefix("K"), r->SetCountryName("United States");
    else if (n == 340)
      r->SetPrefix("W1"), r->SetCountryName("Massachusetts");
    else
      return false;
    return true;
  };
  // The lookup replaces a country file. The names expected below differ from the "Germany" and
  // "Massachusetts" it returns: number and name must both be those of the entity, so that a file
  // does not give DXCC 291 with the name of a state.
  AdifExportSource source = StationExportSource(fs, "/nonexistent/", nullptr, country);
  struct Case {
    const char* call;
    int country;
    int dxcc;
    const char* name;
  } cases[] = {
      {"DL1ABC", 5, 230, "Fed. Rep. of Germany"},
      {"W1ABC", 340, 291, "United States"},          // a state counts for its country
      {"DL1ABC/P", 0, 230, "Fed. Rep. of Germany"},  // no country stored: the call's
      {"W1ABC/MM", 999, 0, ""},                      // maritime mobile: no entity
  };
  for (const Case& k : cases) {
    // Call and country are all that is set. A stored country goes first, as with 340; with 0 or
    // the unknown 999 the call has to decide.
    ContactRecord c;
    c.SetPaddedCall(k.call);
    c.SetCountry(static_cast<int16_t>(k.country));
    AdifExportFields f;
    source.entity(c, &f);
    EXPECT_EQ(f.dxcc, k.dxcc) << k.call;
    EXPECT_EQ(f.country_name, k.name) << k.call;
  }
  EXPECT_EQ(source.station_call, "");  // no MYCALL.TXT there
}

class AdifLog : public ::testing::Test {
 protected:
  void SetUp() override {}
  // The name is joined to the directory path as it stands, with no separator put in between.
  std::string Base(const char* name) { return dir_.path + name; }
  // Reads the contacts in slot order and leaves out those with a delete mark. Several contacts
  // with one call are all returned, which the tests on repeated contacts need.
  std::vector<ContactRecord> Contacts(const std::string& base) {
    LogStore log(fs_, base);
    EXPECT_TRUE(log.Open());
    std::vector<ContactRecord> out;
    for (int32_t r = 1; r < log.SlotCount(); ++r) {
      ContactRecord c;
      EXPECT_TRUE(log.ReadContact(r, &c));
      if (c.DeleteMark() == 0) out.push_back(c);
    }
    return out;
  }
  testing::TempDir dir_;
  platform::PosixFileSystem fs_;
};

TEST_F(AdifLog, RoundTripGivesTheSameContacts) {
  // Four contacts with the odd values a round trip could lose: a slash call, a year 00, midnight,
  // a country of 999, and below them blank fields and the log's own bands and modes.
  std::vector<ContactRecord> fixture = {
      Contact("930215", "1234", "W1ABC", 2), Contact("921231", "0001", "VE3/W1ABC", 1),
      Contact("000105", "2359", "DL1XYZ", 120), Contact("991231", "0000", "4U1UN", 999)};
  fixture[1].SetPaddedQslSent("B");
  fixture[1].SetPaddedBand("OSC");
  fixture[1].SetPaddedMode("FST");
  fixture[2].SetPaddedQslSent("Y");
  fixture[2].SetPaddedQslReceived(" ");  // comes back "N", as the entry screen makes a blank
  fixture[2].SetPaddedAddress2("");
  fixture[3].SetPaddedAddress1("");  // the second line stays the second
  fixture[2].SetPaddedRstSent("");
  fixture[3].SetPaddedMode("AMT");
  fixture[3].SetCqZone(0);
  {
    LogStore log(fs_, Base("SRC"));
    ASSERT_TRUE(log.Create());
    for (const ContactRecord& c : fixture) ASSERT_TRUE(log.AddContact(c, 0, 0, true, false));
    // Slot 1 is the first contact added above. It is marked as deleted, which leaves three to
    // export.
    ASSERT_TRUE(log.DeleteContact(fixture[0], 1));  // a deleted slot is not exported
  }
  std::string text;
  int written = 0;
  {
    // Opened anew, so the export reads what reached the disk. The block closes the source before
    // the import starts.
    LogStore log(fs_, Base("SRC"));
    ASSERT_TRUE(log.Open());
    ASSERT_TRUE(ExportAdif(
                    log, {},
                    [&](std::string_view t) {
                      text += t;
                      return Status::Ok();
                    },
                    &written)
                    .ok());
  }
  EXPECT_EQ(written, 3);
  {
    LogStore empty(fs_, Base("DST"));
    ASSERT_TRUE(empty.Create());
  }
  AdifReadRules rules;
  int counted = 0;
  ImportOutcome r = ImportAdif(fs_, Base("DST"), text, rules, [&](const ContactRecord&) {
    ++counted;
    return Status::Ok();
  });
  ASSERT_TRUE(r.status.ok()) << r.status.ToString();
  EXPECT_EQ(r.stored, 3);
  EXPECT_EQ(counted, 3);
  EXPECT_TRUE(r.rejected.empty());
  std::vector<ContactRecord> back = Contacts(Base("DST"));
  ASSERT_EQ(back.size(), 3u);
  // Brings the expected contact in line with the N that a blank letter comes back as; the
  // comparison below covers the whole record.
  fixture[2].SetPaddedQslReceived("N");
  // The deleted contact was the first of the fixture, so back[0] belongs to fixture[1].
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(back[i], fixture[i + 1]) << i;
}

TEST_F(AdifLog, RejectedRecordsAreListedAndNotStored) {
  {
    LogStore empty(fs_, Base("DST"));
    ASSERT_TRUE(empty.Create());
  }
  // The middle record has the time 2460, which no clock shows. It must be left out without
  // stopping the good one after it.
  std::string text = AdifHeaderText() + AdifRecordText(Contact("930215", "1234", "W1ABC", 2)) +
                     AdifRecordText(Contact("930215", "2460", "K1BAD", 2)) +
                     AdifRecordText(Contact("930216", "0100", "W2XYZ", 2));
  ImportOutcome r = ImportAdif(fs_, Base("DST"), text, {}, nullptr);
  ASSERT_TRUE(r.status.ok());
  EXPECT_EQ(r.stored, 2);
  ASSERT_EQ(r.rejected.size(), 1u);
  // Records are numbered from 1 in file order, so the user can find the bad one by number or by
  // byte.
  EXPECT_EQ(r.rejected[0].number, 2);
  EXPECT_EQ(r.rejected[0].Text().find("Record 2 (byte "), 0u);
  EXPECT_NE(r.rejected[0].Text().find("K1BAD): TIME_ON \"2460\""), std::string::npos);
  std::vector<ContactRecord> back = Contacts(Base("DST"));
  ASSERT_EQ(back.size(), 2u);
  for (const ContactRecord& c : back) EXPECT_NE(c.Call(), "K1BAD      ");
}

// A disk that fills or fails at any write or sync of an import: the import says so, naming
// the system's reason, never "no error".
TEST_F(AdifLog, AFailedImportNamesItsCause) {
  std::string text = AdifHeaderText();
  for (const char* call : {"W1ABC", "JA1XYZ", "G4AAA"})
    text += AdifRecordText(Contact("260110", "0930", call, 2));
  int failed = 0;
  // Round k lets the k-th call fail. The number goes up until an import needs fewer calls than
  // that and succeeds, so the fault has then been tried at each point before it.
  for (int64_t k = 1;; ++k) {
    // Ends the test if no import ever succeeds; the loop has no other bound.
    ASSERT_LT(k, 100) << "the import never went through";
    const std::string base = Base(("D" + std::to_string(k)).c_str());
    {
      LogStore empty(fs_, base);
      // Made with the real file system, so the count of calls starts with the import. Each round
      // has a new base, as a failed import may leave part of its work.
      ASSERT_TRUE(empty.Create());
    }
    platform::FaultyFileSystem faulty(fs_);
    // Odd rounds report a full disk and even ones an I/O error, so a fixed message cannot pass
    // both. Just that one call fails; the calls after it work and must not hide the first error.
    faulty.FailAt(k, k % 2 ? ENOSPC : EIO, /*sticky=*/false);
    ImportOutcome r = ImportAdif(faulty, base, text, {}, nullptr);
    if (r.status.ok()) break;
    ++failed;
    SCOPED_TRACE("failing call " + std::to_string(k));
    const std::string said = r.status.ToString();
    EXPECT_NE(said.find(k % 2 ? "No space left on device" : "Input/output error"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("no error"), std::string::npos) << said;
    EXPECT_NE(r.status.isam_error(), 0) << said;  // the file manager's number rides along
  }
  // Shows that the faults were really met; a loop that succeeded in its first round would have
  // tested nothing.
  EXPECT_GT(failed, 3);
}

TEST_F(AdifLog, MalformedFileStoresNothing) {
  {
    LogStore empty(fs_, Base("DST"));
    ASSERT_TRUE(empty.Create());
  }
  // The first record is good and complete. It must not be stored either, since the text is parsed
  // to its end before the log is changed.
  std::string text = AdifRecordText(Contact("930215", "1234", "W1ABC", 2)) + "<CALL:30>K1";
  ImportOutcome r = ImportAdif(fs_, Base("DST"), text, {}, nullptr);
  EXPECT_FALSE(r.status.ok());
  EXPECT_EQ(r.stored, 0);
  EXPECT_TRUE(Contacts(Base("DST")).empty());
}

TEST_F(AdifLog, LargeImportLoadsTheKeysBesideTheExistingOnes) {
  {
    LogStore log(fs_, Base("DST"));
    ASSERT_TRUE(log.Create());
    ASSERT_TRUE(log.AddContact(Contact("930101", "0000", "K1OLD", 2), 0, 0, true, false));
    ASSERT_TRUE(log.AddContact(Contact("930102", "0000", "K2OLD", 2), 0, 0, true, false));
  }
  std::string text = AdifHeaderText();
  for (int i = 0; i < 200; ++i) {  // enough to load whole key indexes rather than add keys
    char t[8];
    // The minute counts up with i, so no two times are the same: i = 199 gives 199 / 60 = 3 and
    // 199 % 60 = 19, the "0319" checked at the end.
    std::snprintf(t, sizeof t, "%02d%02d", i / 60 % 24, i % 60);
    text += AdifRecordText(Contact("930215", t, "W" + std::to_string(i) + "AB", 2));
  }
  ImportOutcome r = ImportAdif(fs_, Base("DST"), text, {}, nullptr);
  ASSERT_TRUE(r.status.ok()) << r.status.ToString();
  EXPECT_EQ(r.stored, 200);
  LogCheckReport check = CheckLog(fs_, Base("DST"));
  EXPECT_TRUE(check.consistent) << (check.faults.empty() ? "" : check.faults[0]);
  // 200 imported and the 2 from before; fewer would mean that loading the keys lost the old
  // contacts.
  EXPECT_EQ(check.live, 202);
  LogStore log(fs_, Base("DST"));
  ASSERT_TRUE(log.Open());  // cleanly closed: no rebuild needed
  std::vector<std::pair<int32_t, ContactRecord>> found;
  // The range runs from the call's key to the same key with \xff added, which lies after any
  // longer key that starts with it. Finding an old call and then a new one shows that both are in
  // the index.
  ASSERT_TRUE(log.ListContacts(1, CallKeyPart("K1OLD"), CallKeyPart("K1OLD") + "\xff", 10, &found));
  ASSERT_EQ(found.size(), 1u);
  ASSERT_TRUE(
      log.ListContacts(1, CallKeyPart("W199AB"), CallKeyPart("W199AB") + "\xff", 10, &found));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].second.Time(), "0319");
}

// One station worked again and again: a contact is the same only when call, band, mode, date
// and time all agree, whether the earlier one is in the log or earlier in the same file.
TEST_F(AdifLog, OneStationsManyContactsAreTheSameOnlyWhenEverythingAgrees) {
  auto with = [](const char* date, const char* time, const char* band, const char* mode) {
    ContactRecord c = Contact(date, time, "K1ABC", 2);
    c.SetPaddedBand(band);
    // The frequency follows the band, so that the two agree and the band given is the one stored.
    c.SetPaddedFreq(std::string(band) == "20" ? "14.074" : "7.074");
    c.SetPaddedMode(mode);
    return c;
  };
  {
    LogStore log(fs_, Base("ONE"));
    ASSERT_TRUE(log.Create());
    ASSERT_TRUE(log.AddContact(with("261220", "1830", "20", "CW"), 0, 0, true, false));
  }
  // Of the six, the first is in the log and the last repeats the fourth. The other four differ
  // from the logged contact in one point each and are stored, which with the old one makes 5.
  const ContactRecord file[] = {
      with("261220", "1830", "20", "CW"),   // in the log already
      with("261220", "1830", "40", "CW"),   // another band
      with("261220", "1830", "20", "FT8"),  // another mode
      with("261220", "1831", "20", "CW"),   // another minute
      with("991220", "1830", "20", "CW"),   // the same day of 1999
      with("261220", "1831", "20", "CW"),   // earlier in this file
  };
  std::string text = AdifHeaderText();
  for (const ContactRecord& c : file) text += AdifRecordText(c);
  ImportOutcome r = ImportAdif(fs_, Base("ONE"), text, {}, nullptr);
  ASSERT_TRUE(r.status.ok()) << r.status.ToString();
  EXPECT_EQ(r.stored, 4);
  EXPECT_EQ(r.already, 2);
  EXPECT_EQ(Contacts(Base("ONE")).size(), 5u);
  ImportOutcome again = ImportAdif(fs_, Base("ONE"), text, {}, nullptr);
  ASSERT_TRUE(again.status.ok()) << again.status.ToString();
  EXPECT_EQ(again.stored, 0);
  // Now the four stored ones are found as well: 4 + 2 = 6.
  EXPECT_EQ(again.already, 6);
}

}  // namespace
// The same for a batch large enough to load the keys at the end, whose slots are written
// round the store: the failure is the file pair's own, not the store's last (which went well).
TEST_F(AdifLog, AFailedBulkImportNamesItsCause) {
  const std::string base = Base("FULL");
  {
    LogStore log(fs_, base);
    ASSERT_TRUE(log.Create());
  }
  std::string text = AdifHeaderText();
  for (int i = 0; i < 200; ++i)
    text += AdifRecordText(Contact("240601", "1200", "K" + std::to_string(i) + "FT", 2));
  platform::FaultyFileSystem full(fs_);
  // The third counted call fails and those after it succeed. The error has to be kept from where
  // it arose, as asking for the last error at the end would find none.
  full.FailAt(3, ENOSPC, /*sticky=*/false);
  ImportOutcome r = ImportAdif(full, base, text, {}, nullptr);
  ASSERT_FALSE(r.status.ok());
  EXPECT_LT(r.stored, 200);
  // The status must carry the cause in three forms: the code a caller can test, the file manager's
  // number and the system's text.
  EXPECT_EQ(r.status.code(), StatusCode::kNoSpace) << r.status.ToString();
  EXPECT_NE(r.status.isam_error(), 0) << r.status.ToString();
  EXPECT_NE(r.status.message().find("No space left on device"), std::string::npos)
      << r.status.ToString();
}

}  // namespace mx
