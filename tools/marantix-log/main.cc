// marantix-log: the log store's command-line tool, over the same store code as the program.
// The commands that only read open a snapshot of the log (it may be in use by the program);
// the ones that change it take the program's lock.
// Subcommands are rows of one table, so further ones (totals, import, export) are one line each.
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>

#include "log_commands.h"
#include "modules/adif_command.h"
#include "platform/terminal_text.h"
#include "stats/totals_command.h"

namespace {

// The counters of the station in DIR (or --station DIR), printed or checked against the log.
int RunTotals(const mx::logtool::Options& o) {
  std::vector<std::string> args = o.args;
  if (!o.dir.empty()) args.insert(args.begin(), {"--station", o.dir});
  return mx::TotalsCommand(args, std::cout, std::cerr);
}

int RunImport(const mx::logtool::Options& o) {
  return mx::ImportCommand(o.dir, o.args, std::cout, std::cerr);
}
int RunExport(const mx::logtool::Options& o) {
  return mx::ExportCommand(o.dir, o.args, std::cout, std::cerr);
}

struct Command {
  const char* name;
  int (*run)(const mx::logtool::Options&);
  const char* usage;
};

const Command kCommands[] = {
    {"check", mx::logtool::RunCheck,
     "check                      read-only: header, free chain, and index against data"},
    {"rebuild", mx::logtool::RunRebuild,
     "rebuild                    rebuild the data file and index (drops deleted slots)"},
    {"list", mx::logtool::RunList,
     "list [--key 1|2|3] [--from TEXT]   one row per contact in key order"},
    {"totals", RunTotals,
     "totals [--verify]           worked/confirmed counters; --verify recounts the log"},
    {"import", RunImport,
     "import FILE.adi            add the contacts of an ADIF file (one commit at the end)"},
    {"export", RunExport,
     "export [FILE.adi | -]      the whole log as ADIF 3.1 (default: standard output)"},
    {"salvage", mx::logtool::RunSalvage,
     "salvage                    copy the intact contacts of a damaged log into SALVAGE.DAT"},
};

int Usage() {
  std::cerr << "usage: marantix-log [--dir DIR] COMMAND ...\n"
               "DIR is the station directory (default: the current one); the log is where its\n"
               "CONFIG.REC's data directory says, as the logger finds it. check, list, totals\n"
               "and export read beside a running logger; rebuild, import and salvage change the\n"
               "log (or copy it) and are refused while it runs.\n";
  for (const Command& c : kCommands) std::cerr << "  " << c.usage << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Names, QTHs and paths come from outside; on a terminal none of their bytes may steer it.
  // A pipe or a file (export -) gets the bytes as they are.
  mx::platform::TerminalTextGuard out(std::cout, STDOUT_FILENO), err(std::cerr, STDERR_FILENO);
  mx::logtool::Options o;
  int i = 1;
  if (i + 1 < argc && std::strcmp(argv[i], "--dir") == 0) {
    o.dir = argv[i + 1];
    if (!o.dir.empty() && o.dir.back() != '/') o.dir += '/';
    i += 2;
  }
  if (i >= argc) return Usage();
  std::string name = argv[i++];
  for (; i < argc; ++i) o.args.push_back(argv[i]);
  for (const Command& c : kCommands)
    if (name == c.name) return c.run(o);
  std::cerr << "marantix-log: unknown command " << name << "\n";
  return Usage();
}
