/*
 * Checks the functions that turn the texts and country numbers of a contact into counter
 * positions, and the one-byte counters themselves. Band and mode texts become numbers, with 0 for
 * a text that is not counted, and a country yields a parent entry and a state flag. Most checks
 * run through tables that print the failing input.
 */
#include "stats/counters.h"

#include <gtest/gtest.h>

namespace mx {
namespace {

// Blanks are ignored wherever they stand, so " 6 " gives 10, "1 60" gives 1 and "O S" gives 16.
// Case matters: "12G" is 14 but "12g" is 0.
TEST(BandNumber, TextsAndBlanks) {
  struct Case {
    const char* text;
    int band;
  } cases[] = {{"160", 1},  {"80 ", 2},  {" 40", 3},  {"30", 4},   {"20 ", 5},  {"17", 6},
               {"15", 7},   {"12", 8},   {"10", 9},   {"6  ", 10}, {"6", 10},   {" 6 ", 10},
               {"144", 11}, {"220", 12}, {"432", 13}, {"12G", 14}, {"23G", 15}, {"OSCAR", 16},
               {"OS", 16},  {"OSC", 16}, {"11", 0},   {"", 0},     {"   ", 0},  {"2", 0},
               {"12g", 0},  {"O S", 16}, {"1 60", 1}, {"SO", 0}};
  for (const Case& c : cases) EXPECT_EQ(BandNumber(c.text), c.band) << "'" << c.text << "'";
}

// Here blanks do count: "CW " is 1, while "CW" and " CW" are 0, so a caller has to pass the text
// padded to three characters.
TEST(ModeNumber, WholeTextComparedAmSharesFst) {
  struct Case {
    const char* text;
    int mode;
  } cases[] = {{"CW ", 1},
               {"SSB", 2},
               {"TTY", 3},
               {"AMT", 4},
               {"FM ", 5},
               {"PKT", 6},
               {"SST", 7},
               {"FST", 8},
               {"AM ", 8},
               {"CW", 0},
               {"AM", 0},
               {"ssb", 0},
               {"", 0},
               {"RTT", 0},
               {" CW", 0},
               // the digital modes are counted with RTTY
               {"FT8", 3},
               {"FT4", 3},
               {"JT6", 3},
               {"PSK", 3},
               {"OLV", 3},
               {"FT9", 0}};
  for (const Case& c : cases) EXPECT_EQ(ModeNumber(c.text), c.mode) << "'" << c.text << "'";
}

TEST(QslStatus, FirstCharacterOnly) {
  EXPECT_EQ(QslStatus("Y"), 2);
  EXPECT_EQ(QslStatus("N"), 1);
  EXPECT_EQ(QslStatus(" "), 0);
  EXPECT_EQ(QslStatus(""), 0);
  EXPECT_EQ(QslStatus("y"), 0);
  EXPECT_EQ(QslStatus("Yes"), 2);
}

// Parent and state flag are independent: 340 has both, 378 has a parent but is no state, and 328
// is a state without a parent.
TEST(SubEntries, ParentsAndStates) {
  struct Case {
    int country, parent;
    bool state;
  } cases[] = {{314, 0, false},   {330, 314, true},  {340, 314, true},  {377, 314, true},
               {378, 324, false}, {379, 324, false}, {315, 324, false}, {323, 324, false},
               {324, 0, false},   {384, 324, false}, {385, 324, false}, {386, 0, false},
               {380, 0, false},   {328, 0, true},    {329, 0, true},    {327, 0, false},
               {1, 0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(ParentCountry(c.country), c.parent) << c.country;
    EXPECT_EQ(IsState(c.country), c.state) << c.country;
  }
}

TEST(Counter, SaturatesAt254AndZero) {
  uint8_t c = 253;
  IncrementCounter(c);
  EXPECT_EQ(c, 254);
  IncrementCounter(c);
  EXPECT_EQ(c, 254);
  c = 255;  // a damaged byte above the limit is left alone too
  IncrementCounter(c);
  EXPECT_EQ(c, 255);
  c = 0;
  // A plain decrement of an unsigned byte at 0 would wrap to 255.
  DecrementCounter(c);
  EXPECT_EQ(c, 0);
}

}  // namespace
}  // namespace mx
