/*
 * Draws the statistics views, each one showing its window, filling it, waiting for a key and
 * removing it. The country and zone views test counters already in memory against zero, while the
 * totals view first counts through the country table and keeps the result for the states view that
 * may follow. Text written by WriteKeep takes the window's colours; coloured marks and numbers
 * bring their own attribute, mapped by Attr for a monochrome screen.
 */
#include "stats/statistics_windows.h"

#include <cctype>

#include "clock/id_timer.h"
#include "countries/country_tables.h"
#include "kit/console_keys.h"
#include "kit/framed_window.h"
#include "platform/console.h"
#include "station/station.h"
#include "stats/counters.h"
#include "stats/country_tally_table.h"
#include "stats/log_store_totals_log.h"
#include "stats/master_totals.h"
#include "stats/worked_confirmed_counts.h"
#include "windows/window_ids.h"
#include "windows/window_image.h"
#include "windows/window_stack.h"

namespace mx {
namespace {

platform::ScreenBuffer& Screen(Station& st) {
  return st.platform.console.Screen();
}

uint8_t Attr(Station& st, uint8_t colour) {
  return st.platform.console.Monochrome() ? display::MonochromeAttr(colour) : colour;
}

// Writes characters into the open window keeping the window's attributes.
void WriteKeep(Station& st, int col, int row, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    Screen(st).PutChar(col + static_cast<int>(i), row, static_cast<uint8_t>(text[i]));
}

platform::KeyWord WaitAnyKey(Station& st) {
  // Without a key waiter of the station, a plain console one serves for this single wait.
  if (st.wait_key) return st.wait_key->WaitKey();
  display::ConsoleKeyWaiter plain(st.platform.console);
  return plain.WaitKey();
}

void HideCursor(Station& st) {
  Screen(st).SetCursorShape(platform::CursorShape::kHidden);
}
void ShowCursor(Station& st) {
  Screen(st).SetCursorShape(platform::CursorShape::kUnderline);
}

}  // namespace

std::string CountText(int n) {
  return n == 0 ? "-" : std::to_string(n);
}

void WritePair(Station& st, int slash_col, int row, int worked, int confirmed) {
  // The worked number is right-aligned against the slash: 12 with slash_col 74 fills columns 72
  // and 73, and the confirmed number starts at 75.
  const std::string w = CountText(worked);
  Screen(st).WriteText(slash_col - static_cast<int>(w.size()), row, w, Attr(st, 0x1E));
  Screen(st).WriteText(slash_col + 1, row, CountText(confirmed), Attr(st, 0x1A));
}

void ShowCountryStatus(Station& st, int country) {
  // The number only decides whether to show anything; the record drawn is whatever the shared
  // country buffer holds, so the caller must have that country there.
  if (country == 0) return;
  st.windows->ShowWindow(win::kWkCfull, 2, false);
  HideCursor(st);
  const CountryRecord& rec = st.countries->buffer;
  WriteKeep(st, 54, 6, std::string(13, ' '));
  WriteKeep(st, 54, 6, rec.CountryName());
  for (int m = 1; m <= kModeCount; ++m) {
    for (int b = 1; b <= kBandCount; ++b) {
      // Bands run across and modes down: band 3, mode 2 is marked at column 18, row 11.
      const int col = 10 + 4 * (b - 1), row = m + 9;
      if (rec.Worked(b, m) != 0)
        Screen(st).Put(col, row, {'W', Attr(st, 0x4B)});
      else
        Screen(st).PutChar(col, row, '-');
      // Drawn last in the same cell, so a confirmed mark replaces the "W" or "-".
      if (rec.Confirmed(b, m) != 0) Screen(st).Put(col, row, {'C', Attr(st, 0x4A)});
    }
  }
  // Row 17 is that of mode 8, whose label is overwritten here.
  if (st.config.AmModeColumn == "Y") WriteKeep(st, 5, 17, "AM ");
  WaitAnyKey(st);
  st.windows->RemoveWindow(3);
  ShowCursor(st);
}

void ShowZoneTotals(Station& st) {
  st.windows->ShowWindow(win::kZonetot, 2, false);
  HideCursor(st);
  const MasterTotals& t = *st.totals;
  for (int b = 1; b <= kBandCount; ++b) {
    for (int z = 1; z <= kZoneCount; ++z) {
      // Zones run across and bands down: zone 40 on band 1 is column 62, row 6.
      const int col = z + 22, row = b + 5;
      if (t.Zone(z, b, kWorked) != 0)
        Screen(st).Put(col, row, {'W', Attr(st, 0x34)});
      else
        Screen(st).Put(col, row, {'.', Attr(st, 0x30)});
      if (t.Zone(z, b, kConfirmed) != 0) Screen(st).Put(col, row, {'C', Attr(st, 0x31)});
    }
  }
  WaitAnyKey(st);
  st.windows->RemoveWindow(3);
  ShowCursor(st);
}

namespace {

// The grid and band totals of rows 4..19 and the mode totals on mode_row.
void WriteCountTable(Station& st, const CountTable& t, int mode_row) {
  // The arrays count from 0, bands and modes from 1; the first index is 0 for worked and 1 for
  // confirmed. Mode 2 on band 1 has its slash at column 17, row 4.
  for (int b = 1; b <= kBandCount; ++b) {
    for (int m = 1; m <= kModeCount; ++m)
      WritePair(st, 9 + 8 * (m - 1), b + 3, t.grid[0][b - 1][m - 1], t.grid[1][b - 1][m - 1]);
    WritePair(st, 74, b + 3, t.band_total[0][b - 1], t.band_total[1][b - 1]);
  }
  for (int m = 1; m <= kModeCount; ++m)
    WritePair(st, 9 + 8 * (m - 1), mode_row, t.mode_total[0][m - 1], t.mode_total[1][m - 1]);
}

void ShowStateTotals(Station& st, const WorkedConfirmedCounts& c) {
  st.windows->ShowWindow(win::kUsatot, 0, false);
  WriteCountTable(st, c.states, 22);
  if (st.config.AmModeColumn == "Y") WriteKeep(st, 63, 3, " AM ");
  WritePair(st, 74, 24, c.states.all[0], c.states.all[1]);
  WaitAnyKey(st);
  st.windows->RemoveWindow(0);
}

// The small window while the counts are made; false when it could not be shown.
std::optional<display::FramedWindow> OpenPleaseWait(Station& st) {
  display::FrameSpec spec;
  spec.left = 10, spec.top = 6, spec.right = 44, spec.bottom = 8;
  spec.window_attr = 0x70, spec.frame_attr = 0x71, spec.title_attr = 0x74;
  auto w = display::FramedWindow::Open(Screen(st), spec);
  // Without the window the message goes straight to the screen, and the caller still makes its
  // counts.
  if (w)
    w->WriteAt(1, 1, "Please wait... Calculating totals", Attr(st, 0x70));
  else
    Screen(st).WriteText(11, 7, "Not enough mem", Attr(st, 0x70));
  return w;
}

}  // namespace

Status ShowWorkedConfirmedTotals(Station& st) {
  auto wait = OpenPleaseWait(st);
  WorkedConfirmedCounts c;
  CountryTallyTable table(*st.countries);
  Status s = CountWorkedConfirmed(table, &c);
  // Closed before the status is looked at, so a failed count leaves no wait window behind.
  if (wait) wait->Close();
  if (!s.ok()) return s;

  // The ID timer's countdown must not be drawn over the full-screen window.
  if (st.id_timer) st.id_timer->SetDisplaySuspended(true);
  st.windows->ShowWindow(win::kWkconf, 0, false);
  HideCursor(st);
  WriteCountTable(st, c.countries, 21);
  WritePair(st, 25, 23, c.countries.mixed[0], c.countries.mixed[1]);
  WritePair(st, 74, 23, c.countries.all[0], c.countries.all[1]);
  if (st.config.AmModeColumn == "Y") WriteKeep(st, 63, 3, " AM ");
  WriteKeep(st, 33, 23, "Max Available " + std::to_string(c.max_available));
  const uint32_t contacts = LiveContactCount(st);
  WriteKeep(st, 54, 24, "Total Contacts    " + std::to_string(contacts));

  // Drops keys typed during the count, which would otherwise close the window unseen or open the
  // states view.
  while (st.platform.console.TakeKey()) {
  }
  const platform::KeyWord key = WaitAnyKey(st);
  st.windows->RemoveWindow(0);
  // Either case of the letter works, and the states come from the same counts, without a second
  // pass over the table.
  if (std::toupper(platform::CharOf(key)) == 'C') ShowStateTotals(st, c);
  ShowCursor(st);
  if (st.id_timer) st.id_timer->SetDisplaySuspended(false);
  return Status::Ok();
}

}  // namespace mx
