// The set-up program checks band and frequency texts with tables of its own (it runs without
// the logger's radio and totals code); these tests hold them to the logger's.
#include <gtest/gtest.h>

#include <string>

#include "config/config_validation.h"
#include "radio/band_mode.h"

namespace mx {
namespace {

TEST(SetupBandTables, FrequencyBandsAgreeWithTheRadioCode) {
  for (int mhz = 0; mhz <= 3000; ++mhz) {
    std::string text = std::to_string(mhz) + ".010";
    EXPECT_EQ(ConfigBandOfFrequency(text), BandOfFrequencyText(text)) << text;
  }
  for (const char* odd : {"", ".5", "14", " 7.0", "1x.0", "-7.0"})
    EXPECT_EQ(ConfigBandOfFrequency(odd), BandOfFrequencyText(odd)) << '"' << odd << '"';
}

TEST(SetupBandTables, BandNumbersAgreeWithTheTotals) {
  for (const char* band :
       {"160", "80 ", "40 ", "30 ", "20 ", "17 ", "15 ", "12 ", "10 ", "6  ", "144",
        "220", "432", "12G", "23G", "OSC", "OS ", "2  ", "11 ", "   ", "1 6", "50 "})
    EXPECT_EQ(ConfigBandNumber(band), BandNumber(band)) << '"' << band << '"';
}

}  // namespace
}  // namespace mx
