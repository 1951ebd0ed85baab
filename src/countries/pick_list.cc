/*
 * Turns the country table into sorted fixed-width entries, saves them as lines of text and reads
 * them back into the station's list. PickEntry and PickEntryNumber must agree on the columns,
 * since the number inside the text is all that ties an entry to its country. Loading builds the
 * file only when it is absent, so an existing file is used as it stands, even if the country table
 * has changed since.
 */
#include "countries/pick_list.h"

#include <algorithm>
#include <cstdio>

#include "base/bytes.h"
#include "countries/country_tables.h"
#include "platform/file_system.h"
#include "station/station.h"

namespace mx {

std::string PickEntry(std::string_view name, int number) {
  char num[8];
  // The remainder holds a positive number to three characters, so the columns after it don't
  // shift.
  std::snprintf(num, sizeof num, "%3d", number % 1000);
  return PadRight(name, 20) + " " + num + " ";
}

int PickEntryNumber(std::string_view entry) {
  int v = 0;
  // Indexes 21 to 23 are characters 22 to 24; blanks are skipped, so "  5" gives 5.
  for (size_t i = 21; i < 24 && i < entry.size(); ++i) {
    char c = entry[i];
    if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
  }
  return v;
}

Status MakePickList(CountryTables& tables, std::vector<std::string>* out) {
  struct Item {
    std::string name;
    int number;
  };
  std::vector<Item> items;
  int count = std::min(tables.CountryCount(), kPickListMax);
  for (int n = 1; n <= count; ++n) {
    CountryRecord rec;
    bool found = false;
    Status s = tables.ReadCountry(n, rec, &found);
    if (!s.ok()) return s;
    if (found && !rec.Deleted()) items.push_back({rec.CountryName(), n});
  }
  // Equal names stay in ascending country number, the order in which they were gathered.
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.name < b.name; });
  // Reached only after every read succeeded, so a failed read leaves the caller's list untouched.
  out->clear();
  for (const Item& i : items) out->push_back(PickEntry(i.name, i.number));
  return Status::Ok();
}

Status BuildPickList(Station& station) {
  std::vector<std::string> list;
  Status s = MakePickList(*station.countries, &list);
  if (!s.ok()) return s;
  std::string text;
  for (const std::string& e : list) text += e + "\r\n";
  std::vector<uint8_t> bytes(text.begin(), text.end());
  return station.platform.fs.WriteAllAtomic(station.ProgramFile(kPickListFileName), bytes);
}

Status LoadPickList(Station& station) {
  std::string path = station.ProgramFile(kPickListFileName);
  if (!station.platform.fs.Exists(path)) {
    Status s = BuildPickList(station);
    if (!s.ok()) return s;
  }
  std::vector<uint8_t> bytes;
  Status s = station.platform.fs.ReadAll(path, &bytes);
  if (!s.ok()) return s;
  std::vector<std::string>& list = station.countries->pick_list;
  list.clear();
  std::string line;
  auto flush = [&] {
    if (!line.empty() && list.size() < static_cast<size_t>(kPickListMax)) {
      list.push_back(line.substr(0, 25));
    }
    line.clear();
  };
  for (uint8_t b : bytes) {
    if (b == '\n')
      flush();
    else if (b != '\r')
      line.push_back(static_cast<char>(b));
  }
  // Keeps a last line that has no line feed after it.
  flush();
  return Status::Ok();
}

}  // namespace mx
