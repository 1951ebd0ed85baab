// marantix-setup: edits, writes and shows CONFIG.REC, and makes station directories.
//   marantix-setup [FILE]               (the full-screen editor; FILE defaults to CONFIG.REC)
//   marantix-setup --defaults [--locator LOC | --lat DEG --lon DEG] [--utc-hours H] [FILE]
//   marantix-setup --show [FILE]
//   marantix-setup --station DIR [--locator LOC | --lat DEG --lon DEG] [--utc-hours H]
//   marantix-setup --call CALL [FILE]   (the station call sign, MYCALL.TXT beside FILE)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/unwind.h"
#include "config/config_dump.h"
#include "config/default_config.h"
#include "packet/station_call.h"
#include "platform/file_system.h"
#include "platform/terminal_console.h"
#include "platform/terminal_text.h"
#include "setup/setup_document.h"
#include "setup/setup_editor.h"
#include "station_dir.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: marantix-setup [FILE]\n"
               "       marantix-setup --defaults [--locator LOC | --lat DEG --lon DEG] "
               "[--utc-hours H] [FILE]\n"
               "       marantix-setup --show [FILE]\n"
               "       marantix-setup --station DIR [--locator LOC | --lat DEG --lon DEG] "
               "[--utc-hours H] [--cty FILE]\n"
               "       marantix-setup --call CALL [FILE]\n"
               "Latitudes are north positive, longitudes east positive; --utc-hours is what "
               "to add to local time to get UTC (default: from this machine's time zone).\n");
  return 2;
}

// Accepts the text only as a whole: strtod must use at least one character and stop at the end, so
// "" and "12x" fail. Both bounds are allowed, and *out is written only on success.
bool ParseNumber(const char* text, double lo, double hi, double* out) {
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Finds the directory of the running program through /proc/self/exe, which gives the real file
// even when it was started through PATH or a station's link. argv0 is used only when that link
// cannot be read.
std::string ToolsDir(const char* argv0) {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink adds no ending zero byte, so the string is made from the returned length.
  std::string self = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string(argv0);
  return mx::platform::DirName(self);
}

// The full-screen editor on the terminal; the terminal is given back on every way out.
int RunEditor(const std::string& file, int hours) {
  mx::platform::PosixFileSystem fs;
  mx::SetupDocument doc;
  // The document is loaded before the terminal is taken over, so an error here is printed on the
  // ordinary screen.
  mx::Status s = mx::OpenSetup(fs, file, hours, &doc);
  // The comma expression prints the message and then returns the value after the comma; the other
  // error exits below have the same form.
  if (!s.ok())
    return std::fprintf(stderr, "marantix-setup: %s\n",
                        mx::platform::VisibleText(s.message()).c_str()),
           1;
  auto console = mx::platform::TerminalConsole::Open(&s);
  if (!console)
    return std::fprintf(stderr, "marantix-setup: %s\n",
                        mx::platform::VisibleText(s.message()).c_str()),
           1;
  mx::SetupKeyWaiter keys(*console);
  mx::SetupEditor editor(*console, keys, fs, doc);
  if (!doc.existed) editor.SetStatus(file + " not found: starting from the defaults");
  int code = 0;
  std::string failure;
  // Stays kLeft when Run throws, so the note about unsaved changes appears only when the editor
  // itself returned kDiscarded.
  mx::SetupOutcome outcome = mx::SetupOutcome::kLeft;
  try {
    outcome = editor.Run();
  } catch (const mx::QuitRequested&) {
    // Follows the shell's convention for a program ended by a signal: SIGTERM, 15, gives 143.
    code = 128 + console->QuitSignal();
  } catch (const std::exception& e) {
    // The text is kept until the console is closed; printed now, it would land on the editor's
    // screen.
    failure = e.what();
    code = 1;
  }
  console->Close();
  if (!failure.empty())
    std::fprintf(stderr, "marantix-setup: %s\n", mx::platform::VisibleText(failure).c_str());
  if (outcome == mx::SetupOutcome::kDiscarded) std::printf("the changes were not saved\n");
  return code;
}

}  // namespace

