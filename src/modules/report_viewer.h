// The report viewer: REPORT.TXT in a full-screen window, a title row with the position and
// the keys, 24 text rows below it. Up and Down move a line, PgUp and PgDn a screen, Home and
// End to the first and last screen, Esc leaves with the screen as it was. Form feeds (page
// breaks) and CRs are not shown; every other byte is shown as its character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mx {

struct Station;

constexpr int kViewerRows = 24;

// The lines of a report text (CR LF or LF ended; form feeds dropped).
std::vector<std::string> ReportLines(std::string_view text);
// The first line shown after key from top (scan-code key words of platform/keys.h).
size_t ViewerTop(size_t top, size_t lines, uint16_t key);

// Shows REPORT.TXT of the current directory; a message when it cannot be read.
void RunReportViewer(Station& station);
// Shows lines the same way, name in the title row (a line longer than 80 is cut); with
// any_key, every key but the moving ones leaves too (a message to read and go on).
void ViewLines(Station& station, std::string_view name, const std::vector<std::string>& lines,
               bool any_key = false);

}  // namespace mx
