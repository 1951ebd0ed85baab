#include "table_builder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "countries/call_walk.h"
#include "countries/country_record.h"
#include "countries/pick_list.h"
#include "platform/file_system.h"

namespace mx::ctybuild {

namespace {

constexpr int kUsa = 314, kCanada = 324;
constexpr int kAreaLabel = 1000;  // label of US call area d: kAreaLabel + d
constexpr int kZlRowNumber = kOverrideRow;
using country_record_layout::kNameWidth;  // the longest country name the table holds

struct Fixed {
  const char* primary;
  int number;
};
// Entities the program itself refers to by number.
constexpr Fixed kFixed[] = {
    {"K", kUsa},
    {"VE", kCanada},
    {"KL", 328},
    {"KH6", 329},
    {"BY", 63},
    {"CE9", 70},
    {"UA9", 229},
    {"VK", 247},
    {"ZL8", kOverrideCountryFor8},
    {"ZL", kOverrideCountryFor1},
};

// Island entities whose operators sign home-call/letter; resolution looks them up as these.
struct Synthetic {
  const char* text;
  const char* primary;
};
constexpr Synthetic kSynthetic[] = {
    {"SVA", "SV/a"}, {"FR1G", "FT/g"}, {"FR1J", "FT/j"}, {"FR1E", "FT/j"}, {"FR1T", "FT/t"},
};

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  std::stringstream ss(s);
  while (std::getline(ss, cur, sep)) out.push_back(cur);
  if (!s.empty() && s.back() == sep) out.push_back("");
  return out;
}

Status ReadLines(const std::string& path, std::vector<std::string>* out) {
  std::ifstream f(path);
  if (!f) return Status::Error(StatusCode::kNotFound, "cannot read " + path);
  std::string line;
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    out->push_back(line);
  }
  return Status::Ok();
}

}  // namespace

Status ReadSubEntries(const std::string& path, std::vector<SubEntry>* out) {
  std::vector<std::string> lines;
  Status s = ReadLines(path, &lines);
  if (!s.ok()) return s;
  for (const std::string& line : lines) {
    std::vector<std::string> f = Split(line, ';');
    if (f.size() < 7) return Status::Error(StatusCode::kCorrupt, path + ": bad line: " + line);
    SubEntry e;
    e.number = std::atoi(f[0].c_str());
    e.name = f[1];
    e.prefix = f[2];
    e.cq_zone = std::atoi(f[3].c_str());
    e.latitude = std::atof(f[4].c_str());
    e.longitude = std::atof(f[5].c_str());
    e.area = (f[6].size() == 1 && f[6][0] >= '0' && f[6][0] <= '9') ? f[6][0] - '0' : -1;
    if (f.size() > 7) {
      std::stringstream ps(f[7]);
      std::string p;
      while (ps >> p) e.own_prefixes.push_back(p);
    }
    if (e.name.size() > kNameWidth || e.number < 1 || e.number > kMaxCountryNumber) {
      return Status::Error(StatusCode::kCorrupt, path + ": bad entry: " + line);
    }
    out->push_back(e);
  }
  return Status::Ok();
}

Status ReadNameOverrides(const std::string& path,
                         std::vector<std::pair<std::string, std::string>>* out) {
  std::vector<std::string> lines;
  Status s = ReadLines(path, &lines);
  if (!s.ok()) return s;
  for (const std::string& line : lines) {
    size_t semi = line.find(';');
    if (semi == std::string::npos || line.size() - semi - 1 > kNameWidth) {
      return Status::Error(StatusCode::kCorrupt, path + ": bad line: " + line);
    }
    out->push_back({line.substr(0, semi), line.substr(semi + 1)});
  }
  return Status::Ok();
}

