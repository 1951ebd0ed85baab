/*
 * Exercises the set-up's field table on an in-memory model, with no file or screen involved. Tests
 * start from Defaults(), look a field up by page and label, hand typed text to ApplyField and then
 * check both its message and what the model now holds; an empty message means the text was taken.
 * FirstInvalidField is the other half: it judges the whole model, so it also finds values assigned
 * straight to the record. Within a test one model usually carries through several edits, so the
 * order of the statements matters.
 */
#include "setup/setup_fields.h"

#include <gtest/gtest.h>

#include "config/default_config.h"
#include "setup_test_util.h"

namespace mx {
namespace {

using testing::Field;

// Returned by value, so an edit in one test or table row cannot reach another. The call is filled
// in because the default settings start empty; a refused call can then be told from one that was
// wiped.
SetupModel Defaults() {
  SetupModel m{DefaultConfig({41.714775, -72.72726}, 5), {}};
  m.settings.call = "W1AW";
  return m;
}

// Each field's rule: what the operator types and whether the value is taken.
TEST(SetupFields, EachFieldTakesWhatTheLoggerReadsAndRefusesTheRest) {
  // The page is part of the key because labels repeat: "Serial port (1-4)" stands on both the
  // radio page and the TNC page, with separate values behind them.
  struct Case {
    int page;
    const char* label;
    const char* text;
    bool ok;
  };
  // Where a rule is a range, rows sit on its edge and just past it, such as latitude 90 against
  // 90.5 or UDP port 0 against 65536. A Y/N answer must be a capital: "y" is refused, although a
  // call typed in small letters is taken.
  const Case cases[] = {
      {kPageStation, "Station call sign (MYCALL)", "DL1XYZ-2", true},
      {kPageStation, "Station call sign (MYCALL)", "DL1 XYZ", false},
      {kPageStation, "Station call sign (MYCALL)", "ABCDEFGHIJKL", false},  // 12 characters
      {kPageStation, "Station call sign (MYCALL)", "", true},               // none sent
      {kPageStation, "Latitude in degrees", "90", true},
      {kPageStation, "Latitude in degrees", "90.5", false},
      {kPageStation, "Latitude in degrees", "4l.5", false},
      {kPageStation, "Longitude in degrees", "180", true},
      {kPageStation, "Longitude in degrees", "181", false},
      {kPageStation, "North or south (N/S)", "S", true},
      {kPageStation, "North or south (N/S)", "X", false},
      {kPageStation, "East or west (E/W)", "E", true},
      {kPageStation, "Maidenhead locator", "JO62qm", true},
      {kPageStation, "Maidenhead locator", "JO6", false},
      {kPageStation, "Hours to add to local time", "-14", true},
      {kPageStation, "Hours to add to local time", "13", false},
      {kPageStation, "Date order (M/D/Y)", "Y", true},
      {kPageStation, "Date order (M/D/Y)", "X", false},
      {kPageStation, "Start in UTC (Y/N)", "N", true},
      {kPageStation, "Start in UTC (Y/N)", "YY", false},
      {kPageContact, "Band", "160", true},
      {kPageContact, "Band", "OSC", true},
      {kPageContact, "Band", "11", false},
      {kPageContact, "Mode", "CW", true},
      {kPageContact, "Mode", "AM", false},  // the AM column is off in the defaults
      {kPageContact, "Mode", "RTTY", false},
      {kPageContact, "Mode", "FT8", true},  // most contacts of today
      {kPageContact, "Second mode column", "FT8", false},
      {kPageContact, "Power", "1.5", true},
      {kPageContact, "Power", "lots", false},
      {kPageContact, "Power", "12345", false},
      {kPageContact, "Digital mode (T/A/P)", "P", true},
      {kPageContact, "Digital mode (T/A/P)", "R", false},
      {kPageContact, "20 m", "14.025", true},
      {kPageContact, "20 m", "7.025", false},    // outside the band of its slot
      {kPageContact, "20 m", "14025", false},    // no point
      {kPageContact, "20 m", "14.0250", false},  // 7 characters
      {kPageContact, "Satellite mode B", "435.10", true},
      {kPageContact, "Satellite mode B", "99.000", false},
      {kPageScreen, "Edit field text colour (0-15)", "15", true},
      {kPageScreen, "Edit field text colour (0-15)", "16", false},
      {kPageScreen, "Edit field background (0-7)", "8", false},
      {kPagePrinter, "Printer port (1-3)", "3", true},
      {kPagePrinter, "Printer port (1-3)", "4", false},
      {kPagePrinter, "Printer set-up codes", "2715", true},
      {kPagePrinter, "Printer set-up codes", "271", false},  // half a code
      {kPagePrinter, "Printer set-up codes", "27a5", false},
      {kPagePrinter, "Printer set-up codes", "11111111111111111111111111111111",
       false},  // 16 codes
      {kPageRadio, "Radio family (F2: list)", "K", true},
      {kPageRadio, "Radio family (F2: list)", "Y", true},  // Hamlib rigctld
      {kPageRadio, "Radio family (F2: list)", "Z", false},
      {kPageRadio, "Serial port (1-4)", "4", true},
      {kPageRadio, "Serial port (1-4)", "0", false},
      {kPageRadio, "Serial port (1-4)", "5", false},
      {kPageRadio, "Baud rate", "9600", true},
      {kPageRadio, "Baud rate", "9601", false},
      {kPageRadio, "Baud rate", "115200", false},  // does not fit the record's 16 bits
      {kPageRadio, "Parity (0-4)", "4", true},
      {kPageRadio, "Parity (0-4)", "5", false},
      {kPageRadio, "Parity (0-4)", "-1", false},
      {kPageRadio, "Stop bits (1-2)", "3", false},
      {kPageRadio, "Reply terminator byte", "253", true},
      {kPageRadio, "Reply terminator byte", "256", false},
      {kPageRadio, "UART address (hex)", "3F8", true},
      {kPageRadio, "UART address (hex)", "10000", false},
      {kPageTnc, "Serial port (1-4)", "5", false},
      {kPageTnc, "Spot line marker", "DX de", true},
      {kPageTnc, "Spot line marker", "", false},
      {kPageTnc, "Word of the call", "0", false},
      {kPageTnc, "Needed rule (B/D/M/S/X)", "S", true},
      {kPageTnc, "Needed rule (B/D/M/S/X)", "A", false},
      {kPageTnc, "Confirmed only (Y/N)", "y", false},
      {kPageTnc, "160 m", "N", true},
      {kPageTnc, "160 m", "X", false},
      {kPageFiles, "", "LOGS\\", true},
      {kPageNetwork, "rigctld host", "localhost", true},
      {kPageNetwork, "rigctld host", "", false},
      {kPageNetwork, "rigctld host", "-oProxyCommand", false},
      {kPageNetwork, "rigctld port", "0", false},
      {kPageNetwork, "Cluster node", "", true},  // the TNC then
      {kPageNetwork, "Cluster node", "dxc.nc7j.com", true},
      {kPageNetwork, "Cluster node", "dxc net", false},
      {kPageNetwork, "WSJT-X UDP address", "0.0.0.0", true},
      {kPageNetwork, "WSJT-X UDP address", "127.0.0.256", false},
      {kPageNetwork, "WSJT-X UDP port", "0", true},  // not listened for
      {kPageNetwork, "WSJT-X UDP port", "65536", false},
  };
  for (const Case& c : cases) {
    // A fresh model for each row keeps the rows independent. Some rules look at other fields, so a
    // value accepted earlier could otherwise change the verdict on a later row.
    SetupModel m = Defaults();
    std::string msg = ApplyField(Field(c.page, c.label), m, c.text);
    EXPECT_EQ(msg.empty(), c.ok) << c.label << " \"" << c.text << "\": " << msg;
    if (!c.ok) {  // a refused value leaves the record as it was
      // Comparing the encoded record catches a stray change in any encoded field, not just the one
      // under test. The settings are not part of that record, so they need their own comparison.
      EXPECT_EQ(EncodeConfig(m.config), EncodeConfig(Defaults().config)) << c.label;
      EXPECT_EQ(m.settings, Defaults().settings) << c.label;
    }
  }
}

TEST(SetupFields, ValuesAreStoredInTheFormTheLoggerCompares) {
  SetupModel m = Defaults();
  EXPECT_EQ(ApplyField(Field(kPageContact, "Band"), m, "6"), "");
  EXPECT_EQ(m.config.DefaultBand, "6  ");  // band texts are blank-padded to three
  EXPECT_EQ(ApplyField(Field(kPageContact, "Mode"), m, "FM"), "");
  EXPECT_EQ(m.config.DefaultMode, "FM ");
  EXPECT_EQ(ApplyField(Field(kPageStation, "Station call sign (MYCALL)"), m, "dl1xyz"), "");
  EXPECT_EQ(m.settings.call.value_or(""), "DL1XYZ");
  EXPECT_EQ(ApplyField(Field(kPageStation, "Autopilot on at start (Y/N)"), m, "N"), "");
  // The question and the record have opposite senses: the operator answers whether the autopilot
  // is on, the record holds whether it is off, so N stores 1.
  EXPECT_EQ(m.config.AutopilotOffAtStart, 1);
  EXPECT_EQ(ApplyField(Field(kPageTnc, "40 m"), m, "N"), "");
  // Rows count the bands from 160 m, so 40 m is row 3; column 1 is CW and column 2 SSB. The
  // neighbouring column is checked to show that only one cell changed.
  EXPECT_EQ(m.config.SpotAlert(3, 1), "N");
  EXPECT_EQ(m.config.SpotAlert(3, 2), "Y");
  EXPECT_EQ(ApplyField(Field(kPagePrinter, "Printer port (1-3)"), m, "2"), "");
  // The port is held as the character '2', not the number 2.
  EXPECT_EQ(m.config.PrinterPort, '2');
  EXPECT_EQ(ApplyField(Field(kPageTnc, "Spot line marker"), m, "DX"), "");
  EXPECT_EQ(m.config.SpotMarker, "DX   ");  // compared with a line's first five characters
  // AM is a mode once the AM column is on.
  EXPECT_EQ(ApplyField(Field(kPageEntry, "AM instead of FST in the mode column"), m, "Y"), "");
  // Depends on the edit just before it: with the column still at its default the same text is
  // refused, as the table above shows.
  EXPECT_EQ(ApplyField(Field(kPageContact, "Mode"), m, "AM"), "");
}

// Text equal to what get shows must not be parsed and stored again. Otherwise merely passing
// through a field would turn the 7 below into 1 and cut the latitude to the digits on display.
TEST(SetupFields, AnUntouchedFieldKeepsItsStoredBytes) {
  SetupModel m = Defaults();
  m.config.ForceMonochrome = 7;              // on, but not the 1 this program would write
  m.config.StationLatitude = 41.7147751234;  // more digits than shown
  auto before = EncodeConfig(m.config);
  // This also covers fields that write more than their own value: the locator sets the position
  // and the east/west field restates the UTC offset, yet neither may do so when its text is
  // unchanged.
  for (const SetupField& f : SetupFields()) EXPECT_EQ(ApplyField(f, m, f.get(m)), "") << f.label;
  EXPECT_EQ(EncodeConfig(m.config), before);
}

// West of Greenwich the hours are stored as they are; east they are stored as -(hours + 24), so 5
// becomes -29 and -1 becomes -23. A change of side must therefore restate the offset: a 5 left in
// place would be read in the east as -(5 + 24), or -29 hours.
TEST(SetupFields, TheUtcOffsetFollowsTheEastLongitudeRule) {
  SetupModel m = Defaults();  // west, 5 hours
  const SetupField& hours = Field(kPageStation, "Hours to add to local time");
  EXPECT_EQ(m.config.UtcOffset, 5);
  EXPECT_EQ(hours.get(m), "5");
  // Moving east keeps the hours the operator gave and stores them as -(hours + 24).
  EXPECT_EQ(ApplyField(Field(kPageStation, "East or west (E/W)"), m, "E"), "");
  EXPECT_EQ(m.config.UtcOffset, -29);
  EXPECT_EQ(hours.get(m), "5");
  EXPECT_EQ(ApplyField(hours, m, "-1"), "");  // Central European Time
  EXPECT_EQ(m.config.UtcOffset, -23);
  EXPECT_EQ(-(m.config.UtcOffset + 24), -1);  // as the logger reads it
  EXPECT_EQ(HoursToUtc(m.config), -1);
}

// The locator is worked out from the position, and typing one stores the centre of its square. For
// QF56od the latitude starts at -40 + 6 + 3 x 2.5', which is -33.875; half a step more gives
// -33.8542, kept as 33.8542 with side S.
TEST(SetupFields, TheLocatorAndThePositionFollowEachOther) {
  SetupModel m = Defaults();
  const SetupField& loc = Field(kPageStation, "Maidenhead locator");
  EXPECT_EQ(loc.get(m), "FN31pr");
  EXPECT_EQ(ApplyField(loc, m, "qf56od"), "");  // Sydney: south and east
  EXPECT_EQ(m.config.StationLatitudeDir, "S");
  EXPECT_EQ(m.config.StationLongitudeDir, "E");
  EXPECT_NEAR(m.config.StationLatitude, 33.8542, 1e-3);
  EXPECT_NEAR(m.config.StationLongitude, 151.2083, 1e-3);
  EXPECT_EQ(HoursToUtc(m.config), 5);  // the hours survive the change of side
  EXPECT_EQ(ApplyField(Field(kPageStation, "Latitude in degrees"), m, "52.5208"), "");
  // The side is still S from Sydney and the latitude field holds only the size, so without this
  // step the locator would lie in the southern hemisphere. The longitude is already on the E side.
  EXPECT_EQ(ApplyField(Field(kPageStation, "North or south (N/S)"), m, "N"), "");
  EXPECT_EQ(ApplyField(Field(kPageStation, "Longitude in degrees"), m, "13.375"), "");
  EXPECT_EQ(loc.get(m), "JO62qm");
}

TEST(SetupFields, ARecordWithAValueTheLoggerWouldMisreadIsFound) {
  SetupModel m = Defaults();
  EXPECT_FALSE(FirstInvalidField(m).has_value());
  // Assigned directly, since ApplyField would refuse it. This stands for a record that arrives
  // with a bad value already in it.
  m.config.TncParity = 7;
  auto bad = FirstInvalidField(m);
  ASSERT_TRUE(bad.has_value());
  EXPECT_EQ(SetupFields()[bad->first].label, "Parity (0-4)");
  // The radio page has a parity field with the same label, so the label alone would not prove
  // which one was found.
  EXPECT_EQ(SetupFields()[bad->first].page, kPageTnc);
  // Put right first, because only one field is reported at a time and this one could hide the
  // next.
  m.config.TncParity = 0;
  m.config.StartInUtc = "Y ";  // not exactly "Y": the logger would start on local time
  ASSERT_TRUE(FirstInvalidField(m).has_value());
  EXPECT_EQ(SetupFields()[FirstInvalidField(m)->first].label, "Start in UTC (Y/N)");
}

// Two devices may share a port number as long as they are not both switched on. Enabling them
// later can thus create a clash that no single edit caught, which is why the whole model is
// checked again.
TEST(SetupFields, TheTwoPortsAndTheTwoSpotWordsMustDiffer) {
  SetupModel m = Defaults();  // radio on port 1, TNC on port 2, both off
  const SetupField& radio_port = Field(kPageRadio, "Serial port (1-4)");
  EXPECT_EQ(ApplyField(radio_port, m, "2"), "");  // the TNC is off: no clash
  m.config.RadioEnabled = 1;
  m.config.TncEnabled = 1;
  ASSERT_TRUE(FirstInvalidField(m).has_value());  // found at save
  EXPECT_EQ(SetupFields()[FirstInvalidField(m)->first].label, "Serial port (1-4)");
  EXPECT_EQ(ApplyField(Field(kPageTnc, "Serial port (1-4)"), m, "3"), "");
  // Both are on now, so the clash is refused at the field itself and the radio keeps port 2,
  // leaving the model valid with the TNC on 3.
  EXPECT_NE(ApplyField(radio_port, m, "3"), "");
  EXPECT_EQ(m.config.RadioPort, 2);
  EXPECT_FALSE(FirstInvalidField(m).has_value());
  EXPECT_NE(ApplyField(Field(kPageTnc, "Word of the call"), m, "4"), "");  // the frequency's
  EXPECT_EQ(m.config.SpotCallWord, 5);
}

// Addresses appear in hexadecimal. A letter with no family gives an empty text, in line with the
// table above, where Z is refused as a radio family.
TEST(SetupFields, EveryRadioLetterNamesItsProtocolKind) {
  EXPECT_EQ(RadioFamilyKind('B'), "uncontrolled (no computer control)");
  EXPECT_EQ(RadioFamilyKind('D'), "addressed-frame family, address 1E");
  EXPECT_EQ(RadioFamilyKind('S'), "addressed-frame family, address 28");
  EXPECT_EQ(RadioFamilyKind('U'), "status-block family (13-byte status)");
  EXPECT_EQ(RadioFamilyKind('X'), "short-status family (24-byte status)");
  EXPECT_EQ(RadioFamilyKind('Y'), "Hamlib rigctld (TCP, Network page)");
  EXPECT_EQ(RadioFamilyKind('Z'), "");
}

}  // namespace
}  // namespace mx
