/*
 * Works out bearing, distance and CQ zone for a contact's country and draws them in the location
 * row with the worked and confirmed marks. ShowCountry leads: it reads the country into the shared
 * buffer, puts its zone in the contact, draws both bearings, the name and the marks, and then lets
 * RefineZone adjust the zone for countries that have several. UnaskedZone gets a zone from the
 * call without touching screen or buffer. In round-table mode the bearings, marks and zone are not
 * drawn, but the contact's zone is still set.
 */
#include "countries/location.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "countries/country_tables.h"
#include "logdb/contact_record.h"
#include "platform/console.h"
#include "radio/band_mode.h"
#include "station/station.h"
#include "windows/window_ids.h"
#include "windows/window_stack.h"

namespace mx {

namespace {

constexpr double kDegToRad = 0.0174532925199;
constexpr double kRadToDeg = 57.2957795131;
constexpr double kKmPerDegree = 111.136;
constexpr double kMilesPerDegree = 69.057;
constexpr uint8_t kDivider = 0xBA;             // the boxes' double vertical line
constexpr int kNameCol = 30, kNameWidth = 13;  // the country name in the location row

// Characters only: the entry screen image owns the attributes of the row.
void Put(Station& station, int col, int row, std::string_view text) {
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  for (size_t i = 0; i < text.size(); ++i) {
    screen.PutChar(col + static_cast<int>(i), row, static_cast<uint8_t>(text[i]));
  }
}

// The name field blanked, then text: a shorter text ("NONE") leaves nothing of a longer
// name before it.
void PutName(Station& station, std::string_view text) {
  Put(station, kNameCol, kLocationRow, std::string(kNameWidth, ' '));
  Put(station, kNameCol, kLocationRow, text);
}

// Pads on the left to width but does not cut: a wider value would run into the next field.
void PutNumber(Station& station, int col, int width, long value) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
  Put(station, col, kLocationRow, s);
}

// Rounding can push a computed cosine slightly past 1 or -1, where acos would return NaN.
double SafeAcos(double x) {
  return std::acos(std::clamp(x, -1.0, 1.0));
}

double StationLatitude(const ConfigRecord& c) {
  return c.StationLatitudeDir == "S" ? -c.StationLatitude : c.StationLatitude;
}
double StationLongitude(const ConfigRecord& c) {
  return c.StationLongitudeDir == "W" ? -c.StationLongitude : c.StationLongitude;
}

}  // namespace

// Maps 45 to 225, 270 to 90 and 180 to 0.
int LongPath(int heading) {
  return heading < 180 ? heading + 180 : heading - 180;
}

// Solves the spherical triangle between the two points and the pole. c is the cosine of the
// central angle d, and x the cosine of the heading at the origin.
Bearing ComputeBearing(double dest_lat, double dest_lon, double orig_lat, double orig_lon) {
  if (orig_lon == dest_lon) dest_lon += 0.1;
  double dlon = dest_lon - orig_lon;
  // Points on one meridian or exactly opposite ones can make sin(d) zero, and x divides by it; a
  // tenth of a degree moves them off that case.
  if (dlon == 0 || dlon == 180 || dlon == -180) dlon += 0.1;
  // Brings the difference into the shorter way round: from 170 to -170 it is -340, which becomes
  // 20, so the destination lies east.
  if (dlon < -180) dlon += 360;
  if (dlon > 180) dlon -= 360;
  double po = orig_lat * kDegToRad, pd = dest_lat * kDegToRad, dl = dlon * kDegToRad;
  double c = std::sin(po) * std::sin(pd) + std::cos(po) * std::cos(pd) * std::cos(dl);
  double d = SafeAcos(c);
  double x = (std::sin(pd) - std::sin(po) * c) / (std::sin(d) * std::cos(po));
  double b = SafeAcos(x) * kRadToDeg;
  if (std::isnan(b)) b = 0;  // a zero central angle or a pole origin: no defined heading
  // acos gives only 0 to 180, the eastern half. A destination to the west is mirrored, so 90
  // becomes 270.
  if (dlon < 0) b = 360 - b;
  Bearing out;
  // d is in radians, so it is turned into degrees before the length of a degree applies. A quarter
  // circle gives 90 * 111.136 = 10002.24, cut to 10002 km.
  out.km = static_cast<int>(d * kKmPerDegree * kRadToDeg);
  out.miles = static_cast<int>(d * kMilesPerDegree * kRadToDeg);
  out.heading = RoundHeading(b);
  return out;
}

