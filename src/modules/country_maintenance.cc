/*
 * Adds or edits a country through a form and points a call prefix at it in the assignment table.
 * RunCountryMaintenance repeats form and check until the fields pass, then saves the prefix table
 * before the country record, so a refused or failed assignment leaves the country file untouched.
 * CountriesOfPrefix and AssignPrefix work on a table alone, without screen or disk; SaveAssign
 * ties them to the file and to the operator's answer. The pick list is rebuilt last, once the
 * record is written.
 */
#include "modules/country_maintenance.h"

#include <algorithm>
#include <set>

#include "base/bytes.h"
#include "base/unwind.h"
#include "countries/assign_table.h"
#include "countries/call_walk.h"
#include "countries/country_record.h"
#include "countries/country_tables.h"
#include "countries/pick_list.h"
#include "kit/entry_form.h"
#include "kit/fixed_windows.h"
#include "kit/screen.h"
#include "modules/grid_square.h"
#include "modules/module_prompt.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "station/station.h"
#include "windows/window_stack.h"

namespace mx {
namespace {

// Both prefix walks index the table with CharIndex and do not test the result, so this check must
// come first: 0 marks a character that has no row or column.
bool PrefixUsable(const std::string& p) {
  if (p.size() < 2 || p.size() > 4) return false;
  return std::all_of(p.begin(), p.end(), [](char c) { return CharIndex(c) != 0; });
}

// Adds every country reachable from entry to out, going through all columns of a continuation row.
// The depth limit ends the recursion even if a row leads back to itself.
void Collect(const AssignTable& t, int16_t entry, std::set<int>* out, int depth) {
  switch (KindOf(entry)) {
    case EntryKind::kCountry:
      out->insert(entry - kCountryEntryBase);
      break;
    case EntryKind::kChoiceList:
      for (int n : ChoiceListRow(t, entry)) out->insert(n);
      break;
    case EntryKind::kContinuation:
      if (depth < 4)
        for (int col = 1; col <= kAssignColumns; ++col)
          Collect(t, t.Entry(entry, col), out, depth + 1);
      break;
    default:
      break;
  }
}

// A row is free when no entry anywhere in the table points at it; what the row itself holds is not
// looked at. The result 0 means none is free.
int FreeContinuationRow(const AssignTable& t) {
  std::set<int> used;
  for (int row = 1; row <= kAssignRows; ++row)
    for (int col = 1; col <= kAssignColumns; ++col)
      if (KindOf(t.Entry(row, col)) == EntryKind::kContinuation) used.insert(t.Entry(row, col));
  for (int row = kFirstContinuationRow; row <= kLastContinuationRow; ++row)
    if (!used.count(row)) return row;
  return 0;
}

// Every country entry and unassigned entry under a continuation row becomes country.
void Fill(AssignTable& t, int row, int16_t country_entry, int depth) {
  for (int col = 1; col <= kAssignColumns; ++col) {
    int16_t e = t.Entry(row, col);
    // A pointer to a further row is followed and kept, so that row stays in use. Everything else
    // is overwritten, choice lists included, and at depth 4 a pointer too, which bounds the
    // recursion.
    if (KindOf(e) == EntryKind::kContinuation && depth < 4)
      Fill(t, e, country_entry, depth + 1);
    else
      t.SetEntry(row, col, country_entry);
  }
}

}  // namespace

std::vector<int> CountriesOfPrefix(const AssignTable& table, const std::string& prefix) {
  std::set<int> out;
  if (!PrefixUsable(prefix)) return {};
  int row = CharIndex(prefix[0]);
  for (size_t i = 1; i < prefix.size(); ++i) {
    int16_t e = table.Entry(row, CharIndex(prefix[i]));
    // The walk stops at the last character, or earlier where the table does not branch. For "K1A",
    // if the entry for K and 1 is a country, that is the answer and A is never looked up; if it is
    // a continuation, A picks the column in the row it names.
    if (KindOf(e) != EntryKind::kContinuation || i + 1 == prefix.size()) {
      Collect(table, e, &out, static_cast<int>(i));
      break;
    }
    row = e;
  }
  // The set has removed duplicates and sorted the numbers in ascending order.
  return {out.begin(), out.end()};
}

Status AssignPrefix(AssignTable& table, const std::string& prefix, int country) {
  if (!PrefixUsable(prefix))
    return Status::Error(StatusCode::kInvalid,
                         "a prefix has 2 to 4 letters and digits (\"" + prefix + "\")");
  const int16_t entry = static_cast<int16_t>(kCountryEntryBase + country);
  // The changes go to a copy that replaces the table only at the end. A four-character prefix may
  // need two new rows, and running out at the second must not leave the first one behind.
  AssignTable t = table;
  int row = CharIndex(prefix[0]);
  for (size_t i = 1; i < prefix.size(); ++i) {
    const int col = CharIndex(prefix[i]);
    int16_t e = t.Entry(row, col);
    // At the last character one entry is enough, unless longer prefixes branch off here; then the
    // entries below are replaced and the pointer to them stays.
    if (i + 1 == prefix.size()) {
      if (KindOf(e) == EntryKind::kContinuation)
        Fill(t, e, entry, static_cast<int>(i));
      else
        t.SetEntry(row, col, entry);
      break;
    }
    if (KindOf(e) != EntryKind::kContinuation) {
      // The table ends here for this prefix: a new row that resolves as this entry did.
      int free = FreeContinuationRow(t);
      if (free == 0) return Status::Error(StatusCode::kNoSpace, "the prefix table is full");
      // Say "K1AB" is assigned where K and 1 lead straight to country 5. The new row gets country
      // 5 in all columns, the next round does the same under A, and then only column B changes.
      // Once the entry below points at the row, FreeContinuationRow no longer offers it.
      for (int c = 1; c <= kAssignColumns; ++c) t.SetEntry(free, c, e);
      t.SetEntry(row, col, static_cast<int16_t>(free));
      e = static_cast<int16_t>(free);
    }
    row = e;
  }
  table = t;
  return Status::Ok();
}

namespace {

// The form's values as text, coordinates without sign beside their hemisphere letter.
// RunCountryMaintenance fills the members by position, so their order matters.
struct CountryFields {
  std::string prefix, name, lat, ns, lon, ew, zone, deleted = "N";
};

// The form of ADDCTRY2.WIN; false on Esc. Each field's help window shows with F1.
bool EditCountry(Station& station, CountryFields* f, bool add) {
  ClockDisplayHold hold(station);  // the form reaches the status line
  ShowWin(station, win::kAddctry2, 2, false);
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  if (!add) screen.WriteText(29, 12, "  Edit a Country Record  ", Attr(station, 0x31, 0x0F));
  display::FormSpec spec;
  spec.label_attr = spec.field_attr = Attr(station, 0x30, 0x07);
  spec.edit_attr = Attr(station, 0x1F, 0x70);
  spec.extra_exits = [](platform::KeyWord k) -> std::optional<int> {
    if (k == platform::key::F(10)) return 10;
    return std::nullopt;
  };
  display::EntryForm form(spec);
  auto add_field = [&](int col, int row, const char* picture, std::string v) {
    display::FormField ff;
    ff.col = col, ff.row = row, ff.picture = picture, ff.value = std::move(v);
    return form.Add(ff);
  };
  size_t p = add_field(29, 14, ">>>>", f->prefix);
  size_t del = add_field(29, 15, ">", f->deleted);
  size_t n = add_field(29, 16, "#############", f->name);
  size_t la = add_field(29, 17, "########", f->lat), ns = add_field(43, 17, ">", f->ns);
  size_t lo = add_field(29, 18, "########", f->lon), ew = add_field(43, 18, ">", f->ew);
  size_t z = add_field(29, 19, "&&", f->zone);
  int result = form.Run(station.platform.console, *station.wait_key);
  station.windows->RemoveWindow(2);
  // The fields are copied back only after this test, so an abandoned form leaves f as it was. Any
  // other result counts as accepted.
  if (result == display::kFormAbandoned) return false;
  f->prefix = TrimRight(form.Field(p).value), f->name = TrimRight(form.Field(n).value);
  f->lat = TrimRight(form.Field(la).value), f->ns = TrimRight(form.Field(ns).value);
  f->lon = TrimRight(form.Field(lo).value), f->ew = TrimRight(form.Field(ew).value);
  f->zone = TrimRight(form.Field(z).value);
  f->deleted = TrimRight(form.Field(del).value);
  return true;
}

// The record from the fields; a message says what is wrong otherwise.
bool FillRecord(Station& station, const CountryFields& f, const std::string& old_prefix,
                CountryRecord* r) {
  auto lat = ReadDegrees(f.lat, 90), lon = ReadDegrees(f.lon, 180);
  // Text that is empty or no number gives 0, which the range test below refuses.
  int zone = std::atoi(f.zone.c_str());
  std::string problem;
  // A prefix kept as it was is not assigned again (one-letter prefixes like F stay).
  if (f.prefix.empty() || (f.prefix != old_prefix && f.prefix.size() < 2))
    problem = "The prefix needs 2 to 4 characters.";
  else if (f.name.empty())
    problem = "The country needs a name.";
  else if (!lat || (f.ns != "N" && f.ns != "S"))
    problem = "The latitude is degrees 0 to 90, N or S.";
  else if (!lon || (f.ew != "E" && f.ew != "W"))
    problem = "The longitude is degrees 0 to 180, E or W.";
  else if (zone < 1 || zone > 40)
    problem = "The CQ zone is 1 to 40.";
  else if (f.deleted != "N" && f.deleted != "Y")
    problem = "Deleted is Y or N.";
  if (!problem.empty()) {
    TellOperator(station, problem);
    return false;
  }
  // Nothing in r changes before all checks have passed. Only these fields are set, so an edited
  // record keeps the rest of what was read from the file.
  r->SetPrefix(f.prefix);
  r->SetCountryName(f.name);
  r->SetCqZone(static_cast<uint8_t>(zone));
  // The letter becomes the sign: 33.5 with S is stored as -33.5.
  r->SetLatitude(f.ns == "S" ? -*lat : *lat);
  r->SetLongitude(f.ew == "W" ? -*lon : *lon);
  r->SetDeleted(f.deleted == "Y");
  return true;
}

// ASSIGNED.WIN lists the countries the prefix leads to now; true to go on.
bool ConfirmReassign(Station& station, const std::vector<int>& now, int country) {
  std::vector<int> others;
  for (int n : now)
    if (n != country) others.push_back(n);
  // No question is needed when the prefix leads nowhere yet or only to this country.
  if (others.empty()) return true;
  ShowWin(station, win::kAssigned, 2, false);
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  // At most six countries are listed, though a Y replaces the others as well. One whose record
  // cannot be read shows its number alone.
  for (size_t i = 0; i < others.size() && i < 6; ++i) {
    CountryRecord r;
    bool found = false;
    std::string name = station.countries->ReadCountry(others[i], r, &found).ok() && found
                           ? TrimRight(r.CountryName())
                           : std::string();
    screen.WriteText(25, 6 + static_cast<int>(i), std::to_string(others[i]) + " " + name,
                     Attr(station, 0x30, 0x07));
  }
  uint8_t key = 0;
  while (key != 'Y' && key != 'N' && key != platform::key::kEscChar)
    key = static_cast<uint8_t>(std::toupper(platform::CharOf(station.wait_key->WaitKey())));
  station.windows->RemoveWindow(2);
  return key == 'Y';
}

// A refusal is no error: it returns Ok with *cancelled set, so the caller has to test both. The
// question is asked before anything is changed or written.
Status SaveAssign(Station& station, const std::string& prefix, int country, bool* cancelled) {
  *cancelled = false;
  platform::FileSystem& fs = station.platform.fs;
  const std::string path = station.ProgramFile(kAssignFileName);
  std::vector<uint8_t> bytes;
  AssignTable table;
  Status s = fs.ReadAll(path, &bytes);
  if (s.ok()) s = table.Decode(bytes);
  if (!s.ok()) return s;
  if (!ConfirmReassign(station, CountriesOfPrefix(table, prefix), country)) {
    *cancelled = true;
    return Status::Ok();
  }
  if (s = AssignPrefix(table, prefix, country); !s.ok()) return s;
  auto encoded = table.Encode();
  return fs.WriteAllAtomic(path, encoded);
}

// Records are numbered from 1, so number 351 starts 350 record sizes into the file, directly
// behind record 350.
Status AppendCountry(Station& station, const CountryRecord& r, int number) {
  std::unique_ptr<platform::File> f;
  Status s = station.platform.fs.Open(station.ProgramFile(kCountryFileName),
                                      platform::OpenMode::kReadWrite, &f);
  if (s.ok()) s = f->WriteAt(uint64_t(number - 1) * kCountryRecordSize, r.bytes);
  if (s.ok()) s = f->Sync();
  return s;
}

void RebuildPickList(Station& station) {
  ShowWin(station, win::kNewpick, 0, false);
  Status s = BuildPickList(station);
  if (s.ok()) s = LoadPickList(station);
  station.windows->RemoveWindow(0);
  EndOnIoError(s);
}

// Drops the sign, which the form shows as a letter: -33.5 gives "33.5000". The longest coordinate,
// "180.0000", just fills the form's eight places.
std::string Fixed(double v) {
  char t[16];
  std::snprintf(t, sizeof t, "%.4f", v < 0 ? -v : v);
  return t;
}

}  // namespace

void RunCountryMaintenance(Station& station, bool add) {
  if (!station.countries) return;
  CountryTables& tables = *station.countries;
  const int count = tables.CountryCount();
  int number = count + 1;
  CountryRecord record;
  if (add) {
    if (number > kMaxCountryNumber)
      return TellOperator(station, "The country table is full: the totals hold " +
                                       std::to_string(kMaxCountryNumber) + " countries.");
  } else {
    auto text = AskText(station, "Edit Country Data",
                        "Country number (1 to " + std::to_string(count) + ")", 3, false,
                        tables.IsCountryNumber(station.entry.country)
                            ? std::to_string(station.entry.country)
                            : std::string());
    if (!text) return;
    number = std::atoi(text->c_str());
    bool found = false;
    if (!tables.IsCountryNumber(number) || !tables.ReadCountry(number, record, &found).ok() ||
        !found)
      return TellOperator(station, "There is no country " + *text + ".");
  }
  CountryFields f;
  // Empty for a new country. FillRecord accepts no empty prefix, so the comparison below then
  // always differs and the prefix gets assigned.
  const std::string old_prefix = add ? std::string() : TrimRight(record.Prefix());
  if (!add) {
    f = {TrimRight(record.Prefix()),      TrimRight(record.CountryName()),
         Fixed(record.Latitude()),        record.Latitude() < 0 ? "S" : "N",
         Fixed(record.Longitude()),       record.Longitude() < 0 ? "W" : "E",
         std::to_string(record.CqZone()), record.Deleted() ? "Y" : "N"};
  }
  // f keeps what was typed, so after a message the form comes back with the operator's values.
  do {
    if (!EditCountry(station, &f, add)) return;
  } while (!FillRecord(station, f, old_prefix, &record));
  bool cancelled = false;
  Status s;
  // An unchanged prefix skips the table. This lets a country keep a one-letter prefix, which
  // AssignPrefix would refuse.
  if (f.prefix != old_prefix) s = SaveAssign(station, f.prefix, number, &cancelled);
  // Refusing the reassignment drops the whole edit, the other changed fields included.
  if (s.ok() && cancelled) return;
  if (!s.ok()) return TellOperator(station, "ASSIGN.PBF cannot be changed: " + s.message());
  // AppendCountry syncs the file itself; a record written through the tables needs the separate
  // Sync below.
  s = add ? AppendCountry(station, record, number) : tables.WriteCountry(number, record);
  if (s.ok() && !add) s = tables.Sync();
  EndOnIoError(s);
  RebuildPickList(station);
  TellOperator(station, "Country " + std::to_string(number) + " " + f.name + " saved" +
                            (f.prefix == old_prefix ? std::string(".")
                                                    : " with prefix " + f.prefix +
                                                          "; the prefix table takes it at the "
                                                          "next start."));
}

}  // namespace mx
