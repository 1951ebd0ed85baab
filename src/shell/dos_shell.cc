#include "shell/dos_shell.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "clock/clock_fields.h"
#include "clock/id_timer.h"
#include "packet/tnc_setup.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/process_runner.h"
#include "radio/radio_control.h"
#include "radio/radio_state.h"
#include "serial/serial_port.h"
#include "station/station.h"

namespace mx {
namespace {

constexpr const char* kNoSwapLine = "There is not enough memory/disk for the swap...returning";

// What is put aside before the child runs and put back after it.
struct ShellSaved {
  platform::CellGrid screen;
  platform::CursorState cursor;
  bool autopilot = false;
  bool utc = false;
};

// Screen, Autopilot, UTC, the timer and both serial ports, released for the child.
ShellSaved ReleaseForChild(Station& st) {
  auto& screen = st.platform.console.Screen();
  ShellSaved saved{screen.Snapshot(), screen.Cursor(), st.entry.autopilot, st.entry.utc};
  st.entry.autopilot = false;
  if (saved.utc) SetUtcState(st, false);
  RemoveIdTimer(st);
  if (st.config.RadioEnabled && st.radio_port && st.radio_port->IsOpen()) CloseRadio(st);
  if (st.config.TncEnabled) PacketBeforeShell(st);
  return saved;
}

// All of it put back after the child; final_pause is the last 100 ms wait after the packet
// port is back.
void RestoreAfterChild(Station& st, const ShellSaved& saved, bool final_pause) {
  if (saved.utc) SetUtcState(st, false);
  InstallIdTimer(st);
  st.entry.autopilot = saved.autopilot;
  FireClockAtNextIdle(st.entry);
  auto& screen = st.platform.console.Screen();
  screen.Load(saved.screen);
  screen.SetCursor(saved.cursor.col, saved.cursor.row);
  screen.SetCursorShape(saved.cursor.shape);
  // Into the remembered radio frequency: the contact's Freq, Mode and Band are refreshed.
  if (st.config.RadioEnabled)
    ReadRadio(st, st.contact, &RadioStateOf(st).remembered_frequency, false);
  if (st.config.TncEnabled) PacketAfterShell(st, final_pause);
}

long AvailableKilobytes() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  long value = 0;
  std::string unit;
  while (in >> key >> value >> unit)
    if (key == "MemAvailable:") return value;
  return 0;
}

// Hands the terminal to the child; the result of the runner.
int RunChild(Station& st, bool shell, const std::vector<std::string>& command) {
  if (!st.processes) return platform::ProcessRunner::kCouldNotStart;
  auto& console = st.platform.console;
  console.Present();
  console.Suspend();
  int result;
  if (shell) {
    // There is no swapping here: only the memory line of the status routine means anything.
    std::vector<std::string> lines = StatusRoutine(1, SwapMedium::kDisk, AvailableKilobytes() - 15);
    std::printf("%s\n", lines.back().c_str());
    std::fflush(stdout);
    result = st.processes->RunShell(platform::CommandInterpreter());
  } else {
    std::vector<std::string> args(command.begin() + 1, command.end());
    result = st.processes->RunProgram(command.front(), args);
  }
  console.Resume();
  return result;
}

void ShowNoSwap(Station& st) {
  auto& console = st.platform.console;
  console.Screen().WriteText(1, 1, kNoSwapLine, 0x07);
  console.Present();
}

}  // namespace

std::vector<std::string> StatusRoutine(int phase, SwapMedium medium, long kilobytes) {
  if (phase != 1) return {};
  const char* first = medium == SwapMedium::kEms   ? "Swapping to EMS...."
                      : medium == SwapMedium::kXms ? "Swapping to XMS...."
                                                   : "Swapping to disk...";
  return {first,
          "Approximately " + std::to_string(kilobytes + 15) + "K of RAM is avaialble for programs"};
}

std::vector<std::string> ExternalCommand(const std::string& setting) {
  std::vector<std::string> words;
  std::istringstream in(platform::DosToPosix(setting));
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

void DosShell(Station& st) {
  ShellSaved saved = ReleaseForChild(st);
  st.platform.console.Screen().Clear(0x07);
  int result = RunChild(st, true, {});
  st.platform.console.Screen().Clear(0x07);
  if (result == platform::ProcessRunner::kCouldNotStart) ShowNoSwap(st);
  RestoreAfterChild(st, saved, true);
}

void RunExternalProgram(Station& st) {
  std::vector<std::string> command = ExternalCommand(st.config.ExternalProgram);
  if (command.empty() || !st.platform.fs.Exists(command.front())) return;
  ShellSaved saved = ReleaseForChild(st);
  st.platform.console.Screen().Clear(0x07);
  int result = RunChild(st, false, command);
  if (result == platform::ProcessRunner::kCouldNotStart) ShowNoSwap(st);
  RestoreAfterChild(st, saved, false);
}

}  // namespace mx
