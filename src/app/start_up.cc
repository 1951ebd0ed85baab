#include "app/start_up.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "app/entry_loop.h"
#include "app/exit_handler.h"
#include "app/idle.h"
#include "app/log_startup.h"
#include "app/program_dir.h"
#include "base/unwind.h"
#include "clock/clock_fields.h"
#include "clock/id_timer.h"
#include "countries/country_tables.h"
#include "entry/command_keys.h"
#include "entry/entry_ops.h"
#include "entry/entry_screen.h"
#include "entry/feature_calls.h"
#include "kit/message_box.h"
#include "kit/screen.h"
#include "logdb/log_store.h"
#include "modules/wsjtx_listener.h"
#include "packet/packet_state.h"
#include "packet/tnc_setup.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "radio/band_mode.h"
#include "station/entry_layout.h"
#include "station/modules.h"
#include "station/station.h"
#include "stats/country_tally_table.h"
#include "stats/log_store_totals_log.h"
#include "stats/rebuild_totals.h"
#include "windows/window_ids.h"
#include "windows/window_stack.h"

namespace mx::app {
namespace {

// How long FILEERR.WIN stays when no key is pressed (nobody at the terminal), before the run
// ends and the terminal is handed back.
constexpr int kFileErrorShownMs = 5000;

// A start-up that cannot go on: the screen is cleared and the lines written on it.
struct Fatal {
  std::vector<std::string> lines;
  bool show_file_error = false;
};

void WriteFatal(Station& st, const Fatal& f) {
  auto& screen = st.platform.console.Screen();
  screen.Clear(0x07);
  int row = 1;
  if (f.show_file_error) {
    st.windows->ShowWindow(win::kFileerr, 0, false, false, true);
    row = 24;  // the lines follow the window, as console output would
  }
  for (const auto& line : f.lines) {
    if (row > 25) row = 25;
    screen.WriteText(1, row++, line, 0x07);
  }
  st.platform.console.Present();
}

// The run is about to end and hand the terminal back, which takes the screen away: the window
// stays until a key is pressed (the key is used up), kFileErrorShownMs at most.
void KeepUntilSeen(Station& st) {
  platform::Console& console = st.platform.console;
  platform::Clock& clock = st.platform.clock;
  const int64_t end = clock.MonotonicMs() + kFileErrorShownMs;
  for (;;) {
    if (console.KeyReady()) {
      console.TakeKey();
      return;
    }
    const int64_t left = end - clock.MonotonicMs();
    if (left <= 0 || console.QuitRequested()) return;
    console.WaitInput({}, static_cast<int>(left));
  }
}

bool ConvertRequested(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size() && i < 2; ++i) {
    std::string up = args[i];
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (up == "CONVERT") return true;
  }
  return false;
}

void ShowLogo(Station& st) {
  auto& screen = st.platform.console.Screen();
  screen.Clear(0x07);
  screen.SetCursorShape(platform::CursorShape::kHidden);
  st.windows->ShowWindow(win::kNewlogo, 0, false, false, true);
  screen.WriteText(16, 17, kVersionText, 31);
  st.wait_key->WaitKey();
}

// The configuration record, read once.
bool LoadConfig(Station& st, Fatal* fatal) {
  st.config = ConfigRecord{};
  Status s = LoadConfiguration(st.platform.fs, st.ProgramFile("CONFIG.REC"), &st.config);
  if (s.ok()) return true;
  if (s.code() == StatusCode::kNotFound) {
    *fatal = {{"", "", "Config.rec is missing"}, true};
  } else {
    *fatal = {{"", "", "Config.rec can not be read: " + s.message()}, true};
  }
  return false;
}

// MARANTIX.INI, read once: a bad line stops the start with the line and what it wants, so a
// typing slip is never taken for a setting.
bool LoadSettings(Station& st, Fatal* fatal) {
  Status s =
      ReadStationSettings(st.platform.fs, st.ProgramFile(kStationSettingsFile), &st.settings);
  if (s.ok()) return true;
  *fatal = {{"", "", s.message(), "Mend the line (or run marantix-setup) and start again."}, false};
  return false;
}

bool LoadTables(Station& st, Fatal* fatal) {
  Status s = OpenCountryTables(st);
  if (s.code() == StatusCode::kNotFound) {
    *fatal = {{"", "", s.message()}, true};
    return false;
  }
  EndOnIoError(s);
  EndOnIoError(OpenMasterTotalsFile(st));
  return true;
}

// The log store; false when the run ends here (out says how).
bool OpenLog(Station& st, bool convert, bool* converted, RunOutcome* out) {
  LogStartResult r = OpenLogStoreAtStartUp(st, convert);
  switch (r.outcome) {
    case LogStartOutcome::kOpened:
      break;
    case LogStartOutcome::kNotice:
      MessageBox(st, r.notice, false, "", " NOTICE ");
      return false;
    case LogStartOutcome::kStop:
      WriteFatal(st, {r.lines, false});
      out->lines = r.lines;
      return false;
  }
  *converted = r.conversion_ran;
  InstallCountingHooks(st);
  InstallEntryChecks(st);
  st.log->hooks.suspend_packet_display = [&st](bool suspend) {
    if (suspend)
      SuspendPacketDisplay(st);
    else
      ResumePacketDisplay(st);
  };
  st.log->hooks.fatal = [&st] {
    throw RunTimeIoError(st.log->Failure("the log store could not undo a failed change"));
  };
  return true;
}

void SetUpTotalsPanel(Station& st) {
  EntryState& e = st.entry;
  e.first_mode_column = ModeNumber(st.config.DefaultMode);
  e.vhf_layout = BandNumber(st.config.DefaultBand) >= 10;
  if (e.vhf_layout) st.windows->ShowWindow(win::kVhfovr, 0, false, false, true);
  e.second_mode_column = ModeNumber(st.config.SecondMode);
  WriteModeHeading(st, e.first_mode_column, entry_layout::kFirstModeRow);
  WriteModeHeading(st, e.second_mode_column, entry_layout::kSecondModeRow);
}

void DrawEntryScreen(Station& st) {
  st.windows->ShowWindow(win::kEntry, 0, false, false, true);
  st.platform.console.Screen().WriteText(2, 23, std::string("Marantix ") + kVersionText, 0x1F);
}

}  // namespace