// 44.4 gives 44 and 44.6 gives 45. An exact half passes both tests unchanged, and lround takes it
// away from zero, so 44.5 gives 45. A heading of 359.7 becomes 360, not 0.
int RoundHeading(double b) {
  double frac = b - std::floor(b);
  if (frac > 0.5)
    b = std::floor(b) + 1;
  else if (frac < 0.5)
    b = std::floor(b);
  return static_cast<int>(std::lround(b));
}

// The forward call fills the heading, miles, km and long path at columns 2 to 20; the other fills
// the two headings at 22 to 28. The caller swaps the points for the second, because the heading
// back is in general not the forward one turned by 180.
void BearingDistance(Station& station, double dest_lat, double dest_lon, double orig_lat,
                     double orig_lon, bool forward) {
  Bearing b = ComputeBearing(dest_lat, dest_lon, orig_lat, orig_lon);
  if (forward) {
    PutNumber(station, 2, 3, b.heading);
    PutNumber(station, 6, 5, b.miles);
    Put(station, 11, kLocationRow, "-");
    PutNumber(station, 12, 5, b.km);
    PutNumber(station, 18, 3, LongPath(b.heading));
  } else {
    PutNumber(station, 22, 3, b.heading);
    PutNumber(station, 26, 3, LongPath(b.heading));
  }
}

void ClearMarkRows(Station& station) {
  Put(station, kMarkColumn, kLocationRow, std::string(26, ' '));
  Put(station, kMarkColumn, kSecondMarkRow, std::string(26, ' '));
}

// The blanks repeat the field widths used when drawing, so the dividers land at columns 5, 17, 21,
// 25, 29 and 43, between the fields.
void ClearLocation(Station& station) {
  if (station.entry.round_table) return;
  const std::string d(1, static_cast<char>(kDivider));
  Put(station, 2, kLocationRow, "   " + d + "           " + d);
  Put(station, 18, kLocationRow, "   " + d + "   " + d + "   " + d);
  Put(station, 30, kLocationRow, "             " + d + "  ");
  ClearMarkRows(station);
}

Status ShowCountry(Station& station, int n, ContactRecord& contact) {
  CountryTables& tables = *station.countries;
  // These numbers have no record, so only the name field changes and the contact keeps its zone.
  if (!tables.IsCountryNumber(n)) {
    const char* text = n == 0                  ? "NONE"
                       : n == kMaritimeCountry ? "MARITIME MOB."
                       : n == kMarsCountry     ? "MARS CONTACT "
                                               : "   UNKNOWN   ";
    PutName(station, text);
    return Status::Ok();
  }
  bool found = false;
  Status s = tables.ReadCountry(n, &found);
  if (!s.ok() || !found) return s;
  const CountryRecord& c = tables.buffer;
  double lat = c.Latitude(), lon = c.Longitude();
  double slat = StationLatitude(station.config), slon = StationLongitude(station.config);
  // Must come before RefineZone, which starts from the contact's zone and keeps it when the call
  // does not decide.
  contact.SetCqZone(c.CqZone());
  bool draw = !station.entry.round_table;
  if (draw) {
    BearingDistance(station, lat, lon, slat, slon, true);
    BearingDistance(station, slat, slon, lat, lon, false);
    PutName(station, c.CountryName());
    // Blanked first because RefineZone may wait for the operator, and because a one-digit zone
    // would leave the second digit of an older one.
    Put(station, 44, kLocationRow, "  ");
    ShowBandMarks(station, contact, c);
  }
  if (n == kMultiZoneChina || n == kMultiZoneAntarctica || n == kMultiZoneAsiaticRussia ||
      n == kMultiZoneAustralia) {
    RefineZone(station, n, contact);
  }
  if (draw) Put(station, 44, kLocationRow, std::to_string(contact.CqZone()));
  return Status::Ok();
}

