/*
 * Checks, table by table, how a radio's frequency and mode become short texts and how they go
 * back. A frequency is either 11 digits of hertz or a text in MHz, and band names and modes are
 * padded to three characters. Reading a mode folds LSB and USB into SSB, so sending one needs the
 * frequency to choose the sideband again. The decoder also draws on a ModeMemory that the caller
 * passes in.
 */
#include "radio/band_mode.h"

#include <gtest/gtest.h>

namespace mx {
namespace {

// 14,025,000 Hz is 14.025 MHz: leading zeros go and six characters are kept, point included. So
// 10368.1 MHz loses its fraction but keeps the point, and 500 Hz begins with it, as .00050.
TEST(FrequencyText, FromDigits) {
  struct Case {
    const char* digits;
    const char* text;
  } cases[] = {
      {"00014025000", "14.025"}, {"00007025500", "7.0255"}, {"00144200000", "144.20"},
      {"01296000000", "1296.0"}, {"00000500000", ".50000"}, {"00003505000", "3.5050"},
      {"00050125000", "50.125"}, {"10368100000", "10368."}, {"00000000000", ".00000"},
      {"00000000500", ".00050"}, {"00000050000", ".05000"}, {"0001402500", ""},  // not 11 digits
  };
  for (const Case& c : cases) EXPECT_EQ(FrequencyTextOf(c.digits), c.text) << c.digits;
}

TEST(FrequencyText, Band) {
  struct Case {
    const char* text;
    const char* band;
  } cases[] = {
      {"28.500", "10 "}, {"29.600", "10 "}, {"27.500", "???"}, {"56.000", "???"}, {"1.8300", "160"},
      {"", "???"},       {".50000", "???"}, {"2320.0", "23G"}, {"144.20", "144"}, {"1296.0", "12G"},
      {"3.5050", "80 "}, {"7.0255", "40 "}, {"10.100", "30 "}, {"14.025", "20 "}, {"18.068", "17 "},
      {"21.200", "15 "}, {"24.890", "12 "}, {"50.125", "6  "}, {"55.000", "6  "}, {"148.00", "144"},
      {"220.10", "220"}, {"230.00", "220"}, {"432.10", "432"}, {"450.00", "432"}, {"1240.0", "12G"},
      {"1300.0", "12G"}, {"2500.0", "23G"}, {"14025", "???"},  {" 7.040", "40 "}, {"14 .02", "20 "},
      {"1a.000", "???"}, {"-7.000", "???"},
  };
  for (const Case& c : cases) EXPECT_EQ(BandOfFrequencyText(c.text), c.band) << c.text;
}

// The whole MHz are padded to five digits and the fraction to six: 7.0400 gives 00007 and 040000.
// A missing point, a stray letter or six whole digits gives an empty string.
TEST(FrequencyText, DigitsOfTypedText) {
  struct Case {
    const char* text;
    const char* digits;
  } cases[] = {
      {"7.0400", "00007040000"},
      {"14.025", "00014025000"},
      {"144.20", "00144200000"},
      {"7.04  ", "00007040000"},
      {"1296.0", "01296000000"},
      {".50000", "00000500000"},
      {"14025", ""},
      {"14.0x5", ""},
      {"123456.0", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FrequencyDigitsOfText(c.text), c.digits) << c.text;
}

// The pref column settles a code that data modes share: D reads 4 with P as PKT, but with X as no
// mode. C takes character codes, so '1' is SSB and the number 1 is nothing. X has single-bit
// codes, so 3 names no mode, while 0x22 is still AM.
TEST(RadioModes, DecodeTables) {
  struct Case {
    char family;
    int code;
    const char* pref;
    const char* mode;
  } cases[] = {
      {'A', 2, "", "CW "},     {'A', 0x84, "", "SSB"}, {'A', 8, "", "SSB"},
      {'A', 16, "", "AM "},    {'A', 32, "", "FM "},   {'A', 64, "T", "TTY"},
      {'A', 0xC0, "A", "AMT"}, {'A', 3, "", ""},       {'C', '1', "", "SSB"},
      {'C', '2', "", "SSB"},   {'C', '3', "", "CW "},  {'C', '4', "", "FM "},
      {'C', '5', "", "AM "},   {'C', '6', "P", "PKT"}, {'C', '7', "", ""},
      {'C', 1, "", ""},        {'D', 0, "", "SSB"},    {'D', 1, "", "SSB"},
      {'H', 2, "", "AM "},     {'S', 3, "", "CW "},    {'D', 4, "P", "PKT"},
      {'D', 4, "X", ""},       {'D', 5, "", "FM "},    {'D', 6, "", ""},
      {'T', 2, "", "CW "},     {'T', 3, "", "AM "},    {'T', 4, "", "FM "},
      {'T', 5, "T", "TTY"},    {'T', 6, "", "PKT"},    {'T', 7, "", ""},
      {'U', 2, "", "CW "},     {'U', 3, "", "CW "},    {'U', 4, "", "AM "},
      {'U', 5, "", "FM "},     {'U', 6, "", ""},       {'V', 0x0A, "", "CW "},
      {'V', 3, "", "AM "},     {'V', 4, "", "FM "},    {'V', 5, "", "FSK"},
      {'V', 6, "", ""},        {'V', 0xF8, "", "SSB"}, {'W', 3, "", "CW "},
      {'W', 5, "", "AM "},     {'W', 6, "", "FSK"},    {'W', 0x0F, "", "FM "},
      {'X', 1, "", "FM "},     {'X', 0x22, "", "AM "}, {'X', 4, "", "CW "},
      {'X', 8, "", "SSB"},     {'X', 16, "", "SSB"},   {'X', 3, "", ""},
      {'B', 0, "", ""},        {'Z', 1, "", ""},
  };
  for (const Case& c : cases) {
    ModeMemory memory;
    EXPECT_EQ(DecodeRadioMode(c.family, static_cast<uint8_t>(c.code), false, c.pref, memory),
              c.mode)
        << c.family << " " << c.code;
  }
}

TEST(RadioModes, LastModeSetAndRemember) {
  ModeMemory memory;
  memory.last_mode_set = "PKT";
  // U is sent 0 for PKT as well as for LSB, so a 0 read back cannot tell them apart and the last
  // mode set decides; 1 is sent for USB alone and stays SSB.
  EXPECT_EQ(DecodeRadioMode('U', 0, false, "", memory), "PKT");  // reads back as LSB
  EXPECT_EQ(DecodeRadioMode('U', 1, false, "", memory), "SSB");
  EXPECT_EQ(DecodeRadioMode('C', '6', false, "T", memory), "PKT");  // TTY
  EXPECT_EQ(DecodeRadioMode('C', '6', false, "A", memory), "AMT");  // AMT is not folded
  memory.last_mode_set = "AMT";
  EXPECT_EQ(DecodeRadioMode('D', 0, false, "", memory), "AMT");
  // Unlike PKT and AMT, a last mode of TTY does not replace the sideband read.
  memory.last_mode_set = "TTY";
  EXPECT_EQ(DecodeRadioMode('D', 0, false, "", memory), "SSB");

  memory.last_mode_set = "SSB";
  // The remembered mode keeps the sideband that the returned SSB hides.
  EXPECT_EQ(DecodeRadioMode('D', 0, true, "", memory), "SSB");
  EXPECT_EQ(memory.remembered_mode, "LSB");
  EXPECT_EQ(DecodeRadioMode('D', 3, false, "", memory), "CW ");
  EXPECT_EQ(memory.remembered_mode, "LSB");  // only a remembering decode changes it
  // An unknown code clears the remembered mode rather than leaving the old one.
  DecodeRadioMode('D', 9, true, "", memory);
  EXPECT_EQ(memory.remembered_mode, "");
}

// Columns follow the order of modes. The codes sent need not match those read: T sends AM as 4,
// yet reads 4 as FM.
TEST(RadioModes, EncodeTable) {
  const char* modes[8] = {"LSB", "USB", "CW ", "AM ", "FM ", "TTY", "PKT", "AMT"};
  struct Row {
    char family;
    int codes[8];
  } rows[] = {
      {'A', {0x4E, 0x4F, 0x50, 0x4D, 0x4C, 0x58, 0x58, 0x58}},
      {'C', {'1', '2', '3', '5', '4', '6', '6', '6'}},
      {'D', {0x00, 0x01, 0x03, 0x02, 0x05, 0x04, 0x04, 0x04}},
      {'K', {0x00, 0x01, 0x03, 0x02, 0x05, 0x04, 0x04, 0x04}},
      {'S', {0x00, 0x01, 0x03, 0x02, 0x05, 0x04, 0x04, 0x04}},
      {'T', {0x00, 0x01, 0x02, 0x04, 0x06, 0x08, 0x0A, 0x08}},
      {'U', {0x00, 0x01, 0x02, 0x04, 0x05, 0x00, 0x00, 0x00}},
      {'V', {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x15, 0x15}},
      {'W', {0x10, 0x11, 0x12, 0x14, 0x17, 0x16, 0x16, 0x16}},
      {'X', {0x10, 0x08, 0x04, 0x02, 0x01, 0x10, 0x10, 0x10}},
  };
  for (const Row& r : rows) {
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(EncodeRadioMode(r.family, modes[i]), std::optional<uint8_t>(r.codes[i]))
          << r.family << " " << modes[i];
    }
    // SSB must first be made LSB or USB, and CW needs its trailing blank. nullopt differs from 0,
    // which is a real code: LSB for D.
    for (const char* none : {"FSK", "SST", "FST", "SSB", "CW", ""}) {
      EXPECT_EQ(EncodeRadioMode(r.family, none), std::nullopt) << r.family << " " << none;
    }
  }
  EXPECT_EQ(EncodeRadioMode('B', "USB"), std::nullopt);
  EXPECT_EQ(EncodeRadioMode('Y', "USB"), 2);  // rigctld's mode names, by number
  EXPECT_EQ(EncodeRadioMode('Z', "USB"), std::nullopt);
}

TEST(RadioModes, ModeListAndSideband) {
  for (const char* m : {"CW ", "SSB", "TTY", "AMT", "FM ", "PKT", "SST", "FST", "AM "}) {
    EXPECT_TRUE(InModeList(m)) << m;
  }
  for (const char* m : {"LSB", "USB", "FSK", "CW", "", "ssb"}) EXPECT_FALSE(InModeList(m)) << m;
  // The sideband follows the frequency, but low does not simply mean LSB: .50000 gives USB.
  EXPECT_EQ(ModeToSend("SSB", "7.0400"), "LSB");
  EXPECT_EQ(ModeToSend("SSB", "14.200"), "USB");
  EXPECT_EQ(ModeToSend("SSB", ".50000"), "USB");
  EXPECT_EQ(ModeToSend("CW ", "7.0100"), "CW ");
}

TEST(SpotBands, SubBandRule) {
  struct Case {
    const char* digits;
    int band;
    const char* mode;
  } cases[] = {
      {"00014025000", 5, "CW "},  {"00014195000", 5, "USB"},  {"00014150000", 5, "USB"},
      {"00001800000", 1, "LSB"},  {"00001820000", 1, "CW "},  {"00001850000", 1, "LSB"},
      {"00018068000", 6, "USB"},  {"00018070000", 6, "CW "},  {"00018110000", 6, "USB"},
      {"00430000000", 0, "???"},  {"00003500000", 2, "CW "},  {"00003750000", 2, "LSB"},
      {"00007049000", 3, "CW "},  {"00007050000", 3, "LSB"},  {"00010100000", 4, "CW "},
      {"00021199000", 7, "CW "},  {"00021200000", 7, "USB"},  {"00024891000", 8, "CW "},
      {"00024930000", 8, "USB"},  {"00028299000", 9, "CW "},  {"00029600000", 9, "USB"},
      {"00050099000", 10, "CW "}, {"00050100000", 10, "USB"}, {"00144299000", 11, "CW "},
      {"00144300000", 11, "USB"}, {"0001402", 0, "???"},      {"000x4025000", 0, "???"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpotBandAndMode(c.digits), (SpotBand{c.band, c.mode})) << c.digits;
  }
}

}  // namespace
}  // namespace mx
