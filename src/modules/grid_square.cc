/*
 * Converts between coordinates and locators and runs the window that shows them. RunGridSquare
 * keeps latitude and longitude as signed local values, so coordinates typed in the window never
 * reach the configuration. Show splits each value into a magnitude and a hemisphere letter, and
 * AskCoordinates joins them again after ReadDegrees has checked the numbers.
 */
#include "modules/grid_square.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/bytes.h"
#include "countries/country_tables.h"
#include "kit/fixed_windows.h"
#include "kit/line_editor.h"
#include "kit/screen.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "station/station.h"
#include "windows/window_stack.h"

namespace mx {

std::string GridSquareOf(double latitude, double longitude) {
  // Written as a negated range test so that NaN, which fails every comparison, is refused too.
  if (!(latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180)) return {};
  // Just below the upper edges, so 90 N and 180 E stay in the last field.
  double lon = std::min(longitude + 180, 360 - 1e-9), lat = std::min(latitude + 90, 180 - 1e-9);
  std::string g(6, ' ');
  // Both values are now counted from the south-west corner, so none is negative. For 41.71 N,
  // 72.73 W, lon is 107.27 and lat 131.71: fields 5 and 13 give "FN", squares 3 and 1 give "31",
  // subsquares 15 and 17 give "pr".
  g[0] = static_cast<char>('A' + static_cast<int>(lon / 20));
  g[1] = static_cast<char>('A' + static_cast<int>(lat / 10));
  g[2] = static_cast<char>('0' + static_cast<int>(std::fmod(lon, 20) / 2));
  g[3] = static_cast<char>('0' + static_cast<int>(std::fmod(lat, 10)));
  g[4] = static_cast<char>('a' + static_cast<int>(std::fmod(lon, 2) * 12));
  g[5] = static_cast<char>('a' + static_cast<int>(std::fmod(lat, 1) * 24));
  return g;
}

std::optional<double> ReadDegrees(const std::string& text, double limit) {
  char* end = nullptr;
  double d = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return std::nullopt;
  while (*end == ' ') ++end;
  if (*end != 0) {
    char* end2 = nullptr;
    double m = std::strtod(end, &end2);
    // Minutes need whole degrees before them: "41 42.9" gives 41.715, while "41.5 30" is refused.
    if (end2 == end || m < 0 || m >= 60 || d != std::floor(d)) return std::nullopt;
    while (*end2 == ' ') ++end2;
    if (*end2 != 0) return std::nullopt;
    d += m / 60;
  }
  // Checked after the minutes are added, so "90 30" fails a limit of 90. Negative input is refused
  // because the hemisphere letter carries the sign.
  if (d < 0 || d > limit) return std::nullopt;
  return d;
}

namespace {

std::string Degrees(double v) {
  char t[16];
  // The sign is dropped because Show writes the letter; the widest value, 180.0000, fills exactly
  // eight characters.
  std::snprintf(t, sizeof t, "%8.4f", std::fabs(v));
  return t;
}

void Show(Station& station, double lat, double lon, uint8_t attr) {
  platform::ScreenBuffer& s = station.platform.console.Screen();
  s.WriteText(36, 8, Degrees(lat), attr);
  s.WriteText(50, 8, lat < 0 ? "S" : "N", attr);
  s.WriteText(36, 9, Degrees(lon), attr);
  s.WriteText(50, 9, lon < 0 ? "W" : "E", attr);
  s.WriteText(37, 11, GridSquareOf(lat, lon) + "  ", attr);
}

// Asks for latitude and longitude in the window's fields; false on Esc or a bad value.
bool AskCoordinates(Station& station, double* lat, double* lon) {
  // The caller's coordinates are assigned only after all four answers have passed, so Esc at a
  // later field discards the earlier ones.
  auto la = EditInWindow(station, 36, 8, 8, Degrees(*lat), false);
  if (!la) return false;
  auto ns = EditInWindow(station, 50, 8, 1, *lat < 0 ? "S" : "N", true);
  if (!ns) return false;
  auto lo = EditInWindow(station, 36, 9, 8, Degrees(*lon), false);
  if (!lo) return false;
  auto ew = EditInWindow(station, 50, 9, 1, *lon < 0 ? "W" : "E", true);
  if (!ew) return false;
  auto a = ReadDegrees(*la, 90), b = ReadDegrees(*lo, 180);
  if (!a || !b || (*ns != "N" && *ns != "S") || (*ew != "E" && *ew != "W")) {
    SoundErrorBeep(station);
    return false;
  }
  *lat = *ns == "S" ? -*a : *a;
  *lon = *ew == "W" ? -*b : *b;
  return true;
}

}  // namespace

void RunGridSquare(Station& station, int country) {
  const ConfigRecord& c = station.config;
  double lat = c.StationLatitudeDir == "S" ? -c.StationLatitude : c.StationLatitude;
  double lon = c.StationLongitudeDir == "W" ? -c.StationLongitude : c.StationLongitude;
  ShowWin(station, win::kGridsqr, 2, false);
  const uint8_t attr = Attr(station, 0x30, 0x07);
  Show(station, lat, lon, attr);
  if (station.countries && station.countries->IsCountryNumber(country)) {
    CountryRecord r;
    bool found = false;
    if (station.countries->ReadCountry(country, r, &found).ok() && found) {
      std::string line =
          TrimRight(r.CountryName()) + " centre: " + GridSquareOf(r.Latitude(), r.Longitude());
      station.platform.console.Screen().WriteText(24, 12, line.substr(0, 33), attr);
    }
  }
  while (true) {
    platform::KeyWord key = station.wait_key->WaitKey();
    if (key == platform::key::kEsc) break;
    uint8_t ch = platform::CharOf(key);
    if (ch == 'F' || ch == 'f') {
      // The result can be ignored: after Esc or a bad value lat and lon are unchanged, and Show
      // paints them over whatever was typed.
      AskCoordinates(station, &lat, &lon);
      Show(station, lat, lon, attr);
    } else {
      SoundErrorBeep(station);
    }
  }
  station.windows->RemoveWindow(2);
}

}  // namespace mx
