/*
 * Builds the configuration record a new station starts with, and converts between Maidenhead
 * locators, signed positions and stored UTC offsets. A locator becomes a StationPosition, which
 * DefaultConfig splits into magnitudes and hemisphere letters. The longitude's sign also picks how
 * UtcOffsetFor encodes the hours, so position and offset have to be set together. The functions
 * share no state; MachineHoursToUtc alone depends on the machine's clock and time zone.
 */
#include "config/default_config.h"

#include <cctype>
#include <cmath>
#include <ctime>

namespace mx {

Status LocatorToPosition(const std::string& loc_in, StationPosition* out) {
  std::string loc;
  for (char c : loc_in)
    loc.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  auto bad = [&] {
    return Status::Error(StatusCode::kInvalid, "not a Maidenhead locator: " + loc_in);
  };
  if (loc.size() != 4 && loc.size() != 6) return bad();
  if (loc[0] < 'A' || loc[0] > 'R' || loc[1] < 'A' || loc[1] > 'R') return bad();
  if (!std::isdigit(static_cast<unsigned char>(loc[2])) ||
      !std::isdigit(static_cast<unsigned char>(loc[3])))
    return bad();
  // FN31 gives 5 * 20 - 180 + 3 * 2 = -74 and 13 * 10 - 90 + 1 = 41, the south-west corner of the
  // square; the branches below move it to the centre, here -73 and 41.5.
  double lon = (loc[0] - 'A') * 20.0 - 180.0 + (loc[2] - '0') * 2.0;
  double lat = (loc[1] - 'A') * 10.0 - 90.0 + (loc[3] - '0') * 1.0;
  if (loc.size() == 6) {
    if (loc[4] < 'A' || loc[4] > 'X' || loc[5] < 'A' || loc[5] > 'X') return bad();
    lon += (loc[4] - 'A') * (2.0 / 24.0) + 1.0 / 24.0;
    lat += (loc[5] - 'A') * (1.0 / 24.0) + 0.5 / 24.0;
  } else {
    lon += 1.0;
    lat += 0.5;
  }
  out->latitude = lat;
  out->longitude = lon;
  return Status::Ok();
}

std::string PositionToLocator(const StationPosition& p) {
  // The upper clamp stops longitude 180 or latitude 90 from giving index 18, the letter S, which
  // LocatorToPosition refuses; they give R instead.
  double lon = std::fmin(std::fmax(p.longitude + 180.0, 0.0), 359.999999);
  double lat = std::fmin(std::fmax(p.latitude + 90.0, 0.0), 179.999999);
  std::string s(6, ' ');
  s[0] = static_cast<char>('A' + static_cast<int>(lon / 20));
  s[1] = static_cast<char>('A' + static_cast<int>(lat / 10));
  s[2] = static_cast<char>('0' + static_cast<int>(std::fmod(lon, 20) / 2));
  s[3] = static_cast<char>('0' + static_cast<int>(std::fmod(lat, 10)));
  s[4] = static_cast<char>('a' + static_cast<int>(std::fmod(lon, 2) * 12));
  s[5] = static_cast<char>('a' + static_cast<int>(std::fmod(lat, 1) * 24));
  return s;
}

int16_t UtcOffsetFor(int hours_to_utc, bool east) {
  // One hour east of UTC, hours_to_utc is -1 and 1 - 24 = -23 is stored; -(-23 + 24) gives -1
  // back.
  return static_cast<int16_t>(east ? -hours_to_utc - 24 : hours_to_utc);
}

int MachineHoursToUtc() {
  time_t t = time(nullptr);
  struct tm tm;
  localtime_r(&t, &tm);
  // tm_gmtoff counts seconds east of UTC, hence the minus; the division drops part hours, so 19800
  // gives -5.
  return static_cast<int>(-tm.tm_gmtoff / 3600);
}

ConfigRecord DefaultConfig(const StationPosition& position, int hours_to_utc) {
  ConfigRecord c;
  // Longitude 0 counts as east, for the direction letter and the offset alike.
  bool east = position.longitude >= 0;
  c.StationLatitude = std::fabs(position.latitude);
  c.StationLongitude = std::fabs(position.longitude);
  c.StationLatitudeDir = position.latitude < 0 ? "S" : "N";
  c.StationLongitudeDir = east ? "E" : "W";
  c.UtcOffset = UtcOffsetFor(hours_to_utc, east);
  c.DigitalModePref = "T";
  c.DefaultBand = "20 ";
  c.DefaultMode = "SSB";
  c.SecondMode = "CW ";
  c.DefaultPower = "100 ";
  c.EditForeground = 14;  // yellow on red, the entry screen's edit colours
  c.EditBackground = 4;
  c.StartInUtc = "Y";
  c.AmModeColumn = "N";
  c.OfferQslLabel = "N";
  c.AskAmbiguousCountry = 1;
  c.RadioPort = 1;
  c.RadioDelay = 50;
  c.PrinterPort = '1';
  c.DateOrder = "M";
  c.RadioFamily = "A";
  c.ErrorBeep = "Y";
  c.ExplodingWindows = "Y";
  c.CountryPromptAtCall = "N";
  c.RadioBaud = 4800;
  c.RadioStopBits = 2;
  c.TncBaud = 9600;
  c.TncPort = 2;
  c.TncStopBits = 1;
  for (auto& a : c.SpotAlerts) a = "Y";
  c.SpotRule = 'B';
  c.SpotConfirmedRule = "N";
  c.SpotMarker = "DX de";
  c.SpotCallWord = 5;  // "DX de CALL:  14025.0  DXCALL ..." : word 4 the frequency, 5 the call
  c.SpotFreqWord = 4;
  c.SatelliteFreqs = {"145.90", "435.10", "435.90", "1269.0", "2401.0"};
  // One frequency for each of bands 1 to 15, in ConfigBandNumber's order; the satellite band has
  // its own list above.
  c.BandFreqs = {"1.830",  "3.510",  "7.010",  "10.110", "14.010", "18.080", "21.010", "24.900",
                 "28.010", "50.100", "144.20", "222.10", "432.10", "1296.1", "2304.1"};
  return c;
}

}  // namespace mx
