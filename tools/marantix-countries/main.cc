// marantix-countries: builds COUNTRY.PBF and ASSIGN.PBF from an AD1C cty.dat and our own
// state and province tables, and shows how calls resolve through a built table.
//   marantix-countries build [--cty FILE] [--data DIR] [--scp FILE] [--out DIR]
//   marantix-countries resolve [--dir DIR] CALL...
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "countries/call_walk.h"
#include "countries/country_record.h"
#include "platform/file_system.h"
#include "platform/terminal_text.h"
#include "table_builder.h"

#ifndef MX_COUNTRY_DATA_DIR
#define MX_COUNTRY_DATA_DIR "data/countries"
#endif

namespace {

using namespace mx;

constexpr const char* kDefaultCty = "/usr/share/hamradio-files/cty.dat";
constexpr const char* kDefaultScp = "/usr/share/hamradio-files/MASTER.SCP";

// Our state and province tables: beside the sources when built there, else where the
// installation puts them (share/marantix/countries next to the program's bin directory).
std::string DefaultDataDir() {
  platform::PosixFileSystem fs;
  std::string built = MX_COUNTRY_DATA_DIR;
  if (fs.Exists(built + "/us_states.csv")) return built;
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return built;
  std::string exe(buf, static_cast<size_t>(n));
  return platform::DirName(exe) + "../share/marantix/countries";
}

int Usage() {
  std::fprintf(stderr,
               "usage: marantix-countries build [--cty FILE] [--data DIR] [--scp FILE] "
               "[--out DIR]\n"
               "       marantix-countries resolve [--dir DIR] CALL...\n");
  return 2;
}

int Fail(const Status& s) {
  std::fprintf(stderr, "marantix-countries: %s\n", platform::VisibleText(s.ToString()).c_str());
  return 1;
}

void PrintList(const char* title, const std::vector<std::string>& items) {
  std::printf("%s: %zu\n", title, items.size());
  for (const std::string& i : items) std::printf("  %s\n", platform::VisibleText(i).c_str());
}

Status LoadInput(const std::string& cty, const std::string& data, ctybuild::Input* in) {
  Status s = cty::ReadCty(cty, &in->cty);
  if (s.ok()) s = ctybuild::ReadSubEntries(data + "/us_states.csv", &in->states);
  if (s.ok()) s = ctybuild::ReadSubEntries(data + "/ca_provinces.csv", &in->provinces);
  if (s.ok()) s = ctybuild::ReadNameOverrides(data + "/names.csv", &in->names);
  return s;
}

int Build(const std::vector<std::string>& args) {
  std::string cty = kDefaultCty, data = DefaultDataDir(), scp = kDefaultScp, out = ".";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i + 1 >= args.size()) return Usage();
    if (args[i] == "--cty")
      cty = args[++i];
    else if (args[i] == "--data")
      data = args[++i];
    else if (args[i] == "--scp")
      scp = args[++i];
    else if (args[i] == "--out")
      out = args[++i];
    else
      return Usage();
  }
  ctybuild::Input in;
  Status s = LoadInput(cty, data, &in);
  if (!s.ok()) return Fail(s);
  ctybuild::Output built;
  s = ctybuild::Build(in, &built);
  if (!s.ok()) return Fail(s);
  s = ctybuild::WriteTables(out, built);
  if (!s.ok()) return Fail(s);
  std::printf(
      "wrote %s/COUNTRY.PBF (%zu countries) and %s/ASSIGN.PBF (%d continuation rows "
      "of 88, %d choice lists of 76)\n",
      out.c_str(), built.records.size(), out.c_str(), built.continuation_rows, built.choice_rows);
  std::printf("exact-call entries the table cannot express: %zu (resolved by prefix instead)\n",
              built.exact_calls);
  PrintList("entities reachable only by exact calls (listed, never resolved from a call)",
            built.exact_only);
  PrintList("prefixes longer than four characters (the four-character prefix decides)",
            built.long_prefixes);
  PrintList("continuation rows and the prefixes that lead to them", built.row_nodes);
  PrintList("three-character prefixes given their most common country to fit the 88 rows",
            built.collapsed);
  PrintList("entities over the limit of 400 countries (left out)", built.over_limit);
  PrintList("WAE-only entities counted as their DXCC entity", built.wae_parents);
  std::vector<std::string> calls;
  if (ctybuild::ReadCalls(scp, &calls).ok()) {
    ctybuild::Agreement a = ctybuild::Compare(in, built, calls);
    std::printf("agreement with the full cty.dat rules over %s: %zu of %zu calls (%.2f %%)\n",
                scp.c_str(), a.agree, a.calls, a.calls ? 100.0 * a.agree / a.calls : 0.0);
    for (const auto& [p, c] : a.top_misses) std::printf("  differs: %-4s %d calls\n", p.c_str(), c);
  } else {
    std::printf("no %s: agreement not measured\n", scp.c_str());
  }
  return 0;
}