// Reads all the arguments before doing anything, so options may stand before or after the mode
// word, and a later one replaces an earlier one. Wrong arguments give 2, failed work gives 1.
int main(int argc, char** argv) {
  std::string mode, file = "CONFIG.REC", dir, cty = "/usr/share/hamradio-files/cty.dat", call;
  mx::StationPosition pos;
  // The machine's own offset holds unless --utc-hours replaces it.
  int hours = mx::MachineHoursToUtc();
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the word after the option and moves i past it, so a negative number as in "--lat
    // -33.9" is never tested as an option. It is false when no word follows or the number is out
    // of range.
    auto value = [&](double lo, double hi, double* out) {
      return i + 1 < args.size() && ParseNumber(args[++i].c_str(), lo, hi, out);
    };
    if (a == "--defaults" || a == "--show") {
      mode = a;
    } else if (a == "--station" && i + 1 < args.size()) {
      mode = a;
      dir = args[++i];
    } else if (a == "--call" && i + 1 < args.size()) {
      mode = a;
      call = args[++i];
    } else if (a == "--locator" && i + 1 < args.size()) {
      // Sets the same position as --lat and --lon, so whichever comes later on the command line
      // wins.
      mx::Status s = mx::LocatorToPosition(args[++i], &pos);
      if (!s.ok())
        return std::fprintf(stderr, "%s\n", mx::platform::VisibleText(s.message()).c_str()), 2;
    } else if (a == "--lat") {
      if (!value(-90, 90, &pos.latitude)) return Usage();
    } else if (a == "--lon") {
      if (!value(-180, 180, &pos.longitude)) return Usage();
    } else if (a == "--utc-hours") {
      double h;
      if (!value(-24, 24, &h)) return Usage();
      // The fraction is dropped: 5.5 becomes 5.
      hours = static_cast<int>(h);
    } else if (a == "--cty" && i + 1 < args.size()) {
      cty = args[++i];
    } else if (!a.empty() && a[0] != '-') {
      file = a;
    } else {
      // Reached by unknown options, by an empty word, and by an option such as --cty whose value
      // is missing.
      return Usage();
    }
  }
  mx::platform::PosixFileSystem fs;
  if (mode == "--defaults") {
    auto bytes = mx::EncodeConfig(mx::DefaultConfig(pos, hours));
    // Writes without looking for an existing file, unlike MakeStationDir, which keeps a CONFIG.REC
    // that is already there.
    mx::Status s = fs.WriteAllAtomic(file, bytes);
    if (!s.ok())
      return std::fprintf(stderr, "%s\n", mx::platform::VisibleText(s.message()).c_str()), 1;
    std::printf("wrote %s (locator %s)\n", mx::platform::VisibleText(file).c_str(),
                mx::PositionToLocator(pos).c_str());
    return 0;
  }
  if (mode == "--show") {
    mx::ConfigRecord c;
    mx::Status s = mx::LoadConfiguration(fs, file, &c);
    if (!s.ok())
      return std::fprintf(stderr, "%s\n", mx::platform::VisibleText(s.message()).c_str()), 1;
    std::fputs(mx::DumpConfig(c).c_str(), stdout);
    return 0;
  }
  // FILE gives only the directory here; it is not opened.
  if (mode == "--call") {
    // The call sent to the TNC with MYCALL; CONFIG.REC has no field for it.
    std::string path = mx::platform::DirName(file) + mx::kStationCallFile;
    mx::Status s = mx::WriteStationCall(fs, path, call);
    if (!s.ok())
      return std::fprintf(stderr, "%s\n", mx::platform::VisibleText(s.message()).c_str()), 1;
    std::printf("wrote %s (%s)\n", mx::platform::VisibleText(path).c_str(),
                mx::StationCallOf(call).c_str());
    return 0;
  }
  if (mode == "--station") {
    std::string report;
    mx::Status s = mx::MakeStationDir({dir, ToolsDir(argv[0]), cty, pos, hours}, &report);
    // The report comes out before the status is tested, so the steps done before a failure are
    // still shown.
    std::fputs(report.c_str(), stdout);
    if (!s.ok())
      return std::fprintf(stderr, "%s\n", mx::platform::VisibleText(s.message()).c_str()), 1;
    return 0;
  }
  // The editor takes only the file and the hours; a position given by options is used by
  // --defaults and --station alone.
  if (mode.empty()) return RunEditor(file, hours);
  return Usage();
}
