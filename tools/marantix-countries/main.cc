// marantix-countries: builds COUNTRY.PBF, ASSIGN.PBF and EXACT.PBF from an AD1C cty.dat and
// our own state and province tables, and shows how calls resolve through a built table. A
// build into a station that has a COUNTRY.PBF keeps its numbers and counts (table_builder.h).
//   marantix-countries build [--cty FILE] [--data DIR] [--scp FILE] [--out DIR]
//   marantix-countries resolve [--dir DIR] CALL...
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "countries/call_walk.h"
#include "countries/country_record.h"
#include "logdb/log_store.h"
#include "logdb/station_log.h"
#include "platform/file_system.h"
#include "platform/terminal_text.h"
#include "table_builder.h"

#ifndef MX_COUNTRY_DATA_DIR
// Used when the build does not define it. Being relative, it is found only from a working
// directory that contains data/countries.
#define MX_COUNTRY_DATA_DIR "data/countries"
#endif

namespace {

using namespace mx;

constexpr const char* kDefaultCty = "/usr/share/hamradio-files/cty.dat";
constexpr const char* kDefaultScp = "/usr/share/hamradio-files/MASTER.SCP";

// Our state and province tables: beside the sources when built there, else where the
// installation puts them (share/marantix/countries next to the program's bin directory).
std::string DefaultDataDir() {
  // One file, us_states.csv, stands for the whole directory: if it is there, the others are
  // expected beside it.
  platform::PosixFileSystem fs;
  std::string built = MX_COUNTRY_DATA_DIR;
  if (fs.Exists(built + "/us_states.csv")) return built;
  char buf[4096];
  // readlink does not end the text with a zero byte, so the string is made from the returned
  // length. If the link cannot be read, the built-in path is returned and loading the tables
  // reports what is missing.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return built;
  std::string exe(buf, static_cast<size_t>(n));
  // Relies on DirName keeping the final slash: /usr/bin/marantix-countries gives
  // /usr/bin/../share/marantix/countries.
  return platform::DirName(exe) + "../share/marantix/countries";
}

// Exit status 2 means a wrong command line, 1 a command that failed.
int Usage() {
  std::fprintf(stderr,
               "usage: marantix-countries build [--cty FILE] [--data DIR] [--scp FILE] "
               "[--out DIR]\n"
               "       marantix-countries resolve [--dir DIR] CALL...\n");
  return 2;
}

// The message can quote text from an input file, such as a bad header line, so control characters
// are made visible before it reaches the terminal.
int Fail(const Status& s) {
  std::fprintf(stderr, "marantix-countries: %s\n", platform::VisibleText(s.ToString()).c_str());
  return 1;
}

// A logger keeps COUNTRY.PBF open and counts into it: tables replaced under it would lose
// every count it makes afterwards. So the build holds the station's log (when it has one)
// until the new tables are written, and is refused while a logger has it.
bool HoldStationLog(platform::FileSystem& fs, const std::string& dir,
                    std::unique_ptr<LogStore>* log) {
  // True means the build may go on, with or without a lock taken. The lock belongs to the LogStore
  // handed back in log, so the caller has to keep that object until the tables are written.
  StationLog station;
  if (!FindStationLog(fs, dir, &station).ok()) return true;  // no settings: no log to guard
  *log = std::make_unique<LogStore>(fs, station.log_base);
  // Settings without a log file yet leave nothing to lock.
  if (!fs.Exists((*log)->DataPath())) return true;
  std::string message;
  if ((*log)->Lock(&message)) return true;
  std::fprintf(stderr, "marantix-countries: %s End it before building the tables again.\n",
               platform::VisibleText(message).c_str());
  return false;
}

void PrintList(const char* title, const std::vector<std::string>& items) {
  std::printf("%s: %zu\n", title, items.size());
  for (const std::string& i : items) std::printf("  %s\n", platform::VisibleText(i).c_str());
}

// The first failure skips the remaining reads and is the one reported.
Status LoadInput(const std::string& cty, const std::string& data, ctybuild::Input* in) {
  Status s = cty::ReadCty(cty, &in->cty);
  if (s.ok()) s = ctybuild::ReadSubEntries(data + "/us_states.csv", &in->states);
  if (s.ok()) s = ctybuild::ReadSubEntries(data + "/ca_provinces.csv", &in->provinces);
  if (s.ok()) s = ctybuild::ReadNameOverrides(data + "/names.csv", &in->names);
  return s;
}

// Appends the records in file order, so country n ends up at index n - 1.
Status ReadRecords(const std::string& path, std::vector<CountryRecord>* out) {
  platform::PosixFileSystem fs;
  std::vector<uint8_t> bytes;
  Status s = fs.ReadAll(path, &bytes);
  if (!s.ok()) return s;
  // Only whole records are taken; a shorter piece at the end of the file is left out.
  for (size_t off = 0; off + kCountryRecordSize <= bytes.size(); off += kCountryRecordSize) {
    CountryRecord r;
    std::memcpy(r.bytes.data(), bytes.data() + off, kCountryRecordSize);
    out->push_back(r);
  }
  return Status::Ok();
}

int Build(const std::vector<std::string>& args) {
  std::string cty = kDefaultCty, data = DefaultDataDir(), scp = kDefaultScp, out = ".";
  for (size_t i = 0; i < args.size(); ++i) {
    // Each option takes a value, so a word with nothing after it is a usage error whatever it
    // says.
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
  std::string station_table = platform::ResolveFileName(out + "/", kCountryFileName);
  platform::PosixFileSystem fs;
  std::unique_ptr<LogStore> held;
  // The lock comes before the old table is read. Otherwise a logger could count a contact between
  // the reading and the writing, and that count would be lost. held lives to the end of the
  // function and so covers WriteTables.
  if (!HoldStationLog(fs, out, &held)) return 1;
  // With no table in the directory, in.existing stays empty and nothing is reported as kept.
  if (fs.Exists(station_table)) {
    if (s = ReadRecords(station_table, &in.existing); !s.ok()) return Fail(s);
  }
  ctybuild::Output built;
  // Build gets no directory and only fills built, so a failure here leaves the station's files as
  // they were.
  s = ctybuild::Build(in, &built);
  if (!s.ok()) return Fail(s);
  s = ctybuild::WriteTables(out, built);
  if (!s.ok()) return Fail(s);
  std::printf(
      "wrote %s/COUNTRY.PBF (%zu countries), %s/ASSIGN.PBF (%d continuation rows "
      "of 88, %d choice lists of 76) and %s/EXACT.PBF (%zu exact calls)\n",
      out.c_str(), built.records.size(), out.c_str(), built.continuation_rows, built.choice_rows,
      out.c_str(), built.exact.size());
  if (!in.existing.empty())
    std::printf("kept the station's numbers: %zu countries kept their counts\n",
                built.tallies_kept);
  PrintList("the station's own countries, kept as they were", built.kept_as_they_were);
  std::printf(
      "exact-call entries of cty.dat: %zu; EXACT.PBF holds the %zu exact calls and "
      "long prefixes the prefix table does not resolve to the same country\n",
      built.exact_calls, built.exact.size());
  PrintList("exact calls and prefixes longer than 11 characters (no call field holds them)",
            built.long_calls);
  PrintList("entities reached only by exact calls", built.exact_only);
  PrintList("prefixes longer than four characters (in EXACT.PBF where the table differs)",
            built.long_prefixes);
  PrintList("continuation rows and the prefixes that lead to them", built.row_nodes);
  PrintList("three-character prefixes given their most common country to fit the 88 rows",
            built.collapsed);
  PrintList("entities numbered after the 400 the master totals count (tallies and marks as any)",
            built.past_totals);
  PrintList("WAE-only entities counted as their DXCC entity", built.wae_parents);
  std::vector<std::string> calls;
  // The call list serves only to measure the result. The tables are already written, so a list
  // that cannot be read is mentioned and the exit status stays 0.
  if (ctybuild::ReadCalls(scp, &calls).ok()) {
    ctybuild::Agreement a = ctybuild::Compare(in, built, calls);
    // The test on a.calls avoids dividing by zero when there is no call to compare. 190 agreeing
    // calls of 200 print as 95.00 %.
    std::printf("agreement with the full cty.dat rules over %s: %zu of %zu calls (%.2f %%)\n",
                scp.c_str(), a.agree, a.calls, a.calls ? 100.0 * a.agree / a.calls : 0.0);
    for (const auto& [p, c] : a.top_misses) std::printf("  differs: %-4s %d calls\n", p.c_str(), c);
  } else {
    std::printf("no %s: agreement not measured\n", scp.c_str());
  }
  return 0;
}

// Country numbers start at 1. Table entries can name a number past the end of the records, which
// gets a placeholder instead of a read outside the vector.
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
  // From here each read runs only if those before it succeeded, and one check below reports the
  // first failure.
  Status s = ReadRecords(platform::ResolveFileName(base, kCountryFileName), &recs);
  platform::PosixFileSystem fs;
  std::vector<uint8_t> bytes;
  if (s.ok()) s = fs.ReadAll(platform::ResolveFileName(base, kAssignFileName), &bytes);
  AssignTable table;
  // first() may not be asked for more bytes than the span has, hence the smaller of the two sizes.
  // Bytes past kAssignFileSize are not decoded, and a short file reaches Decode at its real
  // length.
  if (s.ok())
    s = table.Decode(std::span<const uint8_t>(bytes).first(
        bytes.size() < kAssignFileSize ? bytes.size() : kAssignFileSize));
  ExactCalls exact;
  if (s.ok()) s = ReadExactCalls(fs, platform::ResolveFileName(base, kExactCallFileName), &exact);
  if (!s.ok()) return Fail(s);
  // Works on the decoded table, so it must follow Decode and come before the first walk.
  table.ApplyStartupOverrides();
  for (std::string call : calls) {
    // The tables are keyed in capitals, so ja1abc is looked up as JA1ABC. The cast to unsigned
    // char is needed because toupper is undefined for negative values, which a plain char above
    // 127 can have.
    for (char& c : call) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Walk w = WalkCall(table, exact, call);
    std::printf("%-11s ", platform::VisibleText(call).c_str());
    // What w.value means depends on the kind: a country number for kCountry, a row for
    // kChoiceList.
    switch (w.kind) {
      case Walk::kCountry:
        std::printf("%d %s\n", w.value, platform::VisibleText(NameOf(recs, w.value)).c_str());
        break;
      case Walk::kChoiceList: {
        // 999 is printed both for a choice and for an unassigned prefix, and 0 when the call could
        // not be looked up, so the words after the number tell the cases apart.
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
  // With only the command word given, argv + 2 equals argv + argc and the list is empty. build
  // then runs on its defaults, while resolve asks for a call.
  std::vector<std::string> args(argv + 2, argv + argc);
  if (std::strcmp(argv[1], "build") == 0) return Build(args);
  if (std::strcmp(argv[1], "resolve") == 0) return Resolve(args);
  return Usage();
}