Status ReadRecords(const std::string& path, std::vector<CountryRecord>* out) {
  platform::PosixFileSystem fs;
  std::vector<uint8_t> bytes;
  Status s = fs.ReadAll(path, &bytes);
  if (!s.ok()) return s;
  for (size_t off = 0; off + kCountryRecordSize <= bytes.size(); off += kCountryRecordSize) {
    CountryRecord r;
    std::memcpy(r.bytes.data(), bytes.data() + off, kCountryRecordSize);
    out->push_back(r);
  }
  return Status::Ok();
}

std::string NameOf(const std::vector<CountryRecord>& recs, int n) {
  if (n < 1 || n > static_cast<int>(recs.size())) return "(no record)";
  return recs[n - 1].CountryName();
}

int Resolve(const std::vector<std::string>& args) {
  std::string dir = ".";
  std::vector<std::string> calls;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--dir" && i + 1 < args.size())
      dir = args[++i];
    else
      calls.push_back(args[i]);
  }
  if (calls.empty()) return Usage();
  std::string base = dir + "/";
  std::vector<CountryRecord> recs;
  Status s = ReadRecords(platform::ResolveFileName(base, "COUNTRY.PBF"), &recs);
  platform::PosixFileSystem fs;
  std::vector<uint8_t> bytes;
  if (s.ok()) s = fs.ReadAll(platform::ResolveFileName(base, "ASSIGN.PBF"), &bytes);
  AssignTable table;
  if (s.ok())
    s = table.Decode(std::span<const uint8_t>(bytes).first(
        bytes.size() < kAssignFileSize ? bytes.size() : kAssignFileSize));
  if (!s.ok()) return Fail(s);
  table.ApplyStartupOverrides();
  for (std::string call : calls) {
    for (char& c : call) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Walk w = WalkCall(table, call);
    std::printf("%-11s ", platform::VisibleText(call).c_str());
    switch (w.kind) {
      case Walk::kCountry:
        std::printf("%d %s\n", w.value, platform::VisibleText(NameOf(recs, w.value)).c_str());
        break;
      case Walk::kChoiceList: {
        std::printf("999 choice of");
        for (int n : ChoiceListRow(table, w.value))
          std::printf(" %d %s;", n, platform::VisibleText(NameOf(recs, n)).c_str());
        std::printf("\n");
        break;
      }
      case Walk::kUnassigned:
        std::printf("999 unassigned prefix\n");
        break;
      case Walk::kTooShort:
        std::printf("0 too few letters\n");
        break;
      case Walk::kNoIndex:
        std::printf("0 character outside the table\n");
        break;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::vector<std::string> args(argv + 2, argv + argc);
  if (std::strcmp(argv[1], "build") == 0) return Build(args);
  if (std::strcmp(argv[1], "resolve") == 0) return Resolve(args);
  return Usage();
}
