/*
 * Checks the temperature and length converters twice, first as plain functions that return the
 * result text and then through the menu with scripted keys. For the menu tests the keys are queued
 * before ConversionUtilities is called, because it does not return until its last Esc. A waiter
 * put in idle_read copies screen rows before passing on the next key, since the result windows are
 * gone once the call returns.
 */
#include "convert/converters.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "test_station.h"
#include "windows/window_stack.h"

namespace mx {
namespace {

namespace key = platform::key;

TEST(ConverterResultTest, TextsAndRounding) {
  // Lengths use 3.28 feet to the metre: 212 / 3.28 = 64.634 gives 64.63, and 100 * 3.28 gives
  // 328.00. Temperatures round to whole degrees, so 100 F = 37.78 C shows as 38, padded to three
  // places. The widths are minimums, and larger results push the text out.
  struct {
    bool first;  // Fahrenheit to Centigrade / feet to metres
    double value;
    const char* temperature;
    const char* length;
  } cases[] = {
      {true, 212, "Centigrade temperature is 100", "Total Meters = 64.63"},
      {false, 100, "Fahrenheit temperature is 212", "Total Feet = 328.00"},
      {true, 100, "Centigrade temperature is  38", "Total Meters = 30.49"},
      {false, 10, "Fahrenheit temperature is  50", "Total Feet = 32.80"},
      {true, -40, "Centigrade temperature is -40", "Total Meters = -12.20"},
      {true, 0, "Centigrade temperature is -18", "Total Meters =  0.00"},
      {false, 2000, "Fahrenheit temperature is 3632", "Total Feet = 6560.00"},  // wider
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(TemperatureResult(c.first, c.value), c.temperature);
    EXPECT_EQ(LengthResult(c.first, c.value), c.length);
  }
}

class ConvertersTest : public ::testing::Test {
 protected:
  std::string Cells(int col, int row, int n) {
    return t_.console.Screen().RowText(row).substr(col - 1, n);
  }
  testing::TestStation t_;
  Station& st() { return *t_.station; }
};

TEST_F(ConvertersTest, EnterFirstConvertsFahrenheit) {
  // T opens the temperature converter; Enter counts as F; 212 Enter; then Esc twice.
  platform::CellGrid before = t_.console.Screen().Snapshot();
  t_.console.Type("t").Press(key::kEnter).Type("212").Press(key::kEnter);
  t_.console.Press(key::kEsc).Press(key::kEsc);
  // The row is copied before the key is taken, so an entry shows what the previous key left on the
  // screen. The last one, taken while waiting for Esc, therefore holds the result.
  struct Peek : display::KeyWaiter {
    testing::TestStation& t;
    std::vector<std::string> rows13;
    explicit Peek(testing::TestStation& t) : t(t) {}
    platform::KeyWord WaitKey() override {
      rows13.push_back(t.console.Screen().RowText(13));
      return t.keys.WaitKey();
    }
  } peek(t_);
  st().idle_read = &peek;
  ConversionUtilities(st());
  // Eight keys are queued but six pass through this waiter: the menu's own "t" and the final Esc
  // are read by another route.
  ASSERT_EQ(peek.rows13.size(), 6u);  // the key, three digits, Enter, Esc
  EXPECT_EQ(peek.rows13.back().substr(21, 29), "Centigrade temperature is 100");
  EXPECT_EQ(t_.console.Screen().Snapshot(), before);
  EXPECT_EQ(t_.console.KeysLeft(), 0u);
}

TEST_F(ConvertersTest, OtherKeyConvertsCentigradeAndMetresGiveFeet) {
  t_.console.Type("t").Type("c").Type("100").Press(key::kEnter).Press(key::kEsc);
  // The second "f" is a menu choice that opens the length converter; "m" then counts as "not feet"
  // and selects metres to feet.
  t_.console.Type("f").Type("m").Type("10").Press(key::kEnter);
  t_.console.Type(" ").Press(key::kEsc).Press(key::kEsc);
  std::vector<std::string> seen;
  struct Peek : display::KeyWaiter {
    testing::TestStation& t;
    std::vector<std::string>& seen;
    Peek(testing::TestStation& t, std::vector<std::string>& s) : t(t), seen(s) {}
    platform::KeyWord WaitKey() override {
      std::string all;
      // Joining the rows lets the search ignore which row a text is on, while the line ends stop a
      // match from running across two rows.
      for (int r = 10; r <= 14; ++r) all += t.console.Screen().RowText(r) + "\n";
      seen.push_back(all);
      return t.keys.WaitKey();
    }
  } peek(t_, seen);
  st().idle_read = &peek;
  ConversionUtilities(st());
  // A text is on the screen only during some of the waits, so the whole series of copies is
  // searched.
  auto saw = [&](const std::string& text) {
    for (const auto& s : seen)
      if (s.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(saw("Fahrenheit temperature is 212"));
  EXPECT_TRUE(saw("Total Feet = 32.80"));
  EXPECT_TRUE(saw(" Press any key to continue "));
  EXPECT_EQ(t_.console.KeysLeft(), 0u);
}

}  // namespace
}  // namespace mx
