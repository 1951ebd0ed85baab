// The country pick list and its file PICKLIST.DAT. An entry is a text of 25 characters: the
// country name in characters 1..20 (blank-padded), a blank, the country number in 22..24
// (right-aligned, blank-padded), a blank. The file holds one entry per line, in the order of
// the list; the list is the current countries of COUNTRY.PBF sorted by name (deleted records
// are left out, every other country kept).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "countries/assign_table.h"

namespace mx {

struct Station;
class CountryTables;

constexpr const char* kPickListFileName = "PICKLIST.DAT";
// Every country a table can hold (a table of today numbers one entity after 400).
constexpr int kPickListMax = kMaxTableCountry;

// The entry text for a country.
std::string PickEntry(std::string_view name, int number);
// The decimal value of characters 22..24 (0 when they hold no number).
int PickEntryNumber(std::string_view entry);

// The entries for the countries of the table, sorted by name.
Status MakePickList(CountryTables& tables, std::vector<std::string>* out);
// Writes PICKLIST.DAT in the program directory from COUNTRY.PBF.
Status BuildPickList(Station& station);
// Reads PICKLIST.DAT into station.countries->pick_list (at most kPickListMax entries; lines longer
// than 25 characters are cut). A missing file is built first.
Status LoadPickList(Station& station);

}  // namespace mx
