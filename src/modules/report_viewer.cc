/*
 * Shows REPORT.TXT full screen and lets the operator scroll through it. RunReportViewer reads the
 * whole file, has ReportLines split it, then loops: Draw paints from line top, a key is read, and
 * ViewerTop turns the key into the next top. The screen and cursor are saved before the first Draw
 * and put back after Esc.
 */
#include "modules/report_viewer.h"

#include <algorithm>

#include "kit/screen.h"
#include "modules/module_prompt.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/keys.h"
#include "station/station.h"
#include "windows/window_stack.h"

namespace mx {

std::vector<std::string> ReportLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
    } else if (c != '\r' && c != '\f') {
      line.push_back(c);
    }
  }
  // Text after the last LF still counts as a line, while a closing LF adds no empty one.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

size_t ViewerTop(size_t top, size_t lines, uint16_t key) {
  // The highest top that still fills the screen: 30 lines give 6, so PgDn from 0 stops at 6 and
  // not at 24. A text of 24 lines or fewer does not scroll.
  const size_t last = lines > kViewerRows ? lines - kViewerRows : 0;
  switch (key) {
    case platform::key::kUp:
      return top > 0 ? top - 1 : 0;
    case platform::key::kDown:
      return std::min(top + 1, last);
    case platform::key::kPgUp:
      return top > kViewerRows ? top - kViewerRows : 0;
    case platform::key::kPgDn:
      return std::min(top + kViewerRows, last);
    case platform::key::kHome:
      return 0;
    case platform::key::kEnd:
      return last;
    default:
      return top;
  }
}

namespace {

void Draw(Station& station, const std::vector<std::string>& lines, size_t top) {
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  const uint8_t bar = Attr(station, 0x30, 0x70), body = Attr(station, 0x1F, 0x07);
  std::string title = " REPORT.TXT   lines " + std::to_string(lines.empty() ? 0 : top + 1) + "-" +
                      std::to_string(std::min(top + kViewerRows, lines.size())) + " of " +
                      std::to_string(lines.size());
  std::string keys = "PgUp PgDn Home End  Esc - EXIT ";
  // Cutting or padding the title to what keys leaves of the 80 columns holds the key list at the
  // right edge.
  title.resize(80 - keys.size(), ' ');
  screen.WriteText(1, 1, title + keys, bar);
  for (int r = 0; r < kViewerRows; ++r) {
    size_t i = top + static_cast<size_t>(r);
    std::string text = i < lines.size() ? lines[i] : std::string();
    // The padding wipes what the previous Draw left in the row.
    text.resize(80, ' ');
    screen.WriteText(1, r + 2, text, body);
  }
}

}  // namespace

void RunReportViewer(Station& station) {
  std::vector<uint8_t> bytes;
  std::string path = platform::ResolveFileName("", "REPORT.TXT");
  if (Status s = station.platform.fs.ReadAll(path, &bytes); !s.ok()) {
    TellOperator(station, "REPORT.TXT cannot be read: " + s.message());
    return;
  }
  std::vector<std::string> lines =
      ReportLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // Declared ahead of the screen work, so it is released after the screen has been restored.
  ClockDisplayHold hold(station);
  platform::ScreenBuffer& screen = station.platform.console.Screen();
  const platform::CellRect saved = screen.Save(1, 1, 80, 25);
  const platform::CursorState cursor = screen.Cursor();
  screen.SetCursorShape(platform::CursorShape::kHidden);
  size_t top = 0;
  while (true) {
    Draw(station, lines, top);
    platform::KeyWord key = station.wait_key->WaitKey();
    // Extended cursor keys can arrive with 0xE0 as their character; with the character set to 0
    // they match the key constants that ViewerTop compares.
    if (platform::CharOf(key) == 0xE0) key = platform::MakeKey(platform::ScanOf(key), 0);
    if (key == platform::key::kEsc) break;
    top = ViewerTop(top, lines.size(), key);
  }
  screen.Restore(saved);
  screen.SetCursor(cursor.col, cursor.row);
  screen.SetCursorShape(cursor.shape);
}

}  // namespace mx
