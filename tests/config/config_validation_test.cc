/*
 * Checks the functions that validate configuration texts before they are stored. The Check
 * functions return a message, and an empty one means the text is accepted, so the tests look at
 * whether it is empty and not at its wording.
 */
#include "config/config_validation.h"

#include <gtest/gtest.h>

#include <string>

namespace mx {
namespace {

TEST(ConfigValidation, FrequencyBandsMatchTheLoggersTable) {
  struct Case {
    const char* freq;
    const char* band;
  };
  // Frequencies are texts in MHz: 14025 has no band, although 14.025 would be on 20 metres.
  const Case cases[] = {{"1.830", "160"},  {"29.600", "10 "}, {"144.20", "144"}, {"1296.1", "12G"},
                        {"2304.1", "23G"}, {"5.000", "???"},  {"14025", "???"},  {".5", "???"}};
  for (const Case& c : cases) EXPECT_EQ(ConfigBandOfFrequency(c.freq), c.band) << c.freq;
  EXPECT_EQ(ConfigBandNumber("6  "), 10);
  EXPECT_EQ(ConfigBandNumber("OSCAR"), 16);
  EXPECT_EQ(ConfigBandNumber("11 "), 0);
  long v = 0;
  // Blanks around a number are ignored, but one between the digits is refused.
  EXPECT_EQ(CheckWholeNumber(" 12 ", 0, 20, &v), "");
  EXPECT_EQ(v, 12);
  EXPECT_NE(CheckWholeNumber("1 2", 0, 20, &v), "");
  EXPECT_EQ(CheckDataDirectory(""), "");
  EXPECT_NE(CheckDataDirectory("LOGS"), "");
  EXPECT_NE(CheckDataDirectory(std::string(65, 'a') + "/"), "");
}

TEST(ConfigValidation, TextChecksRefuseWhatTheLoggerWouldMisread) {
  struct Case {
    std::string message;
    bool ok;
  };
  const Case cases[] = {
      {CheckBandText("20 "), true},
      {CheckBandText("OSC"), true},
      {CheckBandText("2"), false},
      {CheckBandText("1600"), false},
      {CheckModeText("CW", false), true},
      {CheckModeText("AM", true), true},
      {CheckModeText("AM", false), false},
      {CheckModeText("SSBX", false), false},
      {CheckPowerText("1 0"), true},
      {CheckPowerText(""), false},
      {CheckPowerText("10W"), false},
      {CheckFrequencyText("7.010", 3), true},
      {CheckFrequencyText("7.010", 5), false},
      {CheckFrequencyText("7..01", 0), false},
      {CheckPrinterCodes(""), true},
      {CheckPrinterCodes("00"), true},
      {CheckPrinterCodes("2 7"), false},
  };
  // The checks have already run while the table was built; the index names the failing case. AM
  // passes only with the flag set, and 7.010 fits band 3 but not band 5.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].message.empty(), cases[i].ok) << "case " << i << ": " << cases[i].message;
}

}  // namespace
}  // namespace mx
