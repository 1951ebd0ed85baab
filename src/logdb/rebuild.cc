/*
 * Rebuilds the log on screen: RebuildLog suspends the packet display, runs the store's rebuild
 * under a progress window, then labels and reopens the pair. On failure ReportFailure clears the
 * screen and writes the error number, the key sizes and the detail. Both outcomes restore the
 * cursor shape and pause before returning.
 */
#include "logdb/rebuild.h"

#include "kit/job_window.h"
#include "kit/screen.h"
#include "logdb/log_store.h"
#include "platform/console.h"

namespace mx {
namespace {

void ReportFailure(platform::Console& console, const LogStore& log, const std::string& detail) {
  platform::ScreenBuffer& s = console.Screen();
  s.Clear();
  const std::string lines[] = {
      "isam error was " + std::to_string(log.IsamError()),
      "nrofkeys was " + std::to_string(kKeyCount),
      "key1len is " + std::to_string(kKeyMaxLength[1]),
      "key2len is " + std::to_string(kKeyMaxLength[2]),
      "key3len is " + std::to_string(kKeyMaxLength[3]),
  };
  int row = 1;
  for (const std::string& l : lines) s.WriteText(1, row++, l, 0x07);
  if (!detail.empty()) s.WriteText(1, row++, detail, 0x07);
  s.SetCursor(1, row);
  console.Present();
}

}  // namespace

bool RebuildLog(display::Screen& screen, LogStore& log, bool at_start_up) {
  platform::Console& console = screen.platform.console;
  if (!at_start_up) log.CloseLogStore();
  if (log.hooks.suspend_packet_display) log.hooks.suspend_packet_display(true);
  platform::CursorState cursor = console.Screen().Cursor();
  std::string detail;
  bool rebuilt;
  {
    JobWindow w(console, 25, 9, 55, 14, " REBUILDING DATABASE ", 0x70, 0x70, 0x74);
    auto progress = [&w](int key, int32_t recno) {
      // Key 0 stands for the copying pass; other numbers name the index key being built.
      if (key == 0) {
        w.Write(1, 4, "Copying record --> " + std::to_string(recno));
      } else {
        w.Write(3, 4, "Working on key --> " + std::to_string(key));
        // The trailing blanks wipe digits left by a longer number, as when 1000 is followed by 1.
        w.Write(4, 4, "Reading Record --> " + std::to_string(recno) + "   ");
      }
      w.Show(4096);
    };
    rebuilt = log.Rebuild(progress, &detail);
    w.Show();  // the last numbers stay visible until the window goes
    if (log.hooks.suspend_packet_display) log.hooks.suspend_packet_display(false);
  }
  // Rebuild leaves the pair closed, so the label goes in before Open. The first step that fails
  // stops the rest.
  bool ok = rebuilt && log.WriteVersionLabel() && log.Open(&detail);
  if (!ok && detail.empty() && !log.Cause().ok()) detail = log.Cause().message();
  if (!ok) ReportFailure(console, log, detail);
  console.Screen().SetCursorShape(cursor.shape);
  display::Pause(screen, 3000);  // the result stays in view; the TNC goes on being read
  return ok;
}

}  // namespace mx
