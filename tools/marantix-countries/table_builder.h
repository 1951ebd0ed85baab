// Makes COUNTRY.PBF, ASSIGN.PBF and EXACT.PBF from a cty.dat and our own tables of US states
// and Canadian provinces and territories. The country numbers the program relies on are
// fixed here (USA 314 with its states 330..377, Canada 324 with its provinces, Alaska 328,
// Hawaii 329, the multi-zone countries 63, 70, 229, 247, and New Zealand 386 / Kermadec 312
// whose "1" and "8" entries start-up patches); every other DXCC entity takes a free number in
// the file's order. The 400 numbers the master totals count (kMaxCountryNumber) hold 339
// entities beside the 61 states and provinces; the rest of the 340 (today Peter 1 I., the
// exact-call-only entity with the fewest calls) go on from 401: every current entity has a
// number, and only the per-country master totals, which no screen shows, leave it out.
//
// Built over a station's own COUNTRY.PBF (Input::existing), every number keeps its meaning:
// an entity whose primary prefix names a record keeps that record's number and its Tally,
// records no entity of the file names stay as they are (an operator's own country, one that
// left cty.dat), and only new entities take free numbers. The assignment table is the prefix
// trie of the file cut at four characters, with identical rows shared; US call areas become
// choice lists of their states. EXACT.PBF holds the exact calls of the file whose country the
// prefix table does not give (a call the table resolves to the same country, or to a choice
// of its states, needs no entry and gives way).
#pragma once

#include <string>
#include <vector>

#include "base/status.h"
#include "countries/assign_table.h"
#include "countries/country_record.h"
#include "countries/exact_calls.h"
#include "cty_file.h"

namespace mx::ctybuild {

struct SubEntry {
  int number = 0;
  std::string name;
  std::string prefix;
  int cq_zone = 0;
  double latitude = 0, longitude = 0;  // north and east positive
  int area = -1;                       // call-area digit, -1 for none
  std::vector<std::string> own_prefixes;
};

// Reads a ';'-separated table of sub-entries (data/countries/*.csv; '#' starts a comment).
Status ReadSubEntries(const std::string& path, std::vector<SubEntry>* out);
// Reads "cty.dat name;short name" lines (data/countries/names.csv).
Status ReadNameOverrides(const std::string& path,
                         std::vector<std::pair<std::string, std::string>>* out);

struct Input {
  cty::CtyFile cty;
  std::vector<SubEntry> states, provinces;
  std::vector<std::pair<std::string, std::string>> names;
  std::vector<CountryRecord> existing;  // the station's COUNTRY.PBF, empty for a new station
};

struct Output {
  std::vector<CountryRecord> records;  // country n is records[n - 1]
  AssignTable assign;                  // as written (the start-up overrides agree with it)
  ExactCalls exact;                    // EXACT.PBF
  std::vector<int> entity_number;      // per cty entity: its number (WAE: the parent's), 0 none
  // What the table cannot express, for the report.
  std::vector<std::string> exact_only;     // entities reachable only by exact calls
  std::vector<std::string> past_totals;    // "number name": entities numbered after 400
  std::vector<std::string> long_prefixes;  // prefixes longer than four characters
  std::vector<std::string> wae_parents;    // "entity -> parent"
  std::vector<std::string> collapsed;      // 3-character prefixes given one entry to fit 88 rows
  std::vector<std::string> row_nodes;      // the prefixes sharing each continuation row
  std::vector<std::string> long_calls;     // exact calls and prefixes longer than a call
  std::vector<std::string> kept_as_they_were;  // "number name" of the station's own records
  size_t exact_calls = 0;                      // in cty.dat
  size_t tallies_kept = 0;                     // records that kept a Tally with counts in it
  int continuation_rows = 0, choice_rows = 0;
};

// The abbreviation of a name longer than 13 characters.
std::string ShortName(const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& overrides);

// Fails (nothing built) when the station's table names a fixed number or a state or province
// number with another prefix: its tallies would belong to another country.
Status Build(const Input& in, Output* out);
// Writes COUNTRY.PBF, ASSIGN.PBF and EXACT.PBF into dir (each replaced whole) and removes
// PICKLIST.DAT, which the program makes again from the new COUNTRY.PBF at its next start.
Status WriteTables(const std::string& dir, const Output& out);

// The number of a country's parent (314 for a state, 324 for a province), or the number.
int ParentOf(int number);

// Agreement of the table with the full cty.dat rules over real calls.
struct Agreement {
  size_t calls = 0, agree = 0;
  std::vector<std::pair<std::string, int>> top_misses;  // lookup prefix, calls
};
Agreement Compare(const Input& in, const Output& out, const std::vector<std::string>& calls);

// The calls of a MASTER.SCP file ('#' lines skipped).
Status ReadCalls(const std::string& path, std::vector<std::string>* out);

}  // namespace mx::ctybuild