int CountOpenableHandles() {
  std::vector<int> fds;
  while (fds.size() < 20) {
    int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) break;
    fds.push_back(fd);
  }
  for (int fd : fds) close(fd);
  return static_cast<int>(fds.size());
}

namespace {

RunOutcome RunStages(Station& st, const StartArgs& args, KeyWaits& waits) {
  RunOutcome out;
  st.wait_key = &waits.WaitKey();
  st.idle_read = &waits.IdleRead();
  st.windows =
      std::make_shared<display::WindowStack>(st.platform.console, st.platform.clock, *st.tones, st);
  st.windows->SetKeyWaiter(st.wait_key);
  st.contact = ContactRecord{};
  st.has_parameters = !args.args.empty();
  st.entry = EntryState{};
  st.entry.autopilot = false;  // the clock stays off the logo until the entry state is set

  Fatal fatal;
  // A run that cannot start or ends abnormally says so to whoever started it: exit code 1.
  auto fail = [&](const Fatal& f) {
    out.exit_code = 1;
    WriteFatal(st, f);
    if (f.show_file_error) KeepUntilSeen(st);
    out.lines = f.lines;
    ExitHandler(st);
    return out;
  };

  // File handles.
  if (CountOpenableHandles() < 10) {
    st.windows->ShowWindow(win::kFiles20, 0, true, true);
    ExitHandler(st);
    out.lines = {"Marantix needs at least 10 free file handles."};
    out.exit_code = 1;
    return out;
  }
  // The idle threshold (one pass per millisecond, times 800).
  st.entry.idle_threshold = 800;
  // Where the program was started: REPORT.TXT goes there.
  st.current_dir = args.cwd.empty() || args.cwd.back() == '/' ? args.cwd : args.cwd + "/";
  st.program_dir =
      FindProgramDirectory({args.start_path, args.cwd, args.path_env,
                            [&](const std::string& p) { return st.platform.fs.Exists(p); }});
  // The modules are linked in, so attaching them cannot fail.
  ShowLogo(st);
  if (!LoadConfig(st, &fatal)) return fail(fatal);
  if (!LoadSettings(st, &fatal)) return fail(fatal);
  // MS Windows is never running here.
  if (!LoadTables(st, &fatal)) return fail(fatal);

  // The log store, converted, created or rebuilt when needed.
  bool converted = false;
  if (!OpenLog(st, ConvertRequested(args.args), &converted, &out)) {
    out.exit_code = 1;
    ExitHandler(st);
    return out;
  }
  DrawEntryScreen(st);
  SetUpTotalsPanel(st);
  if (st.modules) {
    if (!st.platform.fs.Exists(st.ProgramFile("PICKLIST.DAT"))) st.modules->BuildPickList(st);
    st.modules->LoadPickList(st);
  }
  // The diskette counter stays 1 (no diskette drive letter is set). After a conversion the
  // totals are rebuilt with a report.
  if (converted) EndOnIoError(RebuildTotals(st, true));
  // Colours, the entry state, the status line and the clock.
  InitEntryState(st);
  st.platform.console.Screen().WriteText(entry_layout::kIdTimerCol, entry_layout::kStatusRow, "OFF",
                                         Attr(st, 52, 15));
  WriteAutopilotStatus(st);
  st.printer_port_index = (st.config.PrinterPort >= '1' && st.config.PrinterPort <= '3')
                              ? st.config.PrinterPort - '1'
                              : 0;
  SetUtcState(st, true);
  UpdateClockFields(st);
  InstallIdTimer(st);
  if (st.config.TncEnabled) {
    if (StartPacket(st, true))
      st.platform.console.Screen().PutChar(entry_layout::kPacketMarkCol, entry_layout::kStatusRow,
                                           14);
    else
      st.config.TncEnabled = 0;
  }
  StartWsjtxListener(st);
  st.platform.console.Screen().SetCursorShape(platform::CursorShape::kUnderline);

  RunEntryLoop(st);
  if (st.end_lines.empty()) {
    Shutdown(st);
  } else {
    out.lines = st.end_lines;  // a failed rebuild ends the run without the normal shutdown
    out.restore_screen = false;
    out.exit_code = 1;
  }
  ExitHandler(st);
  return out;
}

}  // namespace

RunOutcome RunMarantix(Station& st, const StartArgs& args, IdleDuties& duties) {
  KeyWaits waits(st, duties);
  try {
    RunOutcome out = RunStages(st, args, waits);
    st.wait_key = nullptr;  // the waits end with this call
    st.idle_read = nullptr;
    return out;
  } catch (...) {
    // Whatever ends the run (a termination signal, a run-time I/O error), files and ports
    // are closed before it goes on up.
    ExitHandler(st);
    st.wait_key = nullptr;
    st.idle_read = nullptr;
    throw;
  }
}

}  // namespace mx::app
