// The mapping between a contact record and an ADIF record (documented in the README's ADIF
// section). Writing gives the standard fields in ASCII, as ADIF's String type requires, plus
// APP_MARANTIX_ fields for what ADIF cannot say (our country number, band texts without an
// ADIF band, the QSL letters B, D and M, a text's exact letters), so an export read back gives
// the same contact. Reading takes what other loggers write: a record is refused only for its
// call, date, time, band and frequency together, or a mode without a mapping; every other
// field that is missing or unusable gets what the entry screen would fill, and each field is
// noted as filled, kept in Remarks, cut to its width, or dropped.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "logdb/contact_record.h"
#include "modules/adif_reader.h"

namespace mx {

struct ConfigRecord;

// What an export adds to each contact: the other station's entity and the station's own
// identity. Empty texts and 0 leave their fields out.
struct AdifExportFields {
  int dxcc = 0;              // DXCC
  std::string country_name;  // COUNTRY
  std::string station_call;  // STATION_CALLSIGN and OPERATOR
  std::string station_grid;  // MY_GRIDSQUARE
};

// The fields of one contact as ADIF text, ended by <EOR> and CR LF.
std::string AdifRecordText(const ContactRecord& c, const AdifExportFields& extra = {});
// The header of an export: a line of text, ADIF_VER 3.1.0, PROGRAMID, <EOH>.
std::string AdifHeaderText();
// One field: <NAME:LENGTH>VALUE (LENGTH counts bytes).
std::string AdifFieldText(std::string_view name, std::string_view value);

// Dates: QSO_DATE is the stored YYMMDD with its full year (FullYearDate, the century
// window); an ADIF date is stored with its last two year digits, and only from the years that
// read back as itself (1969 to 2068).

struct AdifReadRules {
  // What the entry screen fills in: the configured power, the default frequency of a band.
  std::string default_power;
  std::array<std::string, 15> band_freqs;  // BandFreqs, band numbers 1..15
  std::string satellite_freq;              // SatelliteFreqs of mode A
  // Country number of a record without APP_MARANTIX_COUNTRY (or with one out of range): may be
  // unset (country 0).
  std::function<int(const std::string& call, int dxcc)> country_of;
  // Whether a country number is one of the table (1..CountryCount); unset: any 0..999.
  std::function<bool(int)> is_country;
  // What the entry screen shows of a country: its zone for a call (a multi-zone country's by
  // the call area) and its name, the location of a contact without one. May be unset.
  std::function<int(const std::string& call, int country)> zone_of;
  std::function<std::string(int country)> country_name;

  AdifReadRules();  // the default configuration's power and frequencies
  explicit AdifReadRules(const ConfigRecord& config);
};

// What reading one record did with its fields, by ADIF field name, for the import's summary.
struct AdifFieldNotes {
  std::vector<std::string> filled;   // missing or unusable: given what the entry screen gives
  std::vector<std::string> kept;     // no field of its own: kept in Remarks
  std::vector<std::string> cut;      // longer than its field: cut to the field's width
  std::vector<std::string> dropped;  // no place in the record
  void Clear();
};

struct AdifContact {
  ContactRecord contact;
  // QSL_RCVD, LOTW_QSL_RCVD or EQSL_QSL_RCVD is Y: the record confirms a contact.
  bool confirms = false;
  AdifFieldNotes notes;
};

// Builds the contact of an ADIF record, blank-padded as the entry screen stores it. False with
// *reason ("TIME_ON \"2460\" is not a time HHMM") when the record cannot be stored.
bool ContactFromAdif(const AdifRecord& r, const AdifReadRules& rules, AdifContact* out,
                     std::string* reason);

}  // namespace mx