namespace {

// Asiatic Russia: the smallest digit of the call and the character after its first
// occurrence decide the zone.
int AsiaticRussiaZone(std::string_view call, int zone) {
  size_t best = std::string_view::npos;
  // Tries 0 first and stops at the first digit present anywhere, so UA9YAB/0 is judged by its 0
  // and gives 19, while RA9HX is judged by its 9 and the H gives 18. Digits 1 to 8 keep the zone
  // passed in.
  for (char d = '0'; d <= '9' && best == std::string_view::npos; ++d) best = call.find(d);
  if (best == std::string_view::npos) return zone;
  char digit = call[best];
  char next = best + 1 < call.size() ? call[best + 1] : ' ';
  if (digit == '9') {
    if (std::string_view("HOUYZ").find(next) != std::string_view::npos) return 18;
    return next == 'S' ? 16 : 17;
  }
  if (digit == '0') {
    if (std::string_view("ABHOSUW").find(next) != std::string_view::npos) return 18;
    return next == 'Y' ? 23 : 19;
  }
  return zone;
}

// Indexed by the answer key minus '1', so the number of entries must match the keys '1' to '7'
// that RefineZone accepts. Key '4' gives zone 30.
constexpr int kAntarcticZones[] = {12, 13, 29, 30, 32, 38, 39};

}  // namespace

int ZoneFromCall(int n, std::string_view call, int zone) {
  // Searches the whole call, so a digit in a suffix counts too.
  auto has = [&](char ch) { return call.find(ch) != std::string_view::npos; };
  switch (n) {
    case kMultiZoneChina:
      return has('9') ? 24 : 23;
    case kMultiZoneAustralia:
      return has('8') || has('6') ? 29 : 30;
    case kMultiZoneAsiaticRussia:
      return AsiaticRussiaZone(call, zone);
    default:
      return zone;
  }
}

// On false, *zone is left alone. Antarctica yields the zone of its record, since ZoneFromCall has
// no rule for it.
bool UnaskedZone(CountryTables& tables, int n, std::string_view call, int* zone) {
  if (!tables.IsCountryNumber(n)) return false;
  CountryRecord rec;  // its own: the country buffer stays the one on screen
  bool found = false;
  if (!tables.ReadCountry(n, rec, &found).ok() || !found) return false;
  *zone = ZoneFromCall(n, call, rec.CqZone());
  return true;
}

void RefineZone(Station& station, int n, ContactRecord& contact) {
  if (n != kMultiZoneAntarctica) {
    contact.SetCqZone(static_cast<uint8_t>(ZoneFromCall(n, contact.Call(), contact.CqZone())));
    return;
  }
  if (!station.windows) return;  // no operator to ask: the country's zone stays
  display::WindowStack& windows = *station.windows;
  if (station.has_parameters) {
    windows.ShowWindow(win::kZonehlp, 0, false);
    if (station.countries->redraw_entry_row) station.countries->redraw_entry_row(station);
  }
  uint8_t key = 0;
  // Repeats until a key from '1' to '7' arrives; there is no way out without a zone, and the bound
  // keeps the array index valid.
  do {
    key = windows.ShowWindow(win::kAntzone, 0, true, true);
  } while (key < '1' || key > '7');
  contact.SetCqZone(static_cast<uint8_t>(kAntarcticZones[key - '1']));
  // Tests the same condition as the help window above, so that a window is removed only if that
  // one was shown.
  if (station.has_parameters) windows.RemoveWindow(0);
}

void ShowBandMarks(Station& station, const ContactRecord& contact, const CountryRecord& country) {
  if (station.entry.round_table) return;
  int b = BandNumber(contact.Band());
  // Marks appear only when the contact's band belongs to the layout on screen. Otherwise the rows
  // are still cleared below, so no old marks remain.
  bool visible = (b > 9 && station.entry.vhf_layout) || (b < 10 && !station.entry.vhf_layout);
  int first_band = b < 10 ? 1 : 10, last_band = b < 10 ? 9 : 16;
  // Nine bands at 3 columns and seven at 4 both put the last mark 24 columns after the first,
  // inside the 26 that ClearMarkRows blanks.
  int step = b > 9 ? 4 : 3;
  ClearMarkRows(station);
  const int modes[2] = {station.entry.first_mode_column, station.entry.second_mode_column};
  const int rows[2] = {kLocationRow, kSecondMarkRow};
  for (int k = 0; k < 2; ++k) {
    int m = modes[k];
    int col = kMarkColumn;
    for (int band = first_band; band <= last_band; ++band, col += step) {
      // A mode outside 1 to 8 would reach other bytes of the record: band 1 with mode 0 gives
      // offset 38 - 2 = 36, the deleted flag.
      if (m < 1 || m > 8 || !visible) continue;
      if (country.Worked(band, m) != 0) Put(station, col, rows[k], "W");
      // Written after the W at the same position, so a confirmed band shows C alone.
      if (country.Confirmed(band, m) != 0) Put(station, col, rows[k], "C");
    }
  }
}

}  // namespace mx
