// Makes COUNTRY.PBF and ASSIGN.PBF from a cty.dat and our own tables of US states and
// Canadian provinces and territories. The country numbers the program relies on are fixed
// here (USA 314 with its states 330..377, Canada 324 with its provinces, Alaska 328, Hawaii
// 329, the multi-zone countries 63, 70, 229, 247, and New Zealand 386 / Kermadec 312 whose
// "1" and "8" entries start-up patches); every other DXCC entity takes a free number in the
// file's order. The assignment table is the prefix trie of the file cut at four characters,
// with identical rows shared; US call areas become choice lists of their states.
#pragma once

#include <string>
#include <vector>

#include "base/status.h"
#include "countries/assign_table.h"
#include "countries/country_record.h"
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
};

struct Output {
  std::vector<CountryRecord> records;  // country n is records[n - 1]
  AssignTable assign;                  // as written (the start-up overrides agree with it)
  std::vector<int> entity_number;      // per cty entity: its number (WAE: the parent's), 0 none
  // What the table cannot express, for the report.
  std::vector<std::string> exact_only;     // entities reachable only by exact calls
  std::vector<std::string> over_limit;     // entities left without a number (400 at most)
  std::vector<std::string> long_prefixes;  // prefixes longer than four characters
  std::vector<std::string> wae_parents;    // "entity -> parent"
  std::vector<std::string> collapsed;      // 3-character prefixes given one entry to fit 88 rows
  std::vector<std::string> row_nodes;      // the prefixes sharing each continuation row
  size_t exact_calls = 0;
  int continuation_rows = 0, choice_rows = 0;
};

// The abbreviation of a name longer than 13 characters.
std::string ShortName(const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& overrides);

Status Build(const Input& in, Output* out);
// Writes COUNTRY.PBF and ASSIGN.PBF into dir (replacing them whole).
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
