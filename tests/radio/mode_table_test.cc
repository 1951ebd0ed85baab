// The mode table both ways: each mode text to its ADIF MODE and SUBMODE and back, and the
// names other programs write for the same modes.
#include "radio/mode_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace mx {
namespace {

// Rows are compared by address, not by value, so ModeTable() has to hand out the same storage on
// every call, and no two rows may share a MODE and SUBMODE pair, since the lookup could return
// just one of them.
TEST(ModeTable, EveryRowReadsBackFromItsOwnAdifNames) {
  std::set<std::string> texts;
  for (const ModeRow& m : ModeTable()) {
    EXPECT_EQ(m.text.size(), 3u) << m.text;
    EXPECT_TRUE(texts.insert(std::string(m.text)).second) << "twice: " << m.text;
    EXPECT_EQ(ModeOfAdif(m.adif_mode, m.adif_submode), &m) << m.text;
    EXPECT_EQ(FindMode(m.text), &m);
  }
  // The order counts as well as the number: FT8 must stay the first entry of DigitalModes().
  EXPECT_EQ(DigitalModes().size(), 18u);
  EXPECT_EQ(DigitalModes().front().text, "FT8");
}

TEST(ModeTable, AdifNamesOfOtherProgramsRead) {
  struct Case {
    const char* mode;
    const char* submode;
    const char* text;  // nullptr: no mode of the log
  } cases[] = {
      {"MFSK", "FT4", "FT4"},
      {"mfsk", "ft4", "FT4"},
      {"FT4", "", "FT4"},  // older files
      {"FT8", "", "FT8"},
      {"MFSK", "JS8", "JS8"},
      {"JS8", "", "JS8"},
      {"MFSK", "Q65", "Q65"},
      {"MFSK", "FST4W", "FS4"},
      {"MFSK", "MFSK16", "MFS"},
      {"MFSK", "", "MFS"},
      {"JT65", "JT65B", "JT6"},
      {"JT65B", "", "JT6"},
      {"JT9", "", "JT9"},
      {"PSK", "PSK31", "PSK"},
      {"PSK", "QPSK125", "PSK"},
      {"PSK31", "", "PSK"},
      {"OLIVIA", "", "OLV"},
      {"MSK144", "", "MSK"},
      {"SSB", "USB", "SSB"},
      {"USB", "", "SSB"},
      {"RTTY", "ASCI", "TTY"},
      {"TOR", "AMTORFEC", "AMT"},
      {"TOR", "", "AMT"},
      {"TOR", "GTOR", nullptr},
      {"SSTV", "", "SST"},
      {"ATV", "", "FST"},
      {"AM", "", "AM "},
      {"DIGITALVOICE", "C4FM", nullptr},
      {"", "", nullptr},
      {"", "FT4", nullptr},
  };
  for (const Case& c : cases) {
    const ModeRow* m = ModeOfAdif(c.mode, c.submode);
    // A null text means the pair must find no row, and the loop moves on before m is dereferenced
    // below.
    if (!c.text) {
      EXPECT_EQ(m, nullptr) << c.mode << "/" << c.submode;
      continue;
    }
    ASSERT_NE(m, nullptr) << c.mode << "/" << c.submode;
    // Row texts are three characters and so are the texts here, blank included as in "AM ", so the
    // prefix compare covers the whole text.
    EXPECT_EQ(std::string(m->text).substr(0, std::string(c.text).size()), c.text)
        << c.mode << "/" << c.submode;
  }
}

TEST(ModeTable, DigitalOrNot) {
  EXPECT_TRUE(IsDigitalMode("FT8"));
  EXPECT_TRUE(IsDigitalMode("MFS"));
  EXPECT_FALSE(IsDigitalMode("TTY"));  // RTTY is a mode of the mode list
  EXPECT_FALSE(IsDigitalMode("CW "));
  EXPECT_FALSE(IsDigitalMode("   "));
  EXPECT_FALSE(IsDigitalMode("FT9"));
}

// A report needs a sign and one or two digits, from -30 to +40 with both ends included. A blank
// may follow the digits, as in "-5 ", but not lead them, and 599 fails for want of a sign.
TEST(ModeTable, DbReports) {
  struct Case {
    const char* report;
    bool valid;
  } cases[] = {{"-30", true},  {"+40", true},  {"-31", false}, {"+41", false}, {"+00", true},
               {"-5 ", true},  {"-5", true},   {"-", false},   {"599", false}, {" -5", false},
               {"+5a", false}, {"--5", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(DbReportValid(c.report), c.valid) << c.report;
}

}  // namespace
}  // namespace mx
