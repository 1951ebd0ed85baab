/*
 * Checks the fixed-layout configuration record: decoding from bytes, encoding back, loading from a
 * file, and the defaults for a new station. The decoding tests write bytes by hand at literal
 * offsets instead of using the encoder, so a mistake made equally in both directions can't hide.
 * Other tests take the round trip and compare bytes or fields, which also covers the bytes that no
 * field uses.
 */
#include "config/config_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/real48.h"
#include "config/config_dump.h"
#include "config/default_config.h"
#include "platform/file_system.h"
#include "temp_dir.h"

namespace mx {
namespace {

using Bytes = std::array<uint8_t, kConfigRecordSize>;

// Writes a length byte followed by the characters, the form the record uses for its texts. Nothing
// checks the field's width, so a text that is too long would run into the next field.
void PutText(Bytes& b, size_t off, const std::string& s) {
  b[off] = static_cast<uint8_t>(s.size());
  for (size_t i = 0; i < s.size(); ++i) b[off + 1 + i] = static_cast<uint8_t>(s[i]);
}

// A failed decode is reported but doesn't stop the test, so the caller may then compare a record
// that was not filled.
ConfigRecord Decode(const Bytes& b) {
  ConfigRecord c;
  EXPECT_TRUE(DecodeConfig(b, &c).ok());
  return c;
}

// Each field written by hand at its binding offset, read back through the decoder.
TEST(ConfigRecord, FieldsAreReadAtTheirOffsets) {
  // Starting from zeros makes every text that isn't written below read as empty, as SpotAlert(5,
  // 1) does.
  Bytes b{};
  // Each Real48 takes six bytes, so latitude fills offsets 0 to 5 and longitude 6 to 11.
  Real48Bytes lat = EncodeReal48(41.5), lon = EncodeReal48(72.25);
  std::copy(lat.begin(), lat.end(), b.begin());
  std::copy(lon.begin(), lon.end(), b.begin() + 6);
  PutText(b, 12, "W");
  PutText(b, 14, "S");
  PutText(b, 16, "A");
  b[18] = 0xFB;
  b[19] = 0xFF;  // -5
  PutText(b, 20, "160");
  PutText(b, 24, "CW ");
  PutText(b, 28, "SSB");
  PutText(b, 32, "1500");
  b[37] = 14;
  b[39] = 4;
  PutText(b, 41, "Y");
  PutText(b, 45, "Y");
  PutText(b, 47, "Y");
  b[59] = 1;
  b[60] = 2;
  b[61] = 3;
  b[62] = 4;
  b[63] = 5;
  // Two-byte numbers are stored low byte first, so 0x34, 0x12 reads as 0x1234.
  b[64] = 0x34;
  b[65] = 0x12;
  b[66] = 7;
  b[68] = 2;
  b[70] = 100;
  PutText(b, 76, "2715");
  // A bare character with no length byte, unlike the texts around it; offset 214 is the same.
  b[108] = '3';
  PutText(b, 109, "D");
  PutText(b, 111, "K");
  PutText(b, 113, "Y");
  PutText(b, 115, "N");
  PutText(b, 117, "Y");
  b[119] = 0x80;
  b[120] = 0x25;  // 9600
  b[121] = 2;
  // This byte is signed: 0xFF must come back as -1, not 255.
  b[123] = 0xFF;
  b[124] = 1;
  PutText(b, 125, "/usr/bin/editor");
  b[156] = 0xF8;
  b[157] = 0x03;
  b[158] = 4;
  b[159] = 0xF8;
  b[160] = 0x02;
  b[161] = 3;
  b[162] = 2;
  b[163] = 1;
  b[164] = 1;
  b[165] = 0xB0;
  b[166] = 0x04;
  b[167] = 2;
  // Bands take four bytes and modes two, a length and one character, both counted from 1: 169 + 4
  // * 4 + 2 is offset 187.
  PutText(b, 169 + 4 * 4 + 2, "N");  // band 5 SSB
  b[214] = 'M';
  PutText(b, 215, "Y");
  PutText(b, 217, "DX de");
  b[223] = 5;
  b[224] = 4;
  b[227] = 0xFD;
  b[228] = 1;
  PutText(b, 243, "435.90");
  // Entries are seven bytes, a length and six characters, so index 4 starts at 292.
  PutText(b, 264 + 7 * 4, "14.025");
  PutText(b, 369, "C:\\LOGS\\");

  ConfigRecord c = Decode(b);
  EXPECT_NEAR(c.StationLatitude, 41.5, 1e-9);
  EXPECT_NEAR(c.StationLongitude, 72.25, 1e-9);
  EXPECT_EQ(c.StationLongitudeDir, "W");
  EXPECT_EQ(c.StationLatitudeDir, "S");
  EXPECT_EQ(c.DigitalModePref, "A");
  EXPECT_EQ(c.UtcOffset, -5);
  EXPECT_EQ(c.DefaultBand, "160");
  EXPECT_EQ(c.DefaultMode, "CW ");
  EXPECT_EQ(c.SecondMode, "SSB");
  EXPECT_EQ(c.DefaultPower, "1500");
  EXPECT_EQ(c.EditForeground, 14);
  EXPECT_EQ(c.EditBackground, 4);
  EXPECT_EQ(c.StartInUtc, "Y");
  EXPECT_EQ(c.AmModeColumn, "Y");
  EXPECT_EQ(c.OfferQslLabel, "Y");
  EXPECT_EQ(c.ForceMonochrome, 1);
  EXPECT_EQ(c.AskAmbiguousCountry, 2);
  EXPECT_EQ(c.AutopilotOffAtStart, 3);
  EXPECT_EQ(c.VisitAddressFields, 4);
  EXPECT_EQ(c.RadioEnabled, 5);
  EXPECT_EQ(c.ReportSetting1, 0x1234);
  EXPECT_EQ(c.ReportSetting2, 7);
  EXPECT_EQ(c.RadioPort, 2);
  EXPECT_EQ(c.RadioDelay, 100);
  EXPECT_EQ(c.PrinterCodes, "2715");
  EXPECT_EQ(c.PrinterPort, '3');
  EXPECT_EQ(c.DateOrder, "D");
  EXPECT_EQ(c.RadioFamily, "K");
  EXPECT_EQ(c.ErrorBeep, "Y");
  EXPECT_EQ(c.ExplodingWindows, "N");
  EXPECT_EQ(c.CountryPromptAtCall, "Y");
  EXPECT_EQ(c.RadioBaud, 9600);
  EXPECT_EQ(c.RadioStopBits, 2);
  EXPECT_EQ(c.RadioParity, -1);
  EXPECT_EQ(c.RadioVariant, 1);
  EXPECT_EQ(c.ExternalProgram, "/usr/bin/editor");
  EXPECT_EQ(c.RadioPortAddress, 0x3F8);
  EXPECT_EQ(c.RadioIrq, 4);
  EXPECT_EQ(c.TncPortAddress, 0x2F8);
  EXPECT_EQ(c.TncIrq, 3);
  EXPECT_EQ(c.TncParity, 2);
  EXPECT_EQ(c.TncStopBits, 1);
  EXPECT_EQ(c.TncEnabled, 1);
  EXPECT_EQ(c.TncBaud, 1200);
  EXPECT_EQ(c.TncPort, 2);
  EXPECT_EQ(c.SpotAlert(5, 2), "N");
  EXPECT_EQ(c.SpotAlert(5, 1), "");
  EXPECT_EQ(c.SpotRule, 'M');
  EXPECT_EQ(c.SpotConfirmedRule, "Y");
  EXPECT_EQ(c.SpotMarker, "DX de");
  EXPECT_EQ(c.SpotCallWord, 5);
  EXPECT_EQ(c.SpotFreqWord, 4);
  EXPECT_EQ(c.RadioTerminator, 0xFD);
  EXPECT_EQ(c.RadioAutoInfo, 1);
  EXPECT_EQ(c.SatelliteFreqs[2], "435.90");
  EXPECT_EQ(c.BandFreqs[4], "14.025");
  EXPECT_EQ(c.DataDirectory, "C:\\LOGS\\");
}

TEST(ConfigRecord, SwitchesCompareWholeStrings) {
  struct Case {
    std::string text;
    bool on;
  };
  const Case cases[] = {{"Y", true}, {"Y ", false}, {"y", false}, {"", false}, {"YY", false}};
  for (const auto& c : cases) {
    Bytes b{};
    PutText(b, 41, c.text);
    EXPECT_EQ(IsExactly(Decode(b).StartInUtc, "Y"), c.on) << '"' << c.text << '"';
  }
}

TEST(ConfigRecord, DamagedLengthBytesNeverReadPastTheField) {
  Bytes b{};
  b[20] = 200;  // DefaultBand claims 200 characters
  b[21] = '8';
  b[22] = '0';
  b[23] = ' ';
  b[24] = 3;
  // The length is cut to the three characters the field holds, so the 3 at offset 24, the next
  // field's length byte, must not appear in the text.
  EXPECT_EQ(Decode(b).DefaultBand, std::string("80 "));
  b[76] = 255;  // printer codes: nothing beyond offset 107
  EXPECT_EQ(Decode(b).PrinterCodes.size(), 31u);
}

TEST(ConfigRecord, RewriteKeepsGapsAndUnusedBytes) {
  Bytes b{};
  // Since 7 is odd, any 256 bytes in a row differ, so a byte that is moved or dropped shows up.
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
  for (size_t off : {12, 14, 16, 45, 47, 109, 111, 113, 115, 117, 215})
    b[off] = 1;  // keep the one-character texts short so they decode cleanly
  ConfigRecord c = Decode(b);
  // Lengths that are too large must survive as well: offset 20 holds 141 for a three-character
  // field, and an untouched field has to be written back with that 141.
  EXPECT_EQ(EncodeConfig(c), b);
  c.DefaultBand = "40 ";
  Bytes changed = EncodeConfig(c);
  for (size_t off : {49, 50, 58, 72, 75, 213, 225, 226}) EXPECT_EQ(changed[off], b[off]) << off;
  // Once the field is changed, its length byte is written anew, 3 in place of 141.
  EXPECT_EQ(changed[20], 3);
  EXPECT_EQ(changed[21], '4');
}

TEST(ConfigRecord, LoadRefusesAShortFileAndReportsAMissingOne) {
  testing::TempDir dir;
  const std::string path = dir.path + "CONFIG.REC";
  platform::PosixFileSystem files;
  ConfigRecord c;
  EXPECT_EQ(LoadConfiguration(files, path, &c).code(), StatusCode::kNotFound);
  std::vector<uint8_t> shortfile(100, 0);
  ASSERT_TRUE(files.WriteAllAtomic(path, shortfile).ok());
  EXPECT_EQ(LoadConfiguration(files, path, &c).code(), StatusCode::kCorrupt);
}

TEST(DefaultConfig, UtcOffsetFollowsTheEastLongitudeRule) {
  struct Case {
    int hours_to_utc;
    bool east;
    int16_t stored;
  };
  // West stores the hours; east stores them so that -(stored + 24) is the hours again.
  const Case cases[] = {
      {5, false, 5}, {0, false, 0}, {-1, true, -23}, {-9, true, -15}, {0, true, -24}};
  for (const auto& c : cases) {
    // The hours are those added to local time to reach UTC: -9 in the east is stored as 9 - 24 =
    // -15, and -(-15 + 24) gives -9 again.
    int16_t stored = UtcOffsetFor(c.hours_to_utc, c.east);
    EXPECT_EQ(stored, c.stored);
    if (c.east) {
      EXPECT_EQ(-(stored + 24), c.hours_to_utc);
    }
  }
}

TEST(DefaultConfig, LocatorsConvertBothWays) {
  struct Case {
    const char* locator;
    double lat, lon;
  };
  // The positions are the centres of the squares, not their corners. For FN31pr the longitude is
  // -180 + 100 + 6 + 1.25 + 0.0417 = -72.7083. A centre lies away from the edges, so rounding
  // can't push the way back into a neighbouring square.
  const Case cases[] = {{"FN31pr", 41.7292, -72.7083},
                        {"JO62qm", 52.5208, 13.375},
                        {"QF56od", -33.8542, 151.2083},
                        {"AA00aa", -89.9792, -179.9583}};
  for (const auto& c : cases) {
    StationPosition p;
    ASSERT_TRUE(LocatorToPosition(c.locator, &p).ok()) << c.locator;
    EXPECT_NEAR(p.latitude, c.lat, 1e-3) << c.locator;
    EXPECT_NEAR(p.longitude, c.lon, 1e-3) << c.locator;
    EXPECT_EQ(PositionToLocator(p), c.locator);
  }
  StationPosition p;
  // The refused locators are empty, incomplete, out of the letter range (Z in the first pair, z in
  // the last), or have a letter where a digit belongs.
  for (const char* bad : {"", "FN3", "ZZ00", "FN31pz", "FN3X"})
    EXPECT_FALSE(LocatorToPosition(bad, &p).ok()) << bad;
}

TEST(DefaultConfig, WritesARecordTheDecoderReadsBack) {
  // The signs of the position choose the direction letters: a negative latitude gives S and a
  // positive longitude E.
  ConfigRecord c = DefaultConfig({-33.9, 151.2}, -10);
  ConfigRecord back;
  ASSERT_TRUE(DecodeConfig(EncodeConfig(c), &back).ok());
  EXPECT_EQ(back.StationLatitudeDir, "S");
  EXPECT_EQ(back.StationLongitudeDir, "E");
  EXPECT_EQ(back.RadioEnabled, 0);
  EXPECT_EQ(back.TncEnabled, 0);
  EXPECT_EQ(back.BandFreqs[4], "14.010");
  EXPECT_NE(DumpConfig(back).find("SpotMarker           = \"DX de\""), std::string::npos);
}

}  // namespace
}  // namespace mx
