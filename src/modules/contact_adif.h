// The mapping between a contact record and an ADIF record (documented in the README's ADIF
// section). Writing gives the standard fields plus APP_MARANTIX_ fields for what ADIF cannot
// say (our country number, band texts without an ADIF band, the QSL letters B, D and M), so an
// export read back gives the same contact. Reading checks the contact as the log store checks
// a contact it stores and says why a record is refused.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "logdb/contact_record.h"
#include "modules/adif_reader.h"

namespace mx {

// The fields of one contact as ADIF text, ended by <EOR> and CR LF. dxcc 0 and an empty
// country name leave DXCC and COUNTRY out.
std::string AdifRecordText(const ContactRecord& c, int dxcc, std::string_view country_name);
// The header of an export: a line of text, ADIF_VER 3.1.0, PROGRAMID, <EOH>.
std::string AdifHeaderText();
// One field: <NAME:LENGTH>VALUE.
std::string AdifFieldText(std::string_view name, std::string_view value);

// Dates: QSO_DATE is the stored YYMMDD with its full year (FullYearDate, the century
// window); an ADIF date is stored with its last two year digits, and only from the years that
// read back as itself (1969 to 2068).

struct AdifReadRules {
  bool am_allowed = false;  // AmModeColumn is "Y"
  // Country number of a record without APP_MARANTIX_COUNTRY (or with one out of range): may be
  // unset (country 0).
  std::function<int(const std::string& call, int dxcc)> country_of;
  // Whether a country number is one of the table (1..CountryCount); unset: any 0..999.
  std::function<bool(int)> is_country;
};

// Builds the contact of an ADIF record, blank-padded as the entry screen stores it. False with
// *reason ("TIME_ON 2460 is not a time") when the record cannot be stored.
bool ContactFromAdif(const AdifRecord& r, const AdifReadRules& rules, ContactRecord* out,
                     std::string* reason);

}  // namespace mx
