/*
 * Runs two pop-up calculators from a menu that reappears after each until Esc. A converter loops
 * over reading a unit key, reading a number and writing the result line, and takes its window down
 * when Esc is pressed at the unit key. Keys come from the station's idle_read when it is set, else
 * straight from the console. The arithmetic and wording sit in TemperatureResult and LengthResult,
 * which need no screen.
 */
#include "convert/converters.h"

#include <cmath>
#include <cstdio>

#include "kit/console_keys.h"
#include "kit/field_editor.h"
#include "kit/fixed_windows.h"
#include "platform/console.h"
#include "station/station.h"

namespace mx {
namespace {

constexpr uint8_t kText = 112;    // black on grey, the converters' windows
constexpr uint8_t kField = 0x0F;  // 15 on 0, the number being typed

// The converters read keys like the field editors do: through the program's idle read.
platform::KeyWord ReadKey(Station& s) {
  if (s.idle_read) return s.idle_read->WaitKey();
  return display::ConsoleKeyWaiter(s.platform.console).WaitKey();
}

double ReadNumber(Station& s, int col, int row, int width) {
  display::FieldSpec spec;
  spec.col = col;
  spec.row = row;
  std::string picture(static_cast<size_t>(width), '#');
  spec.picture = picture;
  spec.edit_attr = kField;
  spec.done_attr = kField;
  spec.mode = display::EditMode::kTypeOver;
  std::string text;
  // Stays 0 if the editor stores nothing, and 0 is then converted.
  double value = 0;
  if (s.idle_read) {
    display::EditNumberField(s.platform.console, *s.idle_read, spec, text, &value);
  } else {
    display::ConsoleKeyWaiter keys(s.platform.console);
    display::EditNumberField(s.platform.console, keys, spec, text, &value);
  }
  return value;
}

uint8_t Upper(uint8_t ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 32) : ch;
}

void Write(Station& s, int col, int row, const std::string& text) {
  s.platform.console.Screen().WriteText(col, row, text, kText);
}

// Pascal's Round: halves away from zero.
long RoundHalfAway(double v) {
  // 2.5 gives floor(3.0) = 3 and -2.5 gives ceil(-3.0) = -3; floor(v + 0.5) for both would turn
  // -2.5 into -2.
  return static_cast<long>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

}  // namespace

std::string TemperatureResult(bool from_fahrenheit, double value) {
  // 100 Fahrenheit gives 68 / 9 * 5 = 37.8, written as " 38"; 100 Centigrade gives 180 + 32 = 212.
  double r = from_fahrenheit ? (value - 32) / 9 * 5 : value / 5 * 9 + 32;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%3ld", RoundHalfAway(r));
  return std::string(from_fahrenheit ? "Centigrade temperature is "
                                     : "Fahrenheit temperature is ") +
         buf;
}

std::string LengthResult(bool from_feet, double value) {
  double r = from_feet ? value / 3.28 : value * 3.28;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%5.2f", r);
  return std::string(from_feet ? "Total Meters = " : "Total Feet = ") + buf;
}

void ConversionUtilities(Station& station) {
  for (;;) {
    uint8_t k = ShowWin(station, win::kConvert, 0, true, true);
    if (k == platform::key::kEscChar) return;
    if (k == 'T')
      TemperatureConverter(station);
    else if (k == 'F')
      LengthConverter(station);
  }
}

void TemperatureConverter(Station& s) {
  ShowWin(s, win::kTempconv, 0, false);
  platform::ScreenBuffer& screen = s.platform.console.Screen();
  for (;;) {
    screen.SetCursor(46, 10);
    Write(s, 46, 10, " ");
    platform::KeyWord k = ReadKey(s);
    if (platform::IsEsc(k)) break;
    // Enter stands for F. The letter is shown in capitals, and whatever is not F converts from
    // Centigrade.
    uint8_t ch = platform::IsEnter(k) ? 'F' : Upper(platform::CharOf(k));
    Write(s, 46, 10, std::string(1, static_cast<char>(ch)));
    Write(s, 20, 11, "Enter temperature to convert ");
    double value = ReadNumber(s, 49, 11, 3);
    Write(s, 22, 13, TemperatureResult(ch == 'F', value));
    Write(s, 24, 14, " Press ESC key to quit ");
  }
  RemoveWin(s, 3);
}

void LengthConverter(Station& s) {
  ShowWin(s, win::kFeetconv, 0, false);
  platform::ScreenBuffer& screen = s.platform.console.Screen();
  for (;;) {
    screen.SetCursor(26, 10);
    platform::KeyWord k = ReadKey(s);
    int scan = platform::ScanOf(k);
    if (platform::IsEsc(k)) break;
    // Scan codes name the key and not the character, so f and F both match.
    if (scan != platform::ScanForAscii('f') && scan != platform::ScanForAscii('m')) {
      Write(s, 24, 14, "  Press ESC key to quit   ");
      continue;
    }
    bool feet = scan == platform::ScanForAscii('f');
    Write(s, 26, 10, std::string(1, static_cast<char>(Upper(platform::CharOf(k)))));
    Write(s, 20, 12, feet ? "Enter number of feet " : "Enter number of Meters ");
    double value = ReadNumber(s, 44, 12, 5);
    Write(s, 26, 13, LengthResult(feet, value));
    Write(s, 23, 14, " Press any key to continue ");
    // Holds the result on screen until a key comes; that key is thrown away, even Esc. The rows
    // are then blanked, since the next prompt or result may be shorter.
    ReadKey(s);
    Write(s, 20, 12, std::string(27, ' '));
    Write(s, 26, 13, std::string(27, ' '));
    Write(s, 44, 12, std::string(6, ' '));
    // Its 26 characters from column 24 cover the 27 from column 23 of the message before, whose
    // first was a blank.
    Write(s, 24, 14, "  Press ESC key to quit   ");
  }
  RemoveWin(s, 3);
}

}  // namespace mx