std::string ShortName(const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& overrides) {
  for (const auto& [from, to] : overrides) {
    if (from == name) return to;
  }
  if (name.size() <= kNameWidth) return name;
  static const std::pair<const char*, const char*> kWords[] = {
      {" Islands", " Is."}, {" Island", " I."},    {"Republic", "Rep."},
      {"Saint ", "St. "},   {"North ", "N. "},     {"South ", "S. "},
      {"East ", "E. "},     {"West ", "W. "},      {" and ", " & "},
      {" of the ", " "},    {" of ", " "},         {"Democratic", "Dem."},
      {"Central", "C."},    {"Federal", "Fed."},   {"Territory", "Terr."},
      {"Kingdom", "Kgd."},  {"Equatorial", "Eq."}, {"African", "Afr."},
      {"American", "Am."},  {"Northern", "N."},    {"Southern", "S."},
      {"Western", "W."},    {"Eastern", "E."},     {"International", "Intl."},
      {" & ", "&"},         {". ", "."},
  };
  std::string s = name;
  for (const auto& [from, to] : kWords) {
    for (size_t at; s.size() > kNameWidth && (at = s.find(from)) != std::string::npos;) {
      s.replace(at, std::string(from).size(), to);
    }
  }
  if (s.size() > kNameWidth) s.resize(kNameWidth);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int ParentOf(int n) {
  int parent = ParentCountry(n);
  return parent != 0 ? parent : n;
}

namespace {

// The labels of four-character texts: a country number, kAreaLabel + digit for a US call
// area with several states, or 0.
class Labeller {
 public:
  Labeller(const Input& in, const Output& out) : in_(in), out_(out), matcher_(in.cty) {
    for (const Synthetic& s : kSynthetic) matcher_.AddPrefix(s.text, in.cty.Find(s.primary));
    for (const SubEntry& st : in.states) area_states_[st.area].push_back(st.number);
  }

  int Label(std::string_view s) const {
    int e = matcher_.LongestPrefix(s);
    if (e < 0) return 0;
    int n = out_.entity_number[e];
    if (n == kUsa) return UsLabel(s);
    if (n == kCanada) return CanadaLabel(s);
    return n;
  }

  // The states of a call area, as listed (sorted by name).
  const std::vector<int>& AreaStates(int d) const { return area_states_.at(d); }

 private:
  int UsLabel(std::string_view s) const {
    if (s.empty() || std::string_view("AKNW").find(s[0]) == std::string_view::npos) return kUsa;
    for (size_t i = 1; i < s.size() && i <= 2; ++i) {
      if (s[i] >= '0' && s[i] <= '9') {
        auto it = area_states_.find(s[i] - '0');
        if (it == area_states_.end()) return kUsa;
        return it->second.size() == 1 ? it->second[0] : kAreaLabel + (s[i] - '0');
      }
      if (s[i] < 'A' || s[i] > 'Z') return kUsa;
    }
    return kUsa;
  }

  int CanadaLabel(std::string_view s) const {
    if (s.size() < 3) return kCanada;
    std::string_view three = s.substr(0, 3), two = s.substr(0, 2);
    bool own_letters = false;
    for (const SubEntry& p : in_.provinces) {
      for (const std::string& own : p.own_prefixes) {
        if (own == three) return p.number;
        if (own.compare(0, 2, two) == 0) own_letters = true;
      }
    }
    if (own_letters || s[2] < '0' || s[2] > '9') return kCanada;
    for (const SubEntry& p : in_.provinces) {
      if (p.area == s[2] - '0') return p.number;
    }
    return kCanada;
  }

  const Input& in_;
  const Output& out_;
  cty::Matcher matcher_;
  std::map<int, std::vector<int>> area_states_;
};

using Row = std::array<int16_t, kAssignColumns>;

// Builds the rows of the trie: a node of one to three characters whose four-character
// completions do not all share one label becomes a continuation row.
class TrieBuilder {
 public:
  TrieBuilder(const Labeller& labels, std::map<int, int> area_rows)
      : labels_(labels), area_rows_(std::move(area_rows)) {}

  // Builds the rows; while they do not fit, the row of four-character prefixes whose loss is
  // smallest (fewest columns differing from its most common entry, over every node sharing
  // it) is dropped in favour of that entry, and the trie is built again.
  Status Run(AssignTable* table, std::vector<std::string>* dropped) {
    for (;;) {
      Status s = BuildOnce(table);
      if (s.ok()) return s;
      std::string cheapest;
      int best = 1 << 30;
      for (const auto& [row, nodes] : nodes_) {
        if (nodes.front().size() != 3 || nodes.front() == "ZL") continue;
        int cost = 0;
        for (const std::string& n : nodes) cost += Loss(n);
        if (cost < best) {
          best = cost;
          cheapest = nodes.front();
        }
      }
      if (cheapest.empty()) return s;
      for (const std::string& n : nodes_[RowOf(cheapest)]) {
        forced_.insert(n);
        dropped->push_back(n);
      }
    }
  }

  Status BuildOnce(AssignTable* table) {
    rows_.clear();
    nodes_.clear();
    node_rows_.clear();
    next_row_ = kFirstContinuationRow;
    for (int f = 1; f <= kAssignColumns; ++f) {
      std::string t(1, IndexChar(f));
      Fill(t);
      for (int c = 1; c <= kAssignColumns; ++c) {
        table->SetEntry(f, c, EntryFor(t + IndexChar(c)));
      }
    }
    if (next_row_ > kLastContinuationRow + 1) {
      return Status::Error(StatusCode::kInvalid, "the prefixes need " +
                                                     std::to_string(rows_.size()) +
                                                     " continuation rows; the table has 88");
    }
    for (const auto& [row, number] : rows_) {
      for (int c = 1; c <= kAssignColumns; ++c) table->SetEntry(number, c, row[c - 1]);
    }
    return Status::Ok();
  }
  int rows() const { return static_cast<int>(rows_.size()); }
  // "row: node node ..." for each continuation row, in row order.
  std::vector<std::string> RowNodes() const {
    std::map<int, std::string> by_row;
    for (const auto& [row, nodes] : nodes_) {
      std::string line = std::to_string(rows_.at(row)) + ":";
      for (const std::string& n : nodes) line += " " + n;
      by_row[rows_.at(row)] = line;
    }
    std::vector<std::string> out;
    for (const auto& [r, line] : by_row) out.push_back(line);
    return out;
  }

 private:
  // Labels of all four-character texts beginning with the first character of t.
  void Fill(const std::string& t) {
    labels4_.assign(36 * 36 * 36, 0);
    std::string s = t.substr(0, 1) + "   ";
    for (int i = 0; i < 36 * 36 * 36; ++i) {
      s[1] = IndexChar(i / 1296 + 1);
      s[2] = IndexChar(i / 36 % 36 + 1);
      s[3] = IndexChar(i % 36 + 1);
      labels4_[i] = labels_.Label(s);
    }
  }

  int16_t Code(int label) const {
    if (label == 0) return 0;
    if (label >= kAreaLabel) return static_cast<int16_t>(area_rows_.at(label - kAreaLabel));
    return static_cast<int16_t>(kCountryEntryBase + label);
  }

  // Entry for the node t (2..4 characters, first character as loaded).
  int16_t EntryFor(const std::string& t) {
    int lo = 0, span = 36 * 36 * 36;
    for (size_t i = 1; i < t.size(); ++i) {
      span /= 36;
      lo += (CharIndex(t[i]) - 1) * span;
    }
    int first = labels4_[lo];
    bool uniform = std::all_of(labels4_.begin() + lo, labels4_.begin() + lo + span,
                               [&](int l) { return l == first; });
    if (uniform || t.size() == 4) return Code(first);
    if (forced_.count(t)) return Code(Majority(lo, span));
    Row row{};
    for (int c = 1; c <= kAssignColumns; ++c) row[c - 1] = EntryFor(t + IndexChar(c));
    int16_t number = RowNumber(t, row);
    nodes_[row].push_back(t);
    node_rows_[t] = row;
    losses_[t] = Loss(row, Majority(lo, span));
    return number;
  }

  int Majority(int lo, int span) const {
    std::map<int, int> count;
    for (int i = lo; i < lo + span; ++i) ++count[labels4_[i]];
    return std::max_element(count.begin(), count.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
  }

  int Loss(const Row& row, int majority) const {
    int16_t code = Code(majority);
    return static_cast<int>(
        std::count_if(row.begin(), row.end(), [&](int16_t e) { return e != code; }));
  }
  int Loss(const std::string& node) const { return losses_.at(node); }
  const Row& RowOf(const std::string& node) const { return node_rows_.at(node); }

  int16_t RowNumber(const std::string& t, const Row& row) {
    auto it = rows_.find(row);
    if (it != rows_.end()) return static_cast<int16_t>(it->second);
    int number;
    if (t == "ZL") {
      number = kZlRowNumber;
    } else {
      if (next_row_ == kZlRowNumber) ++next_row_;
      number = next_row_++;
    }
    rows_[row] = number;
    return static_cast<int16_t>(number);
  }

  const Labeller& labels_;
  std::map<int, int> area_rows_;  // call-area digit -> choice-list row
  std::vector<int> labels4_;
  std::map<Row, int> rows_;
  std::map<Row, std::vector<std::string>> nodes_;  // the nodes sharing each row
  std::map<std::string, Row> node_rows_;
  std::map<std::string, int> losses_;
  std::set<std::string> forced_;  // nodes given their most common entry instead of a row
  int next_row_ = kFirstContinuationRow;
};

CountryRecord RecordOf(const std::string& prefix, const std::string& name, int zone, double lat,
                       double lon) {
  CountryRecord r;
  r.SetPrefix(prefix);
  r.SetCountryName(name);
  r.SetCqZone(static_cast<uint8_t>(zone));
  r.SetLatitude(lat);
  r.SetLongitude(lon);
  r.SetChoosable(true);
  return r;
}

// The DXCC entity of each WAE-only entity (the WAE list splits these off their DXCC entity).
constexpr std::pair<const char*, const char*> kWaeParents[] = {
    {"4U1V", "OE"}, {"GM/s", "GM"}, {"IG9", "I"}, {"IT9", "I"}, {"JW/b", "JW"}, {"TA1", "TA"},
};

int WaeParent(const cty::CtyFile& f, const cty::Entity& e) {
  for (const auto& [wae, parent] : kWaeParents) {
    if (e.primary == wae) return f.Find(parent);
  }
  return -1;
}

// The prefix a record keeps for an entity (the field holds five characters).
std::string RecordPrefix(const std::string& primary) {
  return primary.substr(0, country_record_layout::kPrefixWidth);
}

bool TallyEmpty(const CountryRecord& r) {
  auto tally = r.bytes.begin() + country_record_layout::kTally;
  return std::all_of(tally, tally + country_record_layout::kTallySize,
                     [](uint8_t b) { return b == 0; });
}

// A record of the station's table nothing is lost with: a number nobody had, or a deleted
// country without a count.
bool Free(const CountryRecord& r) {
  return r.Deleted() && TallyEmpty(r);
}

// The numbers fixed here (the fixed entities, states and provinces) with the prefix their
// record carries.
std::vector<std::pair<int, std::string>> FixedNumbers(const Input& in) {
  std::vector<std::pair<int, std::string>> out;
  for (const Fixed& fx : kFixed) out.push_back({fx.number, RecordPrefix(fx.primary)});
  for (const auto* list : {&in.states, &in.provinces})
    for (const SubEntry& s : *list) out.push_back({s.number, RecordPrefix(s.prefix)});
  return out;
}

// The station's own numbers: a fixed number must still be its country (else the tallies
// would belong to another one), an entity named by a record's prefix keeps that number, and
// every other record with something in it stays taken.
Status KeepStationNumbers(const Input& in, Output* out, std::set<int>* taken) {
  const std::vector<CountryRecord>& old = in.existing;
  for (const auto& [n, prefix] : FixedNumbers(in)) {
    if (n > static_cast<int>(old.size()) || Free(old[n - 1]) || old[n - 1].Prefix() == prefix)
      continue;
    return Status::Error(StatusCode::kInvalid, "the station's COUNTRY.PBF has " +
                                                   old[n - 1].Prefix() + " as country " +
                                                   std::to_string(n) + ", which is " + prefix +
                                                   " here: its counts would be another country's");
  }
  std::map<std::string, int> by_prefix;
  for (size_t i = 0; i < old.size(); ++i)
    if (!Free(old[i])) by_prefix.emplace(old[i].Prefix(), static_cast<int>(i) + 1);
  const cty::CtyFile& f = in.cty;
  for (size_t i = 0; i < f.entities.size(); ++i) {
    if (f.entities[i].wae_only || out->entity_number[i] != 0) continue;
    auto it = by_prefix.find(RecordPrefix(f.entities[i].primary));
    if (it != by_prefix.end() && taken->insert(it->second).second)
      out->entity_number[i] = it->second;
  }
  for (size_t i = 0; i < old.size(); ++i)
    if (!Free(old[i])) taken->insert(static_cast<int>(i) + 1);
  return Status::Ok();
}

// Which of the open entities go past the master totals' numbers when fewer numbers than
// entities are free below them: the entities only exact calls reach, those with the fewest
// calls first, then the last of the file.
std::set<int> PastTheTotals(const cty::CtyFile& f, const std::vector<int>& open, size_t free_low) {
  std::set<int> past;
  if (open.size() <= free_low) return past;
  std::vector<int> exact_only;
  for (int e : open)
    if (f.entities[e].prefixes.empty()) exact_only.push_back(e);
  std::stable_sort(exact_only.begin(), exact_only.end(), [&](int a, int b) {
    return f.entities[a].exact_calls.size() < f.entities[b].exact_calls.size();
  });
  size_t excess = open.size() - free_low;
  past.insert(exact_only.begin(), exact_only.begin() + std::min(excess, exact_only.size()));
  for (size_t k = open.size(); past.size() < excess && k > 0; --k) past.insert(open[k - 1]);
  return past;
}

Status Number(const Input& in, Output* out) {
  const cty::CtyFile& f = in.cty;
  out->entity_number.assign(f.entities.size(), 0);
  std::set<int> taken;
  for (const Fixed& fx : kFixed) {
    int e = f.Find(fx.primary);
    if (e < 0) return Status::Error(StatusCode::kNotFound, std::string("no entity ") + fx.primary);
    out->entity_number[e] = fx.number;
    taken.insert(fx.number);
  }
  for (const auto* list : {&in.states, &in.provinces}) {
    for (const SubEntry& s : *list) {
      if (!taken.insert(s.number).second) {
        return Status::Error(StatusCode::kInvalid,
                             "number used twice: " + std::to_string(s.number));
      }
    }
  }
  if (Status s = KeepStationNumbers(in, out, &taken); !s.ok()) return s;
  std::vector<int> open;  // entities that need a free number, in the file's order
  for (size_t i = 0; i < f.entities.size(); ++i) {
    if (!f.entities[i].wae_only && out->entity_number[i] == 0) open.push_back(static_cast<int>(i));
  }
  std::vector<int> low, high;  // free numbers the master totals count, and those after them
  for (int n = 1; n <= kMaxTableCountry; ++n)
    if (!taken.count(n)) (n <= kMaxCountryNumber ? low : high).push_back(n);
  std::set<int> past = PastTheTotals(f, open, low.size());
  size_t next_low = 0, next_high = 0;
  for (int e : open) {
    std::vector<int>& from = past.count(e) ? high : low;
    size_t& next = past.count(e) ? next_high : next_low;
    if (next >= from.size()) return Status::Error(StatusCode::kInvalid, "no free country number");
    out->entity_number[e] = from[next++];
    if (past.count(e))
      out->past_totals.push_back(std::to_string(out->entity_number[e]) + " " + f.entities[e].name);
  }
  for (size_t i = 0; i < f.entities.size(); ++i) {
    if (!f.entities[i].wae_only) continue;
    int p = WaeParent(f, f.entities[i]);
    out->entity_number[i] = p >= 0 ? out->entity_number[p] : 0;
    out->wae_parents.push_back(f.entities[i].name + " -> " +
                               (p >= 0 ? f.entities[p].name : std::string("none")));
  }
  return Status::Ok();
}

// Writes the record of number n, keeping the Tally the station's table holds for it.
void PutRecord(const Input& in, Output* out, int n, CountryRecord rec) {
  if (n <= static_cast<int>(in.existing.size()) && !Free(in.existing[n - 1])) {
    const CountryRecord& old = in.existing[n - 1];
    std::copy_n(old.bytes.begin() + country_record_layout::kTally,
                country_record_layout::kTallySize,
                rec.bytes.begin() + country_record_layout::kTally);
    if (!TallyEmpty(old)) ++out->tallies_kept;
  }
  out->records[n - 1] = rec;
}

void MakeRecords(const Input& in, Output* out) {
  const cty::CtyFile& f = in.cty;
  int count = static_cast<int>(in.existing.size());
  for (size_t i = 0; i < f.entities.size(); ++i) {
    if (!f.entities[i].wae_only) count = std::max(count, out->entity_number[i]);
  }
  for (const auto* list : {&in.states, &in.provinces}) {
    for (const SubEntry& s : *list) count = std::max(count, s.number);
  }
  out->records.assign(count, CountryRecord{});
  std::vector<bool> named(count + 1, false);
  for (int n = 1; n <= count; ++n) {
    if (n <= static_cast<int>(in.existing.size())) {  // the station's record, as it is
      out->records[n - 1] = in.existing[n - 1];
      continue;
    }
    CountryRecord& r = out->records[n - 1];  // numbers nobody has: deleted, never offered
    r = RecordOf("", "(unused)", 1, 0, 0);
    r.SetDeleted(true);
    r.SetChoosable(false);
  }
  for (size_t i = 0; i < f.entities.size(); ++i) {
    const cty::Entity& e = f.entities[i];
    int n = out->entity_number[i];
    if (e.wae_only || n == 0) continue;
    std::string name = n == kUsa ? "United States" : ShortName(e.name, in.names);
    PutRecord(in, out, n, RecordOf(e.primary, name, e.cq_zone, e.latitude, e.longitude));
    named[n] = true;
  }
  for (const auto* list : {&in.states, &in.provinces}) {
    for (const SubEntry& s : *list) {
      PutRecord(in, out, s.number, RecordOf(s.prefix, s.name, s.cq_zone, s.latitude, s.longitude));
      named[s.number] = true;
    }
  }
  for (size_t i = 0; i < in.existing.size(); ++i) {
    if (named[i + 1] || Free(in.existing[i])) continue;
    out->kept_as_they_were.push_back(std::to_string(i + 1) + " " + in.existing[i].CountryName());
    if (!TallyEmpty(in.existing[i])) ++out->tallies_kept;
  }
}

void NoteLimits(const Input& in, Output* out) {
  for (const cty::Entity& e : in.cty.entities) {
    out->exact_calls += e.exact_calls.size();
    bool synthetic = std::any_of(std::begin(kSynthetic), std::end(kSynthetic),
                                 [&](const Synthetic& x) { return e.primary == x.primary; });
    if (e.prefixes.empty() && !synthetic) out->exact_only.push_back(e.name);
    for (const std::string& p : e.prefixes) {
      if (p.size() > 4) out->long_prefixes.push_back(p + " (" + e.name + ")");
    }
  }
}

// What the prefix table alone says for a call, as a parent country: the country, the common
// parent of a choice list's countries, or -1.
int PrefixParent(const AssignTable& table, const ExactCalls& exact, const std::string& call) {
  Walk w = WalkCall(table, exact, call);
  if (w.kind == Walk::kCountry) return ParentOf(w.value);
  if (w.kind != Walk::kChoiceList) return -1;
  int parent = -1;
  for (int n : ChoiceListRow(table, w.value)) {
    if (parent != -1 && ParentOf(n) != parent) return -1;
    parent = ParentOf(n);
  }
  return parent;
}

// The exact calls and the prefixes beyond four characters whose country the prefix table does
// not give; the others give way (a US call the table gives the choice of its area's states
// keeps that choice). cty.dat's "=VERSION" marks its release and is no call.
void MakeExactCalls(const Input& in, Output* out) {
  const ExactCalls none;
  std::vector<ExactCalls::Entry> entries;
  for (size_t i = 0; i < in.cty.entities.size(); ++i) {
    const cty::Entity& e = in.cty.entities[i];
    int n = out->entity_number[i];
    if (n == 0) continue;
    auto add = [&](const std::string& text, bool prefix) {
      if (text.size() > kExactCallWidth) {
        out->long_calls.push_back(text + " (" + e.name + ")");
      } else if (PrefixParent(out->assign, none, text) != ParentOf(n)) {
        entries.push_back({text, n, prefix});
      }
    };
    for (const std::string& call : e.exact_calls)
      if (call != "VERSION") add(call, false);
    for (const std::string& p : e.prefixes)
      if (p.size() > 4) add(p, true);
  }
  out->exact.Assign(std::move(entries));
}

}  // namespace

Status Build(const Input& in, Output* out) {
  *out = Output{};
  Status s = Number(in, out);
  if (!s.ok()) return s;
  MakeRecords(in, out);
  NoteLimits(in, out);
  Labeller labels(in, *out);
  // US call areas with several states: one choice list each, the states by name.
  std::map<int, int> area_rows;
  int next_choice = kFirstChoiceRow;
  for (int d = 0; d <= 9; ++d) {
    std::vector<int> states;
    for (const SubEntry& st : in.states) {
      if (st.area == d) states.push_back(st.number);
    }
    if (states.size() < 2) continue;
    if (states.size() > static_cast<size_t>(kMaxChoosable)) {
      return Status::Error(StatusCode::kInvalid, "call area with more than 10 states");
    }
    std::sort(states.begin(), states.end(), [&](int a, int b) {
      return out->records[a - 1].CountryName() < out->records[b - 1].CountryName();
    });
    for (size_t k = 0; k < states.size(); ++k) {
      out->assign.SetEntry(next_choice, static_cast<int>(k) + 1, static_cast<int16_t>(states[k]));
    }
    area_rows[d] = next_choice++;
  }
  out->choice_rows = next_choice - kFirstChoiceRow;
  TrieBuilder trie(labels, area_rows);
  s = trie.Run(&out->assign, &out->collapsed);
  out->continuation_rows = trie.rows();
  out->row_nodes = trie.RowNodes();
  if (!s.ok()) return s;
  AssignTable patched = out->assign;
  patched.ApplyStartupOverrides();
  if (!(patched == out->assign)) {
    return Status::Error(StatusCode::kInvalid, "row 78 does not agree with its start-up overrides");
  }
  MakeExactCalls(in, out);
  return Status::Ok();
}

Status WriteTables(const std::string& dir, const Output& out) {
  platform::PosixFileSystem fs;
  std::vector<uint8_t> country;
  for (const CountryRecord& r : out.records)
    country.insert(country.end(), r.bytes.begin(), r.bytes.end());
  std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  Status s = fs.WriteAllAtomic(base + kCountryFileName, country);
  if (!s.ok()) return s;
  auto assign = out.assign.Encode();
  if (s = fs.WriteAllAtomic(base + kAssignFileName, assign); !s.ok()) return s;
  if (s = fs.WriteAllAtomic(base + kExactCallFileName, out.exact.Encode()); !s.ok()) return s;
  // The pick list holds names and numbers of the old table; the program makes it anew.
  std::string picklist = platform::ResolveFileName(base, kPickListFileName);
  return fs.Exists(picklist) ? fs.Remove(picklist) : Status::Ok();
}

Status ReadCalls(const std::string& path, std::vector<std::string>* out) {
  return ReadLines(path, out);
}

Agreement Compare(const Input& in, const Output& out, const std::vector<std::string>& calls) {
  cty::Matcher m(in.cty);
  Agreement a;
  std::map<std::string, int> misses;
  for (const std::string& call : calls) {
    if (call.empty() || call.size() > 11) continue;
    ++a.calls;
    std::string text = LookupText(call);
    text = text.substr(0, TextLength(text));
    int e = m.Resolve(call);
    if (e < 0) e = m.LongestPrefix(text);
    int want = e < 0 ? -1 : ParentOf(out.entity_number[e]);
    if (want == 0) want = -1;
    int got = PrefixParent(out.assign, out.exact, call);
    if (got == want)
      ++a.agree;
    else
      ++misses[text.substr(0, 3)];
  }
  for (const auto& [p, c] : misses) a.top_misses.push_back({p, c});
  std::sort(a.top_misses.begin(), a.top_misses.end(),
            [](const auto& x, const auto& y) { return x.second > y.second; });
  if (a.top_misses.size() > 10) a.top_misses.resize(10);
  return a;
}

}  // namespace mx::ctybuild
