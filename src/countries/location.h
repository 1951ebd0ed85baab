// The location row of the entry screen (row 20): short- and long-path headings, distance in
// miles and kilometres, the reverse headings, the country name and the CQ zone; and the
// worked/confirmed marks of the totals panel (rows 20 and 22 from column 54).
// Coordinates are signed degrees, north and east positive. Texts are written into the
// entry screen's cells keeping their attributes.
#pragma once

#include <string_view>

#include "base/status.h"

namespace mx {

struct Station;
struct ContactRecord;
struct CountryRecord;
class CountryTables;

// Shows country n: the special texts for 0 ("NONE"), 999, 998 and numbers that are no
// country of the table; otherwise reads it into the country buffer, sets the contact's
// CqZone (refined for the countries with several zones) and, unless round-table mode is on,
// draws the row and the band marks. A failed read is returned.
Status ShowCountry(Station& station, int n, ContactRecord& contact);
// Blanks the location row (keeping the box dividers) and the mark rows, unless round-table
// mode is on.
void ClearLocation(Station& station);
void ClearMarkRows(Station& station);

struct Bearing {
  int heading = 0;  // rounded to the nearest degree, 0..360
  int miles = 0;
  int km = 0;
};
// The heading from origin to destination and the distance (the arithmetic of the row).
Bearing ComputeBearing(double dest_lat, double dest_lon, double orig_lat, double orig_lon);
// Writes one direction: forward at columns 2 (heading), 6 (miles), 11 "-", 12 (km), 18
// (long path); reverse at 22 (heading) and 26 (long path).
void BearingDistance(Station& station, double dest_lat, double dest_lon, double orig_lat,
                     double orig_lon, bool forward);
int LongPath(int heading);
// A heading in degrees as written: up to the next degree above .5, down below .5; an exact
// .5 stays and is rounded (away from zero) when written.
int RoundHeading(double b);

// The CQ zone of a multi-zone country from the call (63, 229, 247), or asked from the
// operator (70, window 50). Other countries keep the contact's zone.
void RefineZone(Station& station, int n, ContactRecord& contact);
// The zone rule of the call for 63, 229 and 247; returns zone when no rule changes it.
int ZoneFromCall(int n, std::string_view call, int zone);
// The zone a contact of country n with this call takes when nobody is asked: the country's
// own, by the call's rule where it has one; false when n is no country of the table.
bool UnaskedZone(CountryTables& tables, int n, std::string_view call, int* zone);

// Redraws the worked ("W") and confirmed ("C") marks of the contact's band group.
void ShowBandMarks(Station& station, const ContactRecord& contact, const CountryRecord& country);

constexpr int kLocationRow = 20;
constexpr int kSecondMarkRow = 22;
constexpr int kMarkColumn = 54;
constexpr int kMultiZoneChina = 63;
constexpr int kMultiZoneAntarctica = 70;
constexpr int kMultiZoneAsiaticRussia = 229;
constexpr int kMultiZoneAustralia = 247;

}  // namespace mx
